#pragma once

#include "db/database_error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pg_conn;
struct pg_result;
using PGconn = pg_conn;
using PGresult = pg_result;

namespace pa::db {

class Query;

// How the connection logs in by itself when no host session was handed over.
struct LoginSettings {
  QString conninfo;  // libpq connection string, without the password
  QString password;  // secret: never logged, never shown, never part of an error text
  QString role;      // role enabled after login (empty: none)
};

struct ResultDeleter { void operator()(PGresult* r) const; };
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// The module's one database session. Either it adopts a handle that the host opened (and then
// never closes it), or it logs in by itself from its login settings. The user-interface thread and
// the reading worker share it: each statement runs under the session lock, and none is held
// across statements. Every statement commits on its own.
class Connection {
public:
  explicit Connection(QString databaseName = QStringLiteral("Data_Base"));
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const QString& databaseName() const { return databaseName_; }

  // Adopts the host's open session; nothing is logged in and the after-connect actions do not run.
  void adopt(PGconn* handle);
  // Logs in with the login settings, then runs the after-connect actions.
  void open();
  // Closes every open query of this connection, then drops the session (an adopted handle is
  // only forgotten, an own one is finished).
  void close();
  void closeDatasets();
  bool isOpen() const;
  bool ownsHandle() const { return owned_; }
  PGconn* handle() const { return conn_; }

  void setLoginSettings(LoginSettings settings) { login_ = std::move(settings); }
  void setAfterConnect(std::function<void(Connection&)> action) { afterConnect_ = std::move(action); }

  // The connection's parameter list, lines of "NAME=value".
  const QStringList& params() const { return params_; }
  void setParams(QStringList params) { params_ = std::move(params); }
  QString paramValue(const QString& name) const;

  // Enables the login settings' role on the session (after-connect action).
  void enableRole();

  // Runs one statement with named binds. Opens the session by itself when it is closed.
  ResultPtr execute(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params);

private:
  friend class Query;
  friend class Transacao;  // holds the statement lock from BEGIN to its end
  void registerQuery(Query* q);
  void unregisterQuery(Query* q);
  void ensureOpen();

  QString databaseName_;
  PGconn* conn_ = nullptr;
  bool owned_ = false;
  LoginSettings login_;
  std::function<void(Connection&)> afterConnect_;
  QStringList params_;
  // Recursive: logging in by itself runs the after-connect statements while the first statement
  // that needed the session still holds the lock.
  std::recursive_mutex statementLock_;
  std::mutex queriesLock_;
  std::vector<Query*> queries_;
};

}  // namespace pa::db

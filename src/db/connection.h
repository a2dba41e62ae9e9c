#pragma once

#include "db/database_error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;
using PGconn = pg_conn;
using PGresult = pg_result;
using PGcancel = pg_cancel;

namespace pa::db {

class Query;

// How the connection logs in by itself when no host session was handed over.
struct LoginSettings {
  QString conninfo;  // libpq connection string, without the password
  QString password;  // secret: never logged, never shown, never part of an error text
  QString role;      // role enabled after login (empty: none)
};

// How a lost session is brought back. While the server stays away, attempts are spaced out: the
// first one is made by the first statement after the loss, the next ones no sooner than `primeira`,
// then twice as long each time up to `maxima`. A statement between two attempts fails at once with
// SessaoPerdida instead of waiting for the server. One attempt never takes longer than
// `limiteConexao`, because it may run on the user-interface thread.
struct EsperaReconexao {
  std::chrono::milliseconds primeira{500};
  std::chrono::milliseconds maxima{4000};
  std::chrono::milliseconds limiteConexao{3000};  // libpq counts whole seconds, at least 2
};

// Told when the session breaks and when it is back. Called on whichever thread's statement found
// out, with the session lock held: an observer records or posts; it never runs a statement.
class ObservadorSessao {
public:
  virtual ~ObservadorSessao() = default;
  virtual void sessaoPerdida(const QString& motivo) = 0;
  virtual void sessaoRestabelecida() = 0;
};

struct ResultDeleter { void operator()(PGresult* r) const; };
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// The module's one database session. Either it adopts a handle that the host opened (and then
// never closes it), or it logs in by itself from its login settings. The user-interface thread and
// the reading worker share it: each statement runs under the session lock, and none is held
// across statements. Every statement commits on its own.
//
// A statement that fails because the session broke throws SessaoPerdida and is never sent again.
// The next statement first brings the session back: libpq's reset on an adopted handle (the handle
// stays the host's), a fresh login of its own otherwise; then the session set-up runs again and the
// actions left for the session's return, before that statement.
class Connection {
public:
  explicit Connection(QString databaseName = QStringLiteral("Data_Base"));
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const QString& databaseName() const { return databaseName_; }

  // Adopts the host's open session; nothing is logged in and the after-connect actions do not run.
  // Waits for the statement in flight; the queries of every thread stay as they are.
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

  // Holds the session lock: no other thread's statement runs until it is released, and the holder's
  // own statements run as usual. For steps that must not be interleaved (re-adopting a session).
  std::unique_lock<std::recursive_mutex> travarSessao() { return std::unique_lock(statementLock_); }

  void setLoginSettings(LoginSettings settings) { login_ = std::move(settings); }
  void setAfterConnect(std::function<void(Connection&)> action) { afterConnect_ = std::move(action); }
  // Runs after libpq's reset brought an adopted session back: what the host's session had (role,
  // formats, company) must be set again on the new server session.
  void setAfterReset(std::function<void(Connection&)> action) { afterReset_ = std::move(action); }

  // The connection's parameter list, lines of "NAME=value".
  const QStringList& params() const { return params_; }
  void setParams(QStringList params) { params_ = std::move(params); }
  QString paramValue(const QString& name) const;

  // Enables the login settings' role on the session (after-connect action).
  void enableRole();

  // Runs one statement with named binds. Opens the session by itself when it is closed and never
  // was adopted; brings a lost session back first (see above).
  ResultPtr execute(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params);

  // -- session loss, any thread
  bool sessaoPerdida() const;
  // Tries to bring a lost session back now, unless the back-off says not yet. True when the session
  // is usable; never throws.
  bool restabelecer();
  // Runs `acao` once the session is back, before any other statement, in the order given; at once
  // when the session is fine. An action that throws SessaoPerdida stays first in line; any other
  // error drops it (it was the action's to handle).
  void adiarAteRestabelecer(std::function<void(Connection&)> acao);
  void adicionarObservador(ObservadorSessao* observador);
  void removerObservador(ObservadorSessao* observador);
  void setEsperaReconexao(EsperaReconexao espera);
  // The clock the back-off counts on (the steady clock unless set). A test steps its own clock
  // past a wait instead of sleeping through it. Not the connect time-out: that one is real.
  void setRelogioEspera(std::function<std::chrono::steady_clock::time_point()> relogio);
  int tentativasReconexao() const;  // attempts made since the connection was created

  // Asks the server to cancel the statement in flight, if any (libpq cancel). Any thread; does not
  // wait for the session lock. The statement then fails with the server's cancel error.
  bool cancelarComando();

private:
  friend class Query;
  friend class Transacao;  // holds the statement lock from BEGIN to its end
  void registerQuery(Query* q);
  void unregisterQuery(Query* q);
  void ensureOpen();
  void prepararSessao();
  void marcarPerdida(const QString& motivo);
  void tentarRestabelecer();
  bool resetLimitado();
  void executarPendentes();
  void renovarCancelamento();
  void avisar(bool perdida, const QString& motivo);

  QString databaseName_;
  PGconn* conn_ = nullptr;
  bool owned_ = false;
  LoginSettings login_;
  std::function<void(Connection&)> afterConnect_;
  std::function<void(Connection&)> afterReset_;
  QStringList params_;
  // Recursive: logging in by itself runs the after-connect statements while the first statement
  // that needed the session still holds the lock.
  std::recursive_mutex statementLock_;
  std::mutex queriesLock_;
  std::vector<Query*> queries_;

  // Session loss, under statementLock_ (perdida_ is also read without it).
  std::atomic<bool> perdida_{false};
  bool restabelecendo_ = false;
  bool executandoPendentes_ = false;
  int transacoes_ = 0;  // open Transacao objects: a lost session is not brought back inside one
  QString motivoPerda_;
  EsperaReconexao espera_;
  std::chrono::milliseconds proximaEspera_{0};
  std::chrono::steady_clock::time_point proximaTentativa_{};
  std::function<std::chrono::steady_clock::time_point()> relogioEspera_ = [] { return std::chrono::steady_clock::now(); };
  std::atomic<int> tentativas_{0};
  std::deque<std::function<void(Connection&)>> pendentes_;

  mutable std::mutex observadoresLock_;
  std::vector<ObservadorSessao*> observadores_;

  struct CancelDeleter { void operator()(PGcancel* c) const; };
  std::mutex cancelLock_;
  std::unique_ptr<PGcancel, CancelDeleter> cancel_;
};

}  // namespace pa::db

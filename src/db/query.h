#pragma once

#include "db/connection.h"
#include "db/field.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>
#include <vector>

namespace pa::db {

// A statement with named parameters on the shared connection. Opened as a query it stays on its
// current row until it is closed or reopened; executed, it runs for its effect.
// One Query is used by one thread at a time; the connection serialises the statements.
class Query {
public:
  explicit Query(Connection& connection);
  Query(Connection& connection, const QString& sql);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Connection& connection() const { return *connection_; }

  // Replaces the text, closing the query and dropping every parameter value: a new statement never
  // runs with a value left over from the previous one (a missing value is an error instead).
  void setSql(const QString& sql);
  void setSql(std::initializer_list<QString> lines);  // joined by line breaks
  const QString& sql() const { return sql_; }

  void setParam(const QString& name, const QVariant& value);  // name without ':', any case
  QVariant param(const QString& name) const;

  void open();             // runs the statement and stands on the first row
  void close();
  bool isOpen() const { return result_ != nullptr; }
  qint64 execute();        // runs for its effect; returns the rows affected (0 when not reported)

  bool eof() const;
  bool isEmpty() const { return recordCount() == 0; }
  void first();
  void next();
  void last();
  int recordCount() const;
  int recNo() const { return row_; }  // 0-based current row
  void moveTo(int row);

  bool hasField(const QString& name) const;
  QStringList fieldNames() const;
  Field field(const QString& name) const;  // by name, any case; throws DatabaseError when absent
  Field field(int column) const;
  QVariant value(const QString& name) const { return field(name).value(); }

private:
  Connection* connection_;
  QString sql_;
  std::vector<std::pair<QString, QVariant>> params_;
  ResultPtr result_;
  QHash<QString, int> columns_;  // lower-case name -> index
  int row_ = 0;
};

}  // namespace pa::db

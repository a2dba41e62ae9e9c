/*
 * Sends its text and values through the connection and keeps the returned result in memory, with a
 * row index as the cursor over it. open() sets the result, the column map and the cursor, and
 * close() clears them, while text and values survive for another run. Navigation only moves the
 * index; a value is decoded when its field is read. The object stays registered from construction
 * to destruction, so the connection must outlive it.
 */
#include "db/query.h"

#include "db/value_codec.h"

#include <libpq-fe.h>

namespace pa::db {

Query::Query(Connection& connection) : connection_(&connection) { connection_->registerQuery(this); }

Query::Query(Connection& connection, const QString& sql) : Query(connection) { sql_ = sql; }

Query::~Query() { connection_->unregisterQuery(this); }

void Query::setSql(const QString& sql) {
  close();
  sql_ = sql;
  params_.clear();
}

void Query::setSql(std::initializer_list<QString> lines) {
  QStringList l;
  for (const QString& s : lines) l << s;
  setSql(l.join(QLatin1Char('\n')));
}

void Query::setParam(const QString& name, const QVariant& value) {
  // Names match without regard to case, so setting "Id" after "ID" replaces the value instead of
  // adding a second entry.
  for (auto& p : params_) {
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
      p.second = value;
      return;
    }
  }
  params_.emplace_back(name, value);
}

QVariant Query::param(const QString& name) const {
  for (const auto& p : params_)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
  return {};
}

void Query::open() {
  // Closing first means that a statement that throws leaves the query closed rather than still
  // showing its old rows.
  close();
  ResultPtr r = connection_->execute(sql_, params_);
  columns_.clear();
  const int n = PQnfields(r.get());
  for (int i = 0; i < n; ++i) {
    const QString nome = QString::fromUtf8(PQfname(r.get(), i)).toLower();
    if (!columns_.contains(nome)) columns_.insert(nome, i);  // first of duplicate names wins
  }
  result_ = std::move(r);
  row_ = 0;
}

void Query::close() {
  result_.reset();
  columns_.clear();
  row_ = 0;
}

qint64 Query::execute() {
  close();
  ResultPtr r = connection_->execute(sql_, params_);
  // libpq gives an empty string for commands that report no row count, such as CREATE TABLE.
  const char* n = PQcmdTuples(r.get());
  return (n && *n) ? QByteArray(n).toLongLong() : 0;
}

int Query::recordCount() const { return result_ ? PQntuples(result_.get()) : 0; }

bool Query::eof() const { return row_ >= recordCount(); }

void Query::first() { row_ = 0; }

void Query::next() {
  if (row_ < recordCount()) ++row_;
}

void Query::last() { row_ = recordCount() > 0 ? recordCount() - 1 : 0; }

// The upper bound is recordCount() itself, which is the eof position: with 3 rows, moveTo(9)
// stands on 3.
void Query::moveTo(int row) { row_ = std::clamp(row, 0, recordCount()); }

bool Query::hasField(const QString& name) const { return columns_.contains(name.toLower()); }

QStringList Query::fieldNames() const {
  QStringList nomes;
  if (!result_) return nomes;
  for (int i = 0; i < PQnfields(result_.get()); ++i) nomes << QString::fromUtf8(PQfname(result_.get(), i));
  return nomes;
}

Field Query::field(int column) const {
  if (!result_ || column < 0 || column >= PQnfields(result_.get()))
    throw DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(column));
  // At eof, which includes an empty result, an existing column reads as null; only a column that
  // does not exist throws.
  if (eof() || PQgetisnull(result_.get(), row_, column)) return Field();
  return Field(decodeValue(PQftype(result_.get(), column), PQgetvalue(result_.get(), row_, column),
                           PQgetlength(result_.get(), row_, column)));
}

Field Query::field(const QString& name) const {
  const auto it = columns_.constFind(name.toLower());
  if (it == columns_.constEnd()) throw DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(name));
  return field(it.value());
}

}  // namespace pa::db

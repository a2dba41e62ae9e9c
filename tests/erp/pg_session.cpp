/*
 * Runs SQL for the tests over one blocking libpq connection that lives as long as its object. Both
 * value and exec go through rows, which binds the parameters, turns a failed statement into an
 * exception and copies the result into strings before freeing it.
 */
#include "pg_session.h"

#include <libpq-fe.h>

#include <stdexcept>

namespace pa::test {

PgSession::PgSession(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    const std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
    // A failed connect still returns an object that must be freed, and the destructor does not run
    // when the constructor throws. The message is copied first because it belongs to the
    // connection.
    PQfinish(conn_);
    throw std::runtime_error("connect " + conninfo + ": " + msg);
  }
}

PgSession::~PgSession() { PQfinish(conn_); }

std::vector<Row> PgSession::rows(const std::string& sql, const std::vector<Value>& params) const {
  std::vector<const char*> values;
  values.reserve(params.size());
  // The pointers borrow from params, which outlives the call. A null pointer binds SQL null, while
  // an empty string stays an empty string.
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  PGresult* r = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0);
  const auto st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  // A statement that returns no tuples, such as a plain INSERT, ends in PGRES_COMMAND_OK and gives
  // an empty vector.
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    const std::string msg = PQerrorMessage(conn_);
    PQclear(r);
    throw std::runtime_error(msg + "in: " + sql);
  }
  std::vector<Row> out;
  for (int i = 0; i < PQntuples(r); ++i) {
    Row row;
    for (int j = 0; j < PQnfields(r); ++j) {
      row.push_back(PQgetisnull(r, i, j) ? Value{} : Value{PQgetvalue(r, i, j)});
    }
    out.push_back(std::move(row));
  }
  PQclear(r);
  return out;
}

Value PgSession::value(const std::string& sql, const std::vector<Value>& params) const {
  const auto r = rows(sql, params);
  return r.empty() || r.front().empty() ? Value{} : r.front().front();
}

void PgSession::exec(const std::string& sql, const std::vector<Value>& params) const { rows(sql, params); }

int PgSession::backendPid() const { return PQbackendPID(conn_); }

}  // namespace pa::test

/*
 * Opens libpq connections and runs SQL for tests; failures become non-fatal gtest expectations, so
 * the caller still gets a handle or a string back.
 */
#include "pg_cliente.h"

#include <gtest/gtest.h>

namespace pa::test {

Pg conecta(const std::string& conninfo) {
  Pg c(PQconnectdb(conninfo.c_str()));
  EXPECT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
  return c;
}

std::string um(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  std::string v;
  // A NULL field also reads as "" here.
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) v = PQgetvalue(r, 0, 0);
  else EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << PQerrorMessage(c) << sql;
  PQclear(r);
  return v;
}

}  // namespace pa::test

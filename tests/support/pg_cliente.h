#pragma once

// A plain libpq client for tests that act on the database beside the module: as the host that
// hands over its session, or as the administrator who ends a session or locks a table.

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace pa::test {

struct PgFinish {
  void operator()(PGconn* c) const { PQfinish(c); }
};
using Pg = std::unique_ptr<PGconn, PgFinish>;

// A connection; a failed one fails the test (the handle is returned either way).
Pg conecta(const std::string& conninfo);

// The first field of the first row ("" without one); any error fails the test.
std::string um(PGconn* c, const std::string& sql);

}  // namespace pa::test

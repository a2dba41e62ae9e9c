#pragma once

#include <memory>
#include <string>

struct pg_conn;

namespace pa::test {

// A fresh ERP database for one test suite, created from the template erp_template and dropped at
// destruction. The cluster and its template come from scripts/pg; the superuser connection string
// comes from the environment variable PA_PG_ADMIN (eval "$(scripts/pg env)", or scripts/test).
class TestDatabase {
public:
  // Throws std::runtime_error with a clear message when PA_PG_ADMIN is unset or creation fails.
  // With demo, the demo plant of erp/demo is loaded (dates relative to today).
  explicit TestDatabase(bool demo = false);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& conninfo() const { return conninfo_; }            // user=erp_operador
  const std::string& name() const { return name_; }
  const std::string& adminConninfo() const { return adminConninfo_; }  // superuser, same database

  // Runs SQL (one or more statements) as superuser in this database; throws on error.
  void exec(const std::string& sql) const;

private:
  struct ConnDeleter { void operator()(pg_conn* c) const; };

  std::string serverAdmin_;  // PA_PG_ADMIN as given (maintenance database)
  std::string name_;
  std::string conninfo_;
  std::string adminConninfo_;
  mutable std::unique_ptr<pg_conn, ConnDeleter> admin_;  // opened on first exec
};

// The connection string `base` with the given database and user (an empty user keeps the one of
// `base`); every other setting of `base` is kept.
std::string withDatabaseAndUser(const std::string& base, const std::string& dbname, const std::string& user);

}  // namespace pa::test

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace pa::test {

using Value = std::optional<std::string>;  // nullopt is SQL null
using Row = std::vector<Value>;

// One libpq connection for the checks of this suite. Parameters are sent untyped ($1, $2 ...),
// the way the module binds texts; errors throw std::runtime_error with the server's message.
class PgSession {
public:
  explicit PgSession(const std::string& conninfo);
  ~PgSession();
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  std::vector<Row> rows(const std::string& sql, const std::vector<Value>& params = {}) const;
  // First column of the first row; nullopt when there is no row or the value is null.
  Value value(const std::string& sql, const std::vector<Value>& params = {}) const;
  void exec(const std::string& sql, const std::vector<Value>& params = {}) const;
  int backendPid() const;

private:
  pg_conn* conn_;
};

}  // namespace pa::test

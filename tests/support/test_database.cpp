/*
 * Gives each TestDatabase its own PostgreSQL database, cloned from a template and dropped by the
 * destructor. The constructor connects to the server named in PA_PG_ADMIN, removes databases of
 * dead test processes, creates the new one and, if asked, loads the demo SQL through exec. exec
 * opens a superuser connection on first use and keeps it in admin_, which is closed before the
 * drop. Errors during setup throw, while the results of drops are ignored.
 */
#include "test_database.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pa::test {
namespace {

constexpr const char* kTemplate = "erp_template";
constexpr const char* kPrefix = "pa_t_";  // test databases: pa_t_<pid>_<n>

// With these deleters, results and connections are freed even when run or connect throws halfway.
struct ResultDeleter { void operator()(PGresult* r) const { PQclear(r); } };
using Result = std::unique_ptr<PGresult, ResultDeleter>;
struct OwnedConn { void operator()(PGconn* c) const { PQfinish(c); } };
using Conn = std::unique_ptr<PGconn, OwnedConn>;

// Quotes a value for a libpq connection string. An empty value needs the quotes too, and quotes
// and backslashes inside get a backslash: a b'c becomes 'a b\'c'.
std::string quoteValue(const std::string& v) {
  if (!v.empty() && v.find_first_of(" '\\\t\n") == std::string::npos) return v;
  std::string q = "'";
  for (char c : v) {
    if (c == '\'' || c == '\\') q += '\\';
    q += c;
  }
  return q + "'";
}

Conn connect(const std::string& conninfo) {
  Conn c(PQconnectdb(conninfo.c_str()));
  // PQconnectdb returns an object even when the connection fails, so the status decides; null only
  // means out of memory.
  if (!c || PQstatus(c.get()) != CONNECTION_OK) {
    throw std::runtime_error("cannot connect to the test cluster (" + conninfo + "): " +
                             (c ? PQerrorMessage(c.get()) : "out of memory") +
                             "Start it with: scripts/pg start && eval \"$(scripts/pg env)\"");
  }
  return c;
}

Result run(PGconn* c, const std::string& sql) {
  Result r(PQexec(c, sql.c_str()));
  // PQexec can return null, for instance when out of memory, and that counts as a fatal error.
  const auto st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    throw std::runtime_error(std::string(PQerrorMessage(c)) + "in: " + sql.substr(0, 200));
  }
  return r;
}

std::string quoteIdent(const std::string& name) { return "\"" + name + "\""; }

// Databases left behind by test processes that died before their destructor ran.
void dropOrphans(PGconn* admin) {
  static std::once_flag once;
  // Once per process is enough, but if the query throws, call_once leaves the flag unset and the
  // next TestDatabase tries again.
  std::call_once(once, [admin] {
    Result r = run(admin, std::string("SELECT datname FROM pg_database WHERE datname LIKE '") + kPrefix + "%'");
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      const std::string name = PQgetvalue(r.get(), i, 0);
      const std::string rest = name.substr(std::string(kPrefix).size());
      // For pa_t_4711_2 the rest is "4711_2", and strtol stops at the underscore and gives 4711. A
      // rest that does not start with a number gives 0 and is skipped below.
      const auto pid = static_cast<pid_t>(std::strtol(rest.c_str(), nullptr, 10));
      if (pid <= 0 || pid == getpid()) continue;
      // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it is
      // gone; a permission error means it runs under another user, so its database stays.
      if (kill(pid, 0) == -1 && errno == ESRCH) {
        // The result is not checked: another test process may be dropping the same orphan at this
        // moment.
        PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS " + quoteIdent(name) + " WITH (FORCE)").c_str()));
      }
    }
  });
}

std::vector<std::filesystem::path> demoFiles() {
  const std::filesystem::path dir = std::filesystem::path(PA_SOURCE_DIR) / "erp" / "demo";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path());
  }
  // Directory order is unspecified, so the file names set the load order; a file that builds on
  // another must sort after it.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw std::runtime_error("no demo files in " + dir.string());
  return files;
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

void TestDatabase::ConnDeleter::operator()(pg_conn* c) const { PQfinish(c); }

std::string withDatabaseAndUser(const std::string& base, const std::string& dbname, const std::string& user) {
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(base.c_str(), &err);
  if (!opts) {
    std::string msg = err ? err : "out of memory";
    PQfreemem(err);
    throw std::runtime_error("invalid connection string '" + base + "': " + msg);
  }
  std::string out;
  // The parsed array holds an entry for each option libpq knows, with a null val where none is
  // set, and ends at a null keyword. That is why dbname and a given user are written even when
  // base has neither.
  for (PQconninfoOption* o = opts; o->keyword; ++o) {
    const std::string key = o->keyword;
    std::string value;
    if (key == "dbname") value = dbname;
    else if (key == "user" && !user.empty()) value = user;
    else if (o->val) value = o->val;
    else continue;
    if (!out.empty()) out += ' ';
    out += key + '=' + quoteValue(value);
  }
  PQconninfoFree(opts);
  return out;
}

TestDatabase::TestDatabase(bool demo) {
  const char* env = std::getenv("PA_PG_ADMIN");
  if (!env || !*env) {
    throw std::runtime_error(
        "PA_PG_ADMIN is not set. Start the test cluster and export its admin connection string: "
        "scripts/pg start && eval \"$(scripts/pg env)\"");
  }
  serverAdmin_ = env;

  static std::atomic<unsigned> counter{0};
  // The first database of process 4711 is pa_t_4711_0. The atomic counter keeps names distinct
  // across threads, and dropOrphans relies on the pid in the name.
  name_ = kPrefix + std::to_string(getpid()) + "_" + std::to_string(counter++);

  Conn server = connect(serverAdmin_);
  dropOrphans(server.get());
  try {
    run(server.get(), "CREATE DATABASE " + quoteIdent(name_) + " TEMPLATE " + kTemplate);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("cannot create the test database from ") + kTemplate +
                             " (scripts/pg start builds it): " + e.what());
  }
  conninfo_ = withDatabaseAndUser(serverAdmin_, name_, "erp_operador");
  adminConninfo_ = withDatabaseAndUser(serverAdmin_, name_, "");

  if (demo) {
    try {
      for (const auto& f : demoFiles()) exec(readFile(f));
    } catch (...) {
      // The destructor does not run for a constructor that throws, so the half-filled database is
      // dropped here, after closing the session exec opened in it.
      admin_.reset();
      PQclear(PQexec(server.get(), ("DROP DATABASE IF EXISTS " + quoteIdent(name_) + " WITH (FORCE)").c_str()));
      throw;
    }
  }
}

TestDatabase::~TestDatabase() {
  admin_.reset();
  // Connects directly rather than through connect, which throws; an exception leaving a destructor
  // would end the process. PQfinish accepts null.
  PGconn* server = PQconnectdb(serverAdmin_.c_str());
  if (server && PQstatus(server) == CONNECTION_OK) {
    PQclear(PQexec(server, ("DROP DATABASE IF EXISTS " + quoteIdent(name_) + " WITH (FORCE)").c_str()));
  }
  PQfinish(server);
}

void TestDatabase::exec(const std::string& sql) const {
  if (!admin_) {
    Conn c = connect(adminConninfo_);
    admin_.reset(c.release());
    // libpq prints notices to stderr by default; this keeps those below warning level out of the
    // test output.
    PQclear(PQexec(admin_.get(), "SET client_min_messages = warning"));
  }
  // PQexec stops at the first failing statement and returns the last result, so this one check
  // covers a whole file of statements.
  run(admin_.get(), sql);
}

}  // namespace pa::test

/*
 * Builds and steers a pair of PostgreSQL servers by running scripts/pg through a shell, one
 * command per step. The constructor takes a file lock before start touches the cluster folder, and
 * the destructor gives it up only after trying to stop the servers, so a second pair waits. start
 * reads both ports from the script's output, and the connection strings are built from them.
 */
#include "standby_pair.h"

#include <array>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pa::test {
namespace {

// Trailing newlines go first, so "a\nb\n" gives "b"; text of a single line comes back whole.
std::string lastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const auto nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

}  // namespace

StandbyPair::StandbyPair() : lock_(::open(PA_BINARY_DIR "/pg-pair.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
  // Tests of one suite may run side by side: the pair is theirs one at a time.
  if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " PA_BINARY_DIR "/pg-pair.lock");
  try {
    // A constructor that throws gets no destructor call, so the handler has to close the lock file
    // itself; closing it frees the lock.
    start();
  } catch (...) {
    ::close(lock_);
    throw;
  }
}

void StandbyPair::start() {
  run("stop");  // what an earlier run left
  const std::string criado = lastLine(run("create " + database_ + " --demo"));
  std::smatch m;
  if (!std::regex_search(criado, m, std::regex("port=([0-9]+)"))) throw std::runtime_error("scripts/pg create: " + criado);
  // m[1] is the digits alone: "port=5433" gives "5433".
  primaryPort_ = m[1];
  run("standby start");
  // run mixes error output into its result, so only the last line is taken as the port.
  standbyPort_ = lastLine(run("standby port"));
}

StandbyPair::~StandbyPair() {
  try {
    run("stop");
  } catch (const std::exception&) {
    // Left for the next run, which stops it first.
  }
  ::close(lock_);
}

std::string StandbyPair::multiHostConninfo() const {
  // libpq pairs hosts and ports by position and, with read-write, passes over a server that takes
  // no writes. The same string therefore leads to the standby once it is promoted.
  return "host=127.0.0.1,127.0.0.1 port=" + primaryPort_ + "," + standbyPort_ + " dbname=" + database_ +
         " user=erp_operador target_session_attrs=read-write";
}

std::string StandbyPair::primaryAdmin() const {
  return "host=127.0.0.1 port=" + primaryPort_ + " dbname=" + database_ + " user=postgres";
}

std::string StandbyPair::standbyAdmin() const {
  return "host=127.0.0.1 port=" + standbyPort_ + " dbname=" + database_ + " user=postgres";
}

void StandbyPair::killPrimary() { run("stop --immediate"); }

void StandbyPair::promoteStandby() { run("standby promote"); }

std::string StandbyPair::run(const std::string& arguments) const {
  const std::string comando = "PGDATA_DIR='" PA_BINARY_DIR "/pg-pair' bash '" PA_SOURCE_DIR "/scripts/pg' " + arguments + " 2>&1";
  FILE* f = popen(comando.c_str(), "r");
  if (!f) throw std::runtime_error("cannot run scripts/pg " + arguments);
  std::string saida;
  std::array<char, 4096> bloco{};
  size_t n;
  while ((n = fread(bloco.data(), 1, bloco.size(), f)) > 0) saida.append(bloco.data(), n);
  const int estado = pclose(f);
  // pclose returns a wait status, and the exit code in it means something only if the shell exited
  // normally, hence WIFEXITED first.
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) throw std::runtime_error("scripts/pg " + arguments + " failed:\n" + saida);
  return saida;
}

}  // namespace pa::test

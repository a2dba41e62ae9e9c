/*
 * Gives the benchmark programs their database calls, process counters and controller socket. Each
 * query passes through checked, which owns the result while firstValue copies out the text. The
 * /proc readers open their file or directory afresh on every call, and CPU time is a running
 * total, so a caller subtracts two readings to get the cost of a stretch of work.
 */
#include "bench_util.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace pa::bench {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result checked(PGconn* c, PGresult* r) {
  // Owned before the status check, so the throw below frees it too. A null result reads as a fatal
  // error and also throws.
  Result res(r, &PQclear);
  const auto status = PQresultStatus(r);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
    throw std::runtime_error(std::string("database: ") + PQerrorMessage(c));
  return res;
}

// An SQL NULL also comes back as "", just like no row.
std::string firstValue(const Result& r) { return PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : ""; }

// The value of a "Key:\t value" line of /proc/PID/status.
long statusField(long pid, const std::string& key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  if (!f) throw std::runtime_error("process " + std::to_string(pid) + " is gone");
  // The colon keeps a key from matching a longer name; stol skips the blanks and stops before a
  // unit such as kB.
  for (std::string line; std::getline(f, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  return 0;
}

}  // namespace

PgConn connectDb(const std::string& conninfo) {
  // libpq hands back an object to finish even when connecting failed, and the error text is read
  // from it.
  PgConn c(PQconnectdb(conninfo.c_str()));
  if (PQstatus(c.get()) != CONNECTION_OK) throw std::runtime_error(std::string("database: ") + PQerrorMessage(c.get()));
  return c;
}

std::string scalar(PGconn* c, const char* sql) { return firstValue(checked(c, PQexec(c, sql))); }

std::string scalar(PGconn* c, const char* sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  // These pointers borrow from params, hence the loop by reference: a copy would leave them
  // dangling.
  for (const auto& p : params) values.push_back(p.c_str());
  return firstValue(checked(
      c, PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0)));
}

void exec(PGconn* c, const char* sql) { checked(c, PQexec(c, sql)); }

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest rank: four values at p 0.5 give 0.5 * 3 + 0.5 = 2, the third smallest.
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double cpuSeconds(long pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself hold spaces or ")", so fields are
  // counted from the last one, starting at field 3.
  const auto close = s.rfind(')');
  if (close == std::string::npos) throw std::runtime_error("process " + std::to_string(pid) + " is gone");
  std::istringstream in(s.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // Clock ticks to seconds: 250 + 50 ticks at 100 a second are 3.0.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rssKb(long pid) { return statusField(pid, "VmRSS"); }

int threads(long pid) { return static_cast<int>(statusField(pid, "Threads")); }

int openDescriptors(long pid) {
  struct CloseDir {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, CloseDir> d(opendir(("/proc/" + std::to_string(pid) + "/fd").c_str()));
  if (!d) throw std::runtime_error("process " + std::to_string(pid) + " is gone");
  int n = 0;
  while (const dirent* e = readdir(d.get()))
    if (e->d_name[0] != '.') ++n;
  return n;
}

Socket::~Socket() {
  if (fd_ >= 0) ::close(fd_);
}

void Socket::send(const QByteArray& bytes) {
  // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE that ends the
  // program.
  if (::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) != bytes.size())
    throw std::runtime_error(std::string("send: ") + std::strerror(errno));
}

QByteArray Socket::receive(qsizetype size, int timeoutMs) {
  QByteArray got;
  char buf[512];
  while (got.size() < size) {
    pollfd p{fd_, POLLIN, 0};
    // The timeout starts anew with each wait, so the whole call can last longer.
    const int r = ::poll(&p, 1, timeoutMs);
    if (r == 0) break;
    if (r < 0 && errno == EINTR) continue;
    // Never takes more than is still missing, so surplus bytes stay queued for readable or the
    // next receive.
    const ssize_t k = ::recv(fd_, buf, static_cast<size_t>(std::min<qsizetype>(sizeof buf, size - got.size())), 0);
    if (k <= 0) throw std::runtime_error("the module closed the connection");
    got.append(buf, k);
  }
  return got;
}

bool Socket::readable() {
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

std::unique_ptr<Socket> connectLine(int port, int timeoutS) {
  const auto until = Clock::now() + std::chrono::seconds(timeoutS);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  while (true) {
    // A fresh socket for each try; the refused one is closed as s leaves scope.
    auto s = std::make_unique<Socket>(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s->fd() < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    if (::connect(s->fd(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
      // Without Nagle's delay small readings leave at once and do not distort the measured times.
      const int one = 1;
      ::setsockopt(s->fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      return s;
    }
    if (Clock::now() > until) throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

}  // namespace pa::bench

// Plays a Torfresma controller against a running line and measures what one rejected box costs:
// the time from the reading sent to the answer received, the module's CPU time per box, and the
// statements the module runs per box, next to one loopback round trip to the database.
//
// Every reading carries a pre-label nobody printed, so each box is refused with code 0004 after
// its checks, logged and answered; the window then refreshes its grid. One reading at a time: the
// next goes out only after the answer to the previous one came in.
//
// Several lines (each its own process and database) are measured together, one box to each in
// turn, so that whatever else the machine does weighs on all of them alike.
//
//   box-bench --line LABEL,PORT,PID,CONNINFO [--line ...] [--boxes N] [--warmup N] [--interval MS]
//             [--deadline S]
//
// Talks only to 127.0.0.1. Prints a human line and a "RESULT" line per line for scripts/bench-box;
// with BOX_BENCH_DUMP=FILE it also writes every measured box's latency, one round per line.

#include "common/sim_messages.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <libpq-fe.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Linha {
  std::string label;
  int port = 0;
  long pid = 0;
  std::string conninfo;
};

struct Options {
  std::vector<Linha> linhas;
  int boxes = 1000;
  int warmup = 50;
  int deadlineS = 300;
  int intervalMs = 0;
};

// PostgreSQL backends report their counters at most once a second and, when they go idle right
// after a report, only after ten seconds: a pause this long makes the module's counts visible.
constexpr auto kStatsQuiet = std::chrono::seconds(11);
constexpr int kAnswerTimeoutMs = 10000;
constexpr int kConnectTimeoutS = 60;

struct PgFinish {
  void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, PgFinish>;

PgConn connectDb(const std::string& conninfo) {
  PgConn c(PQconnectdb(conninfo.c_str()));
  if (PQstatus(c.get()) != CONNECTION_OK) throw std::runtime_error(std::string("database: ") + PQerrorMessage(c.get()));
  return c;
}

std::string scalar(PGconn* c, const char* sql) {
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql), &PQclear);
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw std::runtime_error(std::string("database: ") + PQerrorMessage(c));
  return PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
}

// Transactions ended in this database so far, read on a connection of its own that ends at once
// (it adds its own one transaction, reported when it closes).
long long transactions(const std::string& conninfo) {
  PgConn c = connectDb(conninfo);
  return std::stoll(scalar(c.get(),
                           "select xact_commit + xact_rollback from pg_stat_database where datname = current_database()"));
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One `select 1` on a fresh connection, many times: the cost of one statement's round trip.
std::pair<double, double> roundTrip(const std::string& conninfo) {
  PgConn c = connectDb(conninfo);
  std::vector<double> t;
  for (int i = 0; i < 2200; ++i) {
    const auto t0 = Clock::now();
    scalar(c.get(), "select 1");
    if (i >= 200) t.push_back(ms(Clock::now() - t0));
  }
  return {percentile(t, 0.5), percentile(t, 0.99)};
}

// utime + stime of the process, in seconds.
double cpuSeconds(long pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto close = s.rfind(')');
  if (close == std::string::npos) throw std::runtime_error("module process " + std::to_string(pid) + " is gone");
  std::istringstream in(s.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rssKb(long pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class Socket {
public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

private:
  int fd_;
};

// The module opens its port when the line starts; knock until it answers or the time is up.
std::unique_ptr<Socket> connectLine(int port) {
  const auto until = Clock::now() + std::chrono::seconds(kConnectTimeoutS);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  while (true) {
    auto s = std::make_unique<Socket>(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s->fd() < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    if (::connect(s->fd(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
      const int one = 1;
      ::setsockopt(s->fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      return s;
    }
    if (Clock::now() > until) throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

class Controller {
public:
  Controller(Socket& s, QByteArray expected) : s_(s), expected_(std::move(expected)) {}

  // Sends the reading of box `n` and waits for its whole answer; the time between the two.
  double box(long long n) {
    const QByteArray reading = pa::peripherals::paraCodigoSistema(
        pa::equipment::torfresmaReading(QStringLiteral("1001"), QString::number(9000000000LL + n), 8,
                                        QStringLiteral("18000")));
    const auto t0 = Clock::now();
    if (::send(s_.fd(), reading.constData(), static_cast<size_t>(reading.size()), MSG_NOSIGNAL) != reading.size())
      throw std::runtime_error(std::string("send: ") + std::strerror(errno));
    QByteArray got;
    char buf[512];
    while (got.size() < expected_.size()) {
      pollfd p{s_.fd(), POLLIN, 0};
      const int r = ::poll(&p, 1, kAnswerTimeoutMs);
      if (r == 0) throw std::runtime_error("no answer within " + std::to_string(kAnswerTimeoutMs) + " ms");
      if (r < 0 && errno == EINTR) continue;
      const ssize_t k = ::recv(s_.fd(), buf, sizeof buf, 0);
      if (k <= 0) throw std::runtime_error("the module closed the connection");
      got.append(buf, k);
    }
    const double t = ms(Clock::now() - t0);
    if (got != expected_)
      throw std::runtime_error("unexpected answer: " + pa::peripherals::deCodigoSistema(got).toStdString());
    return t;
  }

private:
  Socket& s_;
  QByteArray expected_;
};

Options parse(const QCoreApplication& app) {
  QCommandLineParser p;
  p.addOptions({{QStringLiteral("line"), QStringLiteral("A line to feed: label, port_automatizacao, pid of its process, conninfo of its database."),
                 QStringLiteral("LABEL,PORT,PID,CONNINFO")},
                {QStringLiteral("boxes"), QStringLiteral("Measured boxes per line."), QStringLiteral("N"), QStringLiteral("1000")},
                {QStringLiteral("warmup"), QStringLiteral("Boxes per line before measuring."), QStringLiteral("N"), QStringLiteral("50")},
                {QStringLiteral("interval"), QStringLiteral("Pause after each answer, ms."), QStringLiteral("MS"), QStringLiteral("0")},
                {QStringLiteral("deadline"), QStringLiteral("Seconds before giving up."), QStringLiteral("S"), QStringLiteral("300")}});
  p.process(app);
  Options o;
  for (const QString& l : p.values(QStringLiteral("line"))) {
    const QStringList parts = l.split(QLatin1Char(','));
    if (parts.size() != 4) throw std::runtime_error("--line wants LABEL,PORT,PID,CONNINFO: " + l.toStdString());
    Linha linha{parts[0].toStdString(), parts[1].toInt(), parts[2].toLong(), parts[3].toStdString()};
    if (linha.port <= 0 || linha.port > 65535 || linha.pid <= 0 || linha.conninfo.empty())
      throw std::runtime_error("bad --line " + l.toStdString());
    o.linhas.push_back(linha);
  }
  if (o.linhas.empty()) throw std::runtime_error("give at least one --line");
  o.boxes = std::clamp(p.value(QStringLiteral("boxes")).toInt(), 1, 100000);
  o.warmup = std::clamp(p.value(QStringLiteral("warmup")).toInt(), 0, 10000);
  o.intervalMs = std::clamp(p.value(QStringLiteral("interval")).toInt(), 0, 10000);
  o.deadlineS = std::clamp(p.value(QStringLiteral("deadline")).toInt(), 10, 3600);
  return o;
}

struct Medida {
  std::unique_ptr<Socket> socket;
  std::unique_ptr<Controller> controller;
  long long tx0 = 0, tx1 = 0;
  double cpu0 = 0, cpu1 = 0;
  long rss = 0;
  std::vector<double> t;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    const Options o = parse(app);
    const auto deadline = Clock::now() + std::chrono::seconds(o.deadlineS);
    const auto [rtt50, rtt99] = roundTrip(o.linhas.front().conninfo);
    const QByteArray answer = pa::peripherals::paraCodigoSistema(QStringLiteral("400: ") + pa::production::erros::ERROR_0004);

    std::vector<Medida> m(o.linhas.size());
    for (std::size_t k = 0; k < m.size(); ++k) {
      m[k].socket = connectLine(o.linhas[k].port);
      m[k].controller = std::make_unique<Controller>(*m[k].socket, answer);
    }
    long long n = 0;
    for (int i = 0; i < o.warmup; ++i)
      for (auto& x : m) x.controller->box(n++);

    std::this_thread::sleep_for(kStatsQuiet);
    for (std::size_t k = 0; k < m.size(); ++k) {
      m[k].tx0 = transactions(o.linhas[k].conninfo);
      m[k].cpu0 = cpuSeconds(o.linhas[k].pid);
      m[k].t.reserve(static_cast<std::size_t>(o.boxes));
    }
    for (int i = 0; i < o.boxes && Clock::now() < deadline; ++i) {
      // Strictly in turn: every box of a line follows a box of another line, never its own, so
      // each line has had the same time to finish what it does after an answer.
      for (auto& x : m) {
        x.t.push_back(x.controller->box(n++));
        if (o.intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.intervalMs));
      }
    }
    for (std::size_t k = 0; k < m.size(); ++k) {
      m[k].cpu1 = cpuSeconds(o.linhas[k].pid);
      m[k].rss = rssKb(o.linhas[k].pid);
    }
    std::this_thread::sleep_for(kStatsQuiet);
    for (std::size_t k = 0; k < m.size(); ++k) m[k].tx1 = transactions(o.linhas[k].conninfo);

    bool completo = true;
    for (std::size_t k = 0; k < m.size(); ++k) {
      const Medida& x = m[k];
      const double boxes = static_cast<double>(x.t.size());
      const double p50 = percentile(x.t, 0.5), p99 = percentile(x.t, 0.99);
      const double cpuMs = 1000.0 * (x.cpu1 - x.cpu0) / boxes;
      // The reader of the first count adds one transaction of its own.
      const double statements = static_cast<double>(x.tx1 - x.tx0 - 1) / boxes;
      const double target = 1.5 * statements * rtt50;
      const char* label = o.linhas[k].label.c_str();
      std::printf("%-8s %zu boxes: p50 %.3f ms, p99 %.3f ms, CPU %.3f ms/box, %.2f statements/box, "
                  "round trip p50 %.3f ms (p99 %.3f), module RSS %.1f MB; p50 target 1.5 x %.2f x %.3f = %.3f ms: %s\n",
                  label, x.t.size(), p50, p99, cpuMs, statements, rtt50, rtt99, static_cast<double>(x.rss) / 1024.0,
                  statements, rtt50, target, p50 <= target ? "met" : "not met");
      std::printf("RESULT %s %.4f %.4f %.4f %.3f %.4f %zu\n", label, p50, p99, cpuMs, statements, rtt50, x.t.size());
      completo = completo && x.t.size() == static_cast<std::size_t>(o.boxes);
    }
    if (const char* dump = std::getenv("BOX_BENCH_DUMP")) {
      std::ofstream f(dump);
      for (std::size_t i = 0; i < m[0].t.size(); ++i) {
        f << i;
        for (const auto& x : m) f << ' ' << (i < x.t.size() ? x.t[i] : 0.0);
        f << '\n';
      }
    }
    return completo ? 0 : 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "box-bench: %s\n", e.what());
    return 2;
  }
}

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
// With --concurrent the lines (then usually of one plant, on one database) are fed at once, each
// from its own thread as fast as it answers, as a plant's lines run. The database side is
// measured too: the CPU of each line's server sessions (those whose application_name is the
// line's label) and, with --server-log, the time they waited for advisory locks as the server
// logs it (log_lock_waits; only waits longer than deadlock_timeout are logged).
//
//   box-bench --line LABEL,PORT,PID,CONNINFO[,PRODUCT,FIRST_PRE_LABEL] [--line ...] [--boxes N]
//             [--warmup N] [--interval MS] [--deadline S] [--registered MS] [--concurrent]
//             [--server-log FILE]
//
// Talks only to 127.0.0.1. Prints a human line and a "RESULT" line per line for scripts/bench-box;
// with BOX_BENCH_DUMP=FILE it also writes every measured box's latency, one round per line.

#include "bench_util.h"
#include "common/sim_messages.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pa::bench;

struct Linha {
  std::string label;
  int port = 0;
  long pid = 0;
  std::string conninfo;
  // Registered boxes: the product code of the readings and the first pre-label printed for them.
  QString produto = QStringLiteral("100102");
  long long primeiraPre = 1200000000LL;
};

struct Options {
  std::vector<Linha> linhas;
  int boxes = 1000;
  int warmup = 50;
  int deadlineS = 300;
  int intervalMs = 0;
  int pausaMs = -1;  // registered boxes: the label pause to take off each box's time; -1: rejected boxes
  bool concorrente = false;
  std::string logServidor;
};

// PostgreSQL backends report their counters at most once a second and, when they go idle right
// after a report, only after ten seconds: a pause this long makes the module's counts visible.
constexpr auto kStatsQuiet = std::chrono::seconds(11);
constexpr int kAnswerTimeoutMs = 10000;
constexpr int kConnectTimeoutS = 60;

// Transactions ended in this database so far, read on a connection of its own that ends at once
// (it adds its own one transaction, reported when it closes).
long long transactions(const std::string& conninfo) {
  PgConn c = connectDb(conninfo);
  return std::stoll(scalar(c.get(),
                           "select xact_commit + xact_rollback from pg_stat_database where datname = current_database()"));
}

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

class Controller {
public:
  Controller(Socket& s, QByteArray expected, bool registradas, const Linha& linha)
      : s_(s), expected_(std::move(expected)), registradas_(registradas), linha_(linha) {}

  // Sends the reading of box `n` and waits for its whole answer; the time between the two.
  double box(long long n) {
    // Registered boxes: 20 kg of the line's product on pre-labels printed for them; rejected
    // boxes: pre-labels nobody printed.
    const QByteArray reading = pa::peripherals::paraCodigoSistema(
        registradas_ ? pa::equipment::torfresmaReading(linha_.produto, QString::number(linha_.primeiraPre + n), 8,
                                                       QStringLiteral("20800"))
                     : pa::equipment::torfresmaReading(QStringLiteral("1001"), QString::number(9000000000LL + n), 8,
                                                       QStringLiteral("18000")));
    const auto t0 = Clock::now();
    s_.send(reading);
    const QByteArray got = s_.receive(expected_.size(), kAnswerTimeoutMs);
    if (got.size() < expected_.size())
      throw std::runtime_error("no answer within " + std::to_string(kAnswerTimeoutMs) + " ms");
    const double t = ms(Clock::now() - t0);
    if (got != expected_)
      throw std::runtime_error("unexpected answer: " + pa::peripherals::deCodigoSistema(got).toStdString());
    return t;
  }

private:
  Socket& s_;
  QByteArray expected_;
  bool registradas_;
  const Linha& linha_;
};

Options parse(const QCoreApplication& app) {
  QCommandLineParser p;
  p.addOptions({{QStringLiteral("line"), QStringLiteral("A line to feed: label, port_automatizacao, pid of its process, conninfo of its database; "
                                                        "for registered boxes also its product code and first pre-label."),
                 QStringLiteral("LABEL,PORT,PID,CONNINFO[,PRODUCT,FIRST_PRE_LABEL]")},
                {QStringLiteral("boxes"), QStringLiteral("Measured boxes per line."), QStringLiteral("N"), QStringLiteral("1000")},
                {QStringLiteral("warmup"), QStringLiteral("Boxes per line before measuring."), QStringLiteral("N"), QStringLiteral("50")},
                {QStringLiteral("interval"), QStringLiteral("Pause after each answer, ms."), QStringLiteral("MS"), QStringLiteral("0")},
                {QStringLiteral("deadline"), QStringLiteral("Seconds before giving up."), QStringLiteral("S"), QStringLiteral("300")},
                {QStringLiteral("registered"), QStringLiteral("Boxes that pass every rule and are registered and labelled; MS is the label pause."),
                 QStringLiteral("MS")},
                {QStringLiteral("concurrent"), QStringLiteral("Feed every line at once, each from its own thread.")},
                {QStringLiteral("server-log"), QStringLiteral("The database server's log, for the lines' lock waits."), QStringLiteral("FILE")}});
  p.process(app);
  Options o;
  for (const QString& l : p.values(QStringLiteral("line"))) {
    const QStringList parts = l.split(QLatin1Char(','));
    if (parts.size() != 4 && parts.size() != 6)
      throw std::runtime_error("--line wants LABEL,PORT,PID,CONNINFO[,PRODUCT,FIRST_PRE_LABEL]: " + l.toStdString());
    Linha linha{parts[0].toStdString(), parts[1].toInt(), parts[2].toLong(), parts[3].toStdString()};
    if (parts.size() == 6) {
      linha.produto = parts[4];
      linha.primeiraPre = parts[5].toLongLong();
      if (linha.produto.isEmpty() || linha.primeiraPre <= 0) throw std::runtime_error("bad --line " + l.toStdString());
    }
    if (linha.port <= 0 || linha.port > 65535 || linha.pid <= 0 || linha.conninfo.empty())
      throw std::runtime_error("bad --line " + l.toStdString());
    o.linhas.push_back(linha);
  }
  if (o.linhas.empty()) throw std::runtime_error("give at least one --line");
  o.boxes = std::clamp(p.value(QStringLiteral("boxes")).toInt(), 1, 100000);
  o.warmup = std::clamp(p.value(QStringLiteral("warmup")).toInt(), 0, 10000);
  o.intervalMs = std::clamp(p.value(QStringLiteral("interval")).toInt(), 0, 10000);
  o.deadlineS = std::clamp(p.value(QStringLiteral("deadline")).toInt(), 10, 3600);
  if (p.isSet(QStringLiteral("registered"))) o.pausaMs = std::clamp(p.value(QStringLiteral("registered")).toInt(), 0, 10000);
  o.concorrente = p.isSet(QStringLiteral("concurrent"));
  o.logServidor = p.value(QStringLiteral("server-log")).toStdString();
  return o;
}

struct Medida {
  std::unique_ptr<Socket> socket;
  std::unique_ptr<Controller> controller;
  long long n = 0;  // the line's next box
  long long tx0 = 0, tx1 = 0;
  double cpu0 = 0, cpu1 = 0;
  long rss = 0;
  std::vector<double> t;
  // The line's server sessions and their CPU; the advisory-lock waits the server logged for them.
  std::vector<long> backends;
  double dbCpu0 = 0, dbCpu1 = 0;
  double esperaTrava = 0;
  int esperasTrava = 0;
  std::string erro;
};

// The server sessions of a line: those named after its label (its conninfo's application_name).
std::vector<long> sessoesDaLinha(const Linha& linha) {
  PgConn c = connectDb(linha.conninfo);
  const char* params[] = {linha.label.c_str()};
  std::unique_ptr<PGresult, decltype(&PQclear)> r(
      PQexecParams(c.get(),
                   "select pid from pg_stat_activity where application_name = $1 and pid <> pg_backend_pid()"
                   "   and datname = current_database()",
                   1, nullptr, params, nullptr, nullptr, 0),
      &PQclear);
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw std::runtime_error(std::string("database: ") + PQerrorMessage(c.get()));
  std::vector<long> pids;
  for (int i = 0; i < PQntuples(r.get()); ++i) pids.push_back(std::stol(PQgetvalue(r.get(), i, 0)));
  return pids;
}

double cpuSessoes(const std::vector<long>& pids) {
  double total = 0;
  for (long pid : pids) total += cpuSeconds(pid);
  return total;
}

std::streamoff tamanhoArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary | std::ios::ate);
  if (!f) throw std::runtime_error("cannot read the server log " + caminho);
  return f.tellg();
}

// Advisory-lock waits the server logged after `desde`, per session: total ms and how many.
std::map<long, std::pair<double, int>> esperasNoLog(const std::string& caminho, std::streamoff desde) {
  std::ifstream f(caminho, std::ios::binary);
  f.seekg(desde);
  static const QRegularExpression re(QStringLiteral("process (\\d+) acquired \\w+ on advisory lock .* after ([0-9.]+) ms"));
  std::map<long, std::pair<double, int>> r;
  for (std::string line; std::getline(f, line);) {
    const auto m = re.match(QString::fromStdString(line));
    if (!m.hasMatch()) continue;
    auto& x = r[m.captured(1).toLong()];
    x.first += m.captured(2).toDouble();
    x.second += 1;
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    const Options o = parse(app);
    const auto deadline = Clock::now() + std::chrono::seconds(o.deadlineS);
    const auto [rtt50, rtt99] = roundTrip(o.linhas.front().conninfo);
    const bool registradas = o.pausaMs >= 0;
    const QByteArray answer = pa::peripherals::paraCodigoSistema(
        registradas ? QStringLiteral("200: Transação OK") : QStringLiteral("400: ") + pa::production::erros::ERROR_0004);

    std::vector<Medida> m(o.linhas.size());
    for (std::size_t k = 0; k < m.size(); ++k) {
      m[k].socket = connectLine(o.linhas[k].port, kConnectTimeoutS);
      m[k].controller = std::make_unique<Controller>(*m[k].socket, answer, registradas, o.linhas[k]);
    }
    for (int i = 0; i < o.warmup; ++i)
      for (auto& x : m) x.controller->box(x.n++);

    std::this_thread::sleep_for(kStatsQuiet);
    const std::streamoff inicioLog = o.logServidor.empty() ? 0 : tamanhoArquivo(o.logServidor);
    for (std::size_t k = 0; k < m.size(); ++k) {
      m[k].tx0 = transactions(o.linhas[k].conninfo);
      m[k].backends = sessoesDaLinha(o.linhas[k]);
      m[k].dbCpu0 = cpuSessoes(m[k].backends);
      m[k].cpu0 = cpuSeconds(o.linhas[k].pid);
      m[k].t.reserve(static_cast<std::size_t>(o.boxes));
    }
    const auto inicio = Clock::now();
    if (o.concorrente) {
      // Every line at once, each as fast as it answers.
      std::vector<std::thread> fios;
      for (auto& x : m)
        fios.emplace_back([&x, &o, deadline] {
          try {
            for (int i = 0; i < o.boxes && Clock::now() < deadline; ++i) {
              x.t.push_back(x.controller->box(x.n++));
              if (o.intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.intervalMs));
            }
          } catch (const std::exception& e) {
            x.erro = e.what();
          }
        });
      for (auto& f : fios) f.join();
      for (std::size_t k = 0; k < m.size(); ++k)
        if (!m[k].erro.empty()) throw std::runtime_error(o.linhas[k].label + ": " + m[k].erro);
    } else {
      for (int i = 0; i < o.boxes && Clock::now() < deadline; ++i) {
        // Strictly in turn: every box of a line follows a box of another line, never its own, so
        // each line has had the same time to finish what it does after an answer.
        for (auto& x : m) {
          x.t.push_back(x.controller->box(x.n++));
          if (o.intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.intervalMs));
        }
      }
    }
    const double duracaoMs = ms(Clock::now() - inicio);
    for (std::size_t k = 0; k < m.size(); ++k) {
      m[k].cpu1 = cpuSeconds(o.linhas[k].pid);
      m[k].dbCpu1 = cpuSessoes(m[k].backends);
      m[k].rss = rssKb(o.linhas[k].pid);
    }
    if (!o.logServidor.empty()) {
      const auto esperas = esperasNoLog(o.logServidor, inicioLog);
      for (auto& x : m)
        for (long pid : x.backends)
          if (const auto e = esperas.find(pid); e != esperas.end()) {
            x.esperaTrava += e->second.first;
            x.esperasTrava += e->second.second;
          }
    }
    std::this_thread::sleep_for(kStatsQuiet);
    for (std::size_t k = 0; k < m.size(); ++k) m[k].tx1 = transactions(o.linhas[k].conninfo);

    bool completo = true;
    std::vector<double> todosFora;
    double totalPorMinuto = 0, totalDbCpu = 0, totalEspera = 0;
    int totalEsperas = 0;
    std::size_t totalCaixas = 0;
    for (std::size_t k = 0; k < m.size(); ++k) {
      const Medida& x = m[k];
      const double boxes = static_cast<double>(x.t.size());
      const double p50 = percentile(x.t, 0.5), p99 = percentile(x.t, 0.99);
      const double cpuMs = 1000.0 * (x.cpu1 - x.cpu0) / boxes;
      // The reader of the first count adds one transaction of its own.
      const double statements = static_cast<double>(x.tx1 - x.tx0 - 1) / boxes;
      const double target = 1.5 * statements * rtt50;
      const double dbCpuMs = x.backends.empty() ? 0 : 1000.0 * (x.dbCpu1 - x.dbCpu0) / boxes;
      const char* label = o.linhas[k].label.c_str();
      std::printf("%-8s %zu boxes: p50 %.3f ms, p99 %.3f ms, CPU %.3f ms/box, %.2f statements/box, "
                  "round trip p50 %.3f ms (p99 %.3f), module RSS %.1f MB; p50 target 1.5 x %.2f x %.3f = %.3f ms: %s\n",
                  label, x.t.size(), p50, p99, cpuMs, statements, rtt50, rtt99, static_cast<double>(x.rss) / 1024.0,
                  statements, rtt50, target, p50 <= target ? "met" : "not met");
      if (registradas) {
        // A line fed as fast as it answers: boxes a minute, and what a box costs besides the pause.
        std::vector<double> fora;
        double soma = 0;
        for (double t : x.t) {
          fora.push_back(t - o.pausaMs);
          soma += t;
        }
        todosFora.insert(todosFora.end(), fora.begin(), fora.end());
        const double porMinuto = 60000.0 * boxes / soma;
        totalPorMinuto += porMinuto;
        std::printf("%-8s registered: %.1f boxes/min (target at least 72), outside the %d ms label pause p50 %.3f ms, p99 %.3f ms: %s\n",
                    label, porMinuto, o.pausaMs, percentile(fora, 0.5), percentile(fora, 0.99), porMinuto >= 72 ? "met" : "NOT MET");
        std::printf("REGISTERED %s %.2f %.4f %.4f\n", label, porMinuto, percentile(fora, 0.5), percentile(fora, 0.99));
        if (o.concorrente)
          std::printf("PLANT %s %.2f %.4f %.4f %.3f %d %.4f %zu\n", label, porMinuto, percentile(fora, 0.5),
                      percentile(fora, 0.99), x.esperaTrava, x.esperasTrava, dbCpuMs, x.t.size());
      }
      if (!x.backends.empty())
        std::printf("%-8s database: %zu session(s), CPU %.3f ms/box; advisory lock waits logged: %d, %.1f ms in all (%.3f ms/box)\n",
                    label, x.backends.size(), dbCpuMs, x.esperasTrava, x.esperaTrava, x.esperaTrava / boxes);
      std::printf("RESULT %s %.4f %.4f %.4f %.3f %.4f %zu\n", label, p50, p99, cpuMs, statements, rtt50, x.t.size());
      completo = completo && x.t.size() == static_cast<std::size_t>(o.boxes);
      totalDbCpu += x.dbCpu1 - x.dbCpu0;
      totalEspera += x.esperaTrava;
      totalEsperas += x.esperasTrava;
      totalCaixas += x.t.size();
    }
    if (o.concorrente && registradas) {
      const double caixas = static_cast<double>(totalCaixas);
      std::printf("PLANT total %.2f %.4f %.4f %.3f %d %.4f %zu\n", totalPorMinuto, percentile(todosFora, 0.5),
                  percentile(todosFora, 0.99), totalEspera, totalEsperas, 1000.0 * totalDbCpu / caixas, totalCaixas);
      std::printf("all %zu lines: %.1f boxes/min in %.1f s, outside the pause p50 %.3f ms, p99 %.3f ms, "
                  "lock waits %.1f ms (%.3f ms/box), database CPU %.3f ms/box\n",
                  m.size(), totalPorMinuto, duracaoMs / 1000.0, percentile(todosFora, 0.5), percentile(todosFora, 0.99),
                  totalEspera, totalEspera / caixas, 1000.0 * totalDbCpu / caixas);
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

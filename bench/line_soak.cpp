// A long shift on one Torfresma line: plays its controller for many boxes of every kind a shift
// brings, one at a time, and prints, for each slice of boxes, the module process's resident
// memory, open descriptors and threads, and the p50/p99 time from reading to answer. At the end it
// checks the database kept every box once and judges the run against its targets.
//
// The mix, by the box's number n (per 20 boxes): 11 that pass every rule and are registered and
// labelled; 3 on pre-labels nobody printed (ERROR_0004); one on a pre-label registered 13 boxes
// before (ERROR_0005); the controller's reader time-out (ERRO1) and scale communication failure
// (ERRO3); a garbled weight (ERROR_0002); a weight far above the pre-label's (ERROR_0009). Every
// --expire-every boxes one box is held in the database past the line's answer deadline (the soak
// locks the order item's running total its registration writes, as a stalled session would): the
// module must leave it unanswered, unregistered and logged as expired.
//
//   line-soak --port P --pid PID --conninfo C --line ID [--product CODE] [--first-pre N]
//             [--item ID] [--boxes N] [--every N] [--answer-deadline-ms MS] [--expire-every N]
//
// Talks only to 127.0.0.1. The last line is "SOAK met" or "SOAK NOT MET ..."; exit status 0, 3
// (targets not met) or 2 (the run failed).

#include "bench_util.h"
#include "common/sim_messages.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "production/registration/registro_producao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pa::bench;
namespace erros = pa::production::erros;

constexpr int kAnswerTimeoutMs = 10000;
constexpr int kConnectTimeoutS = 60;
constexpr auto kObservationBound = std::chrono::seconds(60);
// Resident memory may grow this much after the first slice; the slices' p99 may differ this much.
constexpr double kRssGrowthMb = 5.0;
constexpr double kP99Spread = 1.3;

struct Options {
  int port = 0;
  long pid = 0;
  std::string conninfo;
  long long linha = 3;
  QString produto = QStringLiteral("100102");
  long long primeiraPre = 1200000000LL;
  long long item = 10031;
  long long caixas = 100000;
  long long fatia = 10000;
  int prazoMs = 2000;
  long long expirarCada = 1000;
};

enum class Tipo { Registrada, Desconhecida, Usada, ErroLeitor, ErroBalanca, PesoIlegivel, PesoAlto, Expirada };
constexpr int kTipos = 8;
const char* const kNomes[kTipos] = {"registered", "unknown pre-label", "used pre-label", "reader time-out",
                                     "scale failure", "garbled weight", "weight too high", "expired"};

Tipo tipoDa(long long n, long long expirarCada) {
  if (expirarCada > 0 && (n + 1) % expirarCada == 0) return Tipo::Expirada;
  switch (n % 20) {
    case 10: case 11: case 12: return Tipo::Desconhecida;
    case 13: return Tipo::Usada;
    case 14: return Tipo::ErroLeitor;
    case 15: return Tipo::ErroBalanca;
    case 16: return Tipo::PesoIlegivel;
    case 17: return Tipo::PesoAlto;
    default: return Tipo::Registrada;
  }
}

QString leitura(const Options& o, Tipo t, long long n) {
  const auto pre = [&](long long k) { return QString::number(o.primeiraPre + k); };
  switch (t) {
    case Tipo::Registrada:
    case Tipo::Expirada: return pa::equipment::torfresmaReading(o.produto, pre(n), 8, QStringLiteral("20800"));
    case Tipo::Desconhecida:
      return pa::equipment::torfresmaReading(QStringLiteral("1001"), QString::number(9000000000LL + n), 8, QStringLiteral("18000"));
    case Tipo::Usada: return pa::equipment::torfresmaReading(o.produto, pre(n - 13), 8, QStringLiteral("20800"));
    case Tipo::ErroLeitor: return QStringLiteral("ERRO1");
    case Tipo::ErroBalanca: return QStringLiteral("ERRO3");
    case Tipo::PesoIlegivel: return pa::equipment::torfresmaReading(o.produto, pre(n), 8, QStringLiteral("18a70"));
    case Tipo::PesoAlto: return pa::equipment::torfresmaReading(o.produto, pre(n), 8, QStringLiteral("95000"));
  }
  return {};
}

QString resposta(Tipo t) {
  switch (t) {
    case Tipo::Registrada: return QStringLiteral("200: Transação OK");
    case Tipo::Desconhecida: return QStringLiteral("400: ") + erros::ERROR_0004;
    case Tipo::Usada: return QStringLiteral("400: ") + erros::ERROR_0005;
    case Tipo::ErroLeitor: return QStringLiteral("400: ") + erros::ERROR_0024;
    case Tipo::ErroBalanca: return QStringLiteral("400: ") + erros::ERROR_0026;
    case Tipo::PesoIlegivel: return QStringLiteral("400: ") + erros::ERROR_0002;
    case Tipo::PesoAlto: return QStringLiteral("400: ") + erros::ERROR_0009;
    case Tipo::Expirada: return {};
  }
  return {};
}

// Asks `sql` (one number) until it gives at least `alvo`; what it gave last.
long long esperarContagem(PGconn* c, const char* sql, const std::vector<std::string>& params, long long alvo,
                          const std::string& oQue) {
  const auto ate = Clock::now() + kObservationBound;
  while (true) {
    const long long v = std::stoll(scalar(c, sql, params));
    if (v >= alvo) return v;
    if (Clock::now() > ate) throw std::runtime_error("waited in vain for " + oQue);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

const char* const kSqlLinhaEmEspera =
    "select count(*) from pg_stat_activity where application_name = $1 and wait_event_type = 'Lock'";
const char* const kSqlLinhasLog = "select count(*) from tovra_pcp.producao_automatica where id_linha_producao = $1";
const char* const kSqlExpiradas =
    "select count(*) from tovra_pcp.producao_automatica where id_linha_producao = $1 and mensagem_erro = $2";

struct Fatia {
  long long caixas = 0;
  long rssKb = 0;
  int descritores = 0;
  int fios = 0;
  double p50 = 0, p99 = 0, cpuMsPorCaixa = 0;
};

class Soak {
public:
  explicit Soak(Options o) : o_(std::move(o)), db_(connectDb(o_.conninfo)), trava_(connectDb(o_.conninfo)) {
    nomeAplicacao_ = scalar(db_.get(), "select current_setting('application_name')");
    // The module's sessions carry the same application_name as ours; ours never waits on a lock.
    exec(db_.get(), "set application_name = 'line-soak'");
    exec(trava_.get(), "set application_name = 'line-soak'");
    if (nomeAplicacao_.empty()) throw std::runtime_error("give the line's conninfo an application_name");
  }

  int run() {
    const long long linhasAntes = std::stoll(scalar(db_.get(), kSqlLinhasLog, {std::to_string(o_.linha)}));
    socket_ = connectLine(o_.port, kConnectTimeoutS);
    long long contagem[kTipos] = {};
    std::vector<double> tempos;
    double cpu0 = cpuSeconds(o_.pid);
    for (long long n = 0; n < o_.caixas; ++n) {
      const Tipo t = tipoDa(n, o_.expirarCada);
      if (t == Tipo::Expirada) expirada(n);
      else tempos.push_back(caixa(t, n));
      ++contagem[static_cast<int>(t)];
      if ((n + 1) % o_.fatia == 0 || n + 1 == o_.caixas) {
        const double cpu1 = cpuSeconds(o_.pid);
        Fatia f{n + 1, rssKb(o_.pid), openDescriptors(o_.pid), threads(o_.pid), percentile(tempos, 0.5),
                percentile(tempos, 0.99), 1000.0 * (cpu1 - cpu0) / static_cast<double>(tempos.size())};
        std::printf("boxes %7lld: RSS %7.1f MB, descriptors %3d, threads %3d, p50 %7.2f ms, p99 %7.2f ms, module CPU %.2f ms/box\n",
                    f.caixas, static_cast<double>(f.rssKb) / 1024.0, f.descritores, f.fios, f.p50, f.p99, f.cpuMsPorCaixa);
        std::fflush(stdout);
        fatias_.push_back(f);
        tempos.clear();
        cpu0 = cpu1;
      }
    }
    std::printf("mix:");
    for (int k = 0; k < kTipos; ++k) std::printf(" %s %lld%s", kNomes[k], contagem[k], k + 1 < kTipos ? "," : "\n");
    verificarBanco(linhasAntes, contagem);
    return julgar();
  }

private:
  // One box to its whole answer: the time between the reading sent and the answer's last byte.
  double caixa(Tipo t, long long n) {
    const QByteArray esperada = pa::peripherals::paraCodigoSistema(resposta(t));
    const auto t0 = Clock::now();
    socket_->send(pa::peripherals::paraCodigoSistema(leitura(o_, t, n)));
    QByteArray veio = socket_->receive(esperada.size(), kAnswerTimeoutMs);
    const double tempo = ms(Clock::now() - t0);
    if (veio != esperada) {
      veio += socket_->receive(4096, 200);  // whatever else it said, to show it whole
      throw std::runtime_error("box " + std::to_string(n) + " (" + kNomes[static_cast<int>(t)] + "): answered \"" +
                               pa::peripherals::deCodigoSistema(veio).toStdString() + "\" instead of \"" +
                               resposta(t).toStdString() + "\"");
    }
    return tempo;
  }

  // A registered box held in the database until the controller gave up on it.
  void expirada(long long n) {
    const std::string linha = std::to_string(o_.linha);
    const std::vector<std::string> expiradas{linha, pa::production::kLeituraExpirada.toStdString()};
    const long long antes = std::stoll(scalar(db_.get(), kSqlExpiradas, expiradas));
    exec(trava_.get(), "begin");
    const std::string presa = scalar(
        trava_.get(), "select 1 from tovra_pcp.total_item_tabela_pcp where id_item_tabela_pcp = $1 for update",
        {std::to_string(o_.item)});
    if (presa.empty()) throw std::runtime_error("order item " + std::to_string(o_.item) + " has no running total to hold");
    socket_->send(pa::peripherals::paraCodigoSistema(leitura(o_, Tipo::Expirada, n)));
    esperarContagem(db_.get(), kSqlLinhaEmEspera, {nomeAplicacao_}, 1, "the line to wait on the held order item");
    // The deadline runs on the module's clock from the reading's arrival, which came after the
    // send above: past it by a margin, the box is surely late.
    std::this_thread::sleep_for(std::chrono::milliseconds(o_.prazoMs + 200));
    exec(trava_.get(), "rollback");
    esperarContagem(db_.get(), kSqlExpiradas, expiradas, antes + 1, "box " + std::to_string(n) + " logged as expired");
    if (socket_->readable())
      throw std::runtime_error("box " + std::to_string(n) + " was answered after its deadline: \"" +
                               pa::peripherals::deCodigoSistema(socket_->receive(4096, 200)).toStdString() + "\"");
  }

  // Every box has its one log row, and every box answered 200 its one box record.
  void verificarBanco(long long linhasAntes, const long long* contagem) {
    const long long registradas = contagem[static_cast<int>(Tipo::Registrada)];
    const long long linhas = esperarContagem(db_.get(), kSqlLinhasLog, {std::to_string(o_.linha)},
                                             linhasAntes + o_.caixas, "a log row of every box");
    const std::string sql =
        "select count(*) || ' ' || count(distinct pa.id_pre_etiqueta) from tovra_pcp.producao_automatica pa"
        " where pa.id_linha_producao = $1 and pa.mensagem_erro = 'Gerado Lote Entrada'"
        "   and pa.id_pre_etiqueta between $2 and $3";
    const std::string r = scalar(db_.get(), sql.c_str(),
                                 {std::to_string(o_.linha), std::to_string(o_.primeiraPre),
                                  std::to_string(o_.primeiraPre + o_.caixas)});
    long long rows = 0, distintas = 0;
    std::sscanf(r.c_str(), "%lld %lld", &rows, &distintas);
    std::printf("database: %lld log rows for %lld boxes, %lld registered boxes on %lld pre-labels for %lld answered 200\n",
                linhas - linhasAntes, o_.caixas, rows, distintas, registradas);
    banco_ = linhas - linhasAntes == o_.caixas && rows == registradas && distintas == registradas;
  }

  int julgar() const {
    if (fatias_.empty()) return 2;
    const Fatia& primeira = fatias_.front();
    long rssMax = primeira.rssKb;
    int descritoresMax = primeira.descritores, fiosMax = primeira.fios;
    double p99Min = primeira.p99, p99Max = primeira.p99;
    for (const Fatia& f : fatias_) {
      rssMax = std::max(rssMax, f.rssKb);
      descritoresMax = std::max(descritoresMax, f.descritores);
      fiosMax = std::max(fiosMax, f.fios);
      p99Min = std::min(p99Min, f.p99);
      p99Max = std::max(p99Max, f.p99);
    }
    const double crescimentoMb = static_cast<double>(rssMax - primeira.rssKb) / 1024.0;
    const double espalhamento = p99Min > 0 ? p99Max / p99Min : 0;
    std::vector<std::string> falhas;
    if (crescimentoMb >= kRssGrowthMb) falhas.push_back("RSS grew " + std::to_string(crescimentoMb) + " MB");
    if (descritoresMax > primeira.descritores) falhas.push_back("descriptors grew");
    if (fiosMax > primeira.fios) falhas.push_back("threads grew");
    if (espalhamento > kP99Spread) falhas.push_back("p99 spread " + std::to_string(espalhamento));
    if (!banco_) falhas.push_back("the database does not hold every box once");
    std::printf("after the first %lld boxes: RSS growth %.1f MB (target under %.0f), descriptors %d -> at most %d, "
                "threads %d -> at most %d; p99 from %.2f to %.2f ms, %.2fx (target within %.1fx; the largest is "
                "%.2fx the first slice's)\n",
                primeira.caixas, crescimentoMb, kRssGrowthMb, primeira.descritores, descritoresMax, primeira.fios,
                fiosMax, p99Min, p99Max, espalhamento, kP99Spread, primeira.p99 > 0 ? p99Max / primeira.p99 : 0);
    if (falhas.empty()) {
      std::printf("SOAK met\n");
      return 0;
    }
    std::string todas;
    for (const auto& f : falhas) todas += (todas.empty() ? "" : ", ") + f;
    std::printf("SOAK NOT MET: %s\n", todas.c_str());
    return 3;
  }

  Options o_;
  PgConn db_;
  PgConn trava_;  // holds the order item's running total for an expired box
  std::string nomeAplicacao_;
  std::unique_ptr<Socket> socket_;
  std::vector<Fatia> fatias_;
  bool banco_ = false;
};

Options parse(const QCoreApplication& app) {
  QCommandLineParser p;
  const auto opcao = [&p](const char* nome, const char* texto, const char* valor) {
    p.addOption({QString::fromLatin1(nome), QString::fromLatin1(texto), QString::fromLatin1(valor)});
  };
  opcao("port", "The line's port_automatizacao.", "P");
  opcao("pid", "The process running the line.", "PID");
  opcao("conninfo", "The line's database, with the application_name the module's sessions carry.", "C");
  opcao("line", "id_linha_producao of the line.", "ID");
  opcao("product", "Product code of the readings.", "CODE");
  opcao("first-pre", "First of the pre-labels printed for the boxes, one per box.", "N");
  opcao("item", "The order item the boxes are registered on.", "ID");
  opcao("boxes", "Boxes in all.", "N");
  opcao("every", "Boxes per printed slice.", "N");
  opcao("answer-deadline-ms", "The line's answer deadline (prazo_resposta_ms).", "MS");
  opcao("expire-every", "One box in this many is held past the deadline (0: none).", "N");
  p.process(app);
  Options o;
  const auto numero = [&p](const char* nome, long long padrao, long long min, long long max) {
    const QString v = p.value(QString::fromLatin1(nome));
    if (v.isEmpty()) return padrao;
    bool ok = false;
    const long long n = v.toLongLong(&ok);
    if (!ok || n < min || n > max) throw std::runtime_error(std::string("bad --") + nome + " " + v.toStdString());
    return n;
  };
  o.port = static_cast<int>(numero("port", 0, 1, 65535));
  o.pid = static_cast<long>(numero("pid", 0, 1, 1L << 30));
  o.conninfo = p.value(QStringLiteral("conninfo")).toStdString();
  if (o.conninfo.empty()) throw std::runtime_error("give --conninfo");
  o.linha = numero("line", o.linha, 1, 1LL << 40);
  if (p.isSet(QStringLiteral("product"))) o.produto = p.value(QStringLiteral("product"));
  o.primeiraPre = numero("first-pre", o.primeiraPre, 1, 8999999999LL);
  o.item = numero("item", o.item, 1, 1LL << 50);
  o.caixas = numero("boxes", o.caixas, 1, 10000000);
  o.fatia = numero("every", o.fatia, 1, 10000000);
  o.prazoMs = static_cast<int>(numero("answer-deadline-ms", o.prazoMs, 100, 600000));
  o.expirarCada = numero("expire-every", o.expirarCada, 0, 10000000);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    return Soak(parse(app)).run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "line-soak: %s\n", e.what());
    return 2;
  }
}

// The demo plant's Torfresma line on a primary with a synchronous standby, the module given both
// servers in one connection string: the primary dies under a box in the middle of a run, the
// standby is promoted, and the line goes on by itself on the new primary without losing or
// doubling a box.
#include "pg_cliente.h"
#include "qt_app.h"
#include "common/sim_messages.h"
#include "label_printer_sim/label_printer.h"
#include "labels/configuracao.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "standby_pair.h"
#include "vigia_modal.h"
#include "ui/window/tf_producao_automatizada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <chrono>
#include <map>
#include <memory>

namespace pa::production::window::test {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kLinha = 3;
// A safety net for a loaded machine: each wait ends as soon as what it waits for is seen.
constexpr int kEsperaMs = 60000;
constexpr int kCaixas = 8;           // pre-labels 1300000000 + 0 .. 7
constexpr int kCaixaInterrompida = 3;  // the box the primary dies under
const QString kOk = QStringLiteral("200: Transação OK");

using pa::test::conecta;
using pa::test::Pg;
using pa::test::um;

QString preEtiqueta(int i) { return QString::number(1300000000 + i); }

QByteArray leitura(int i) {
  return peripherals::paraCodigoSistema(
      equipment::torfresmaReading(QStringLiteral("100102"), preEtiqueta(i), 8, QStringLiteral("20800")));
}

// The module's own login, or the host's session handed over (brought back with libpq's reset).
class LinhaComStandbyTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    qputenv("ClientName", "ESTACAO-DEMO");
    par = std::make_unique<pa::test::StandbyPair>();
    QString erro;
    ASSERT_TRUE(impressora.iniciar(&erro)) << erro.toStdString();
    ASSERT_TRUE(pasta.isValid());
    primario = conecta(par->primaryAdmin());
    // Pre-labels printed for the run's boxes, 20 kg of product 100102 each.
    um(primario.get(),
       QStringLiteral("update tovra_pcp.linha_producao set port_automatizacao = %1, imprime_etiqueta_erro = 0"
                      " where id_linha_producao = 3;"
                      "update tovra_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%2';"
                      "insert into tovra_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, sequencial_produto, id_linha_producao,"
                      "  id_tabela_pcp, amostra, amostra_automatica, peso_liquido, data_impressao)"
                      " select 1300000000 + g, 'F' || g, 102, 3, 1003, 'N', 0, 20, current_date"
                      "   from generate_series(0, %3) g;")
           .arg(pa::test::portaLivre())
           .arg(impressora.porta())
           .arg(kCaixas - 1)
           .toStdString());
    labels::configuracaoEtiquetas().pastaEtiquetas = pasta.filePath(QStringLiteral("etiquetas"));
    labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 0;

    module::ConfiguracaoModulo c;
    c.link.answerDeadlineMs = 600000;
    c.login.conninfo = QString::fromStdString(par->multiHostConninfo());
    module::criarDataModule(c);
    if (GetParam()) {
      // A plant's host names its servers with a time limit: a server that does not answer is passed.
      host = conecta(par->multiHostConninfo() + " connect_timeout=2");
      um(host.get(), "call pkg_tovra.set_empresa(1)");
      module::dataModule().AdotarSessao(host.get());
    }
    module::dataModule().Database1.setEsperaReconexao({100ms, 400ms, 3000ms});
    janela = std::make_unique<TF_ProducaoAutomatizada>(module::dataModule().Database1);
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    auto* lista = janela->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    lista->setCurrentIndex(lista->findData(kLinha));
    ASSERT_EQ(lista->currentData().toLongLong(), kLinha);
  }
  void TearDown() override {
    controlador.reset();
    if (janela) janela->close();
    janela.reset();
    module::liberarDataModule();
    host.reset();
    primario.reset();
    par.reset();
  }

  // The controller connects to the running worker's port.
  void conectaControlador() {
    ASSERT_NE(janela->threadLeitura(), nullptr);
    controlador = std::make_unique<QTcpSocket>();
    controlador->connectToHost(QHostAddress::LocalHost, janela->threadLeitura()->portaServidor());
    ASSERT_TRUE(controlador->waitForConnected(5000));
  }
  // What the controller receives for one reading, until the answer is whole or the link closes;
  // the caller compares it, so a wait that ran out shows as the answer that did not come.
  QString resposta(const QString& esperada) {
    QByteArray r;
    (void)QTest::qWaitFor([&] {
      r += controlador->readAll();
      return peripherals::deCodigoSistema(r).size() >= esperada.size() ||
             controlador->state() == QAbstractSocket::UnconnectedState;
    }, kEsperaMs);
    return peripherals::deCodigoSistema(r + controlador->readAll());
  }
  QString caixa(int i) {
    controlador->write(leitura(i));
    controlador->flush();
    return resposta(kOk);
  }

  bool logContem(const QString& texto) const {
    return janela->findChild<QPlainTextEdit*>(QStringLiteral("mmMonitorar"))->toPlainText().contains(texto);
  }
  QString status() const { return janela->findChild<QLineEdit*>(QStringLiteral("edtprogresso"))->text(); }

  std::unique_ptr<pa::test::StandbyPair> par;
  Pg primario;
  Pg host;  // the host's session, when the module adopts one
  equipment::ImpressoraVirtual impressora{{}};
  QTemporaryDir pasta;
  std::unique_ptr<TF_ProducaoAutomatizada> janela;
  std::unique_ptr<QTcpSocket> controlador;
  // The restart is the operator's option, not a question: no message box belongs in this run.
  pa::test::VigiaModal vigia{pa::test::falharNoModal};
};

TEST_P(LinhaComStandbyTest, PrimarioMorreNoMeioDaCorridaELinhaSegueNoStandbyPromovido) {
  janela->findChild<QCheckBox*>(QStringLiteral("cbMonitorar"))->setChecked(true);
  janela->findChild<QCheckBox*>(QStringLiteral("cbReiniciaThread"))->setChecked(true);
  janela->findChild<QPushButton*>(QStringLiteral("btnInicio"))->click();
  conectaControlador();

  // A "200" is only sent after a commit the standby has: the primary waits for it on every commit.
  EXPECT_EQ(um(primario.get(), "select sync_state from pg_stat_replication where application_name = 'pa_standby'"), "sync");
  EXPECT_EQ(um(primario.get(), "show synchronous_commit"), "on");

  std::map<int, QString> respostas;  // every answer the controller had, by box
  for (int i = 0; i < kCaixaInterrompida; ++i) {
    respostas[i] = caixa(i);
    ASSERT_EQ(respostas[i], kOk) << i;
  }

  // The next box is held inside its registration, its box record's insert waiting on a lock that
  // lets every read through, and the primary dies under it: neither the box nor its answer can be
  // finished there.
  um(primario.get(), "begin");
  um(primario.get(), "lock table tovra_pcp.lote_entrada in share mode");
  controlador->write(leitura(kCaixaInterrompida));
  controlador->flush();
  Pg olho = conecta(par->primaryAdmin());  // outside the transaction, whose view of activity stands still
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return um(olho.get(), "select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                              " and datname = current_database()") != "0";
  }, kEsperaMs));
  par->killPrimary();
  primario.reset();
  olho.reset();
  // As when the primary's machine is gone: its address takes connections and never answers them.
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, static_cast<quint16>(par->primaryPort())));

  respostas[kCaixaInterrompida] = resposta(QStringLiteral("400: ") + erros::ERROR_9999);
  EXPECT_EQ(respostas[kCaixaInterrompida], QStringLiteral("400: ") + erros::ERROR_9999);
  // The standby is read-only until promoted: the line waits, saying why.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return status().startsWith(QStringLiteral("Sessão com o banco de dados perdida - a linha reinicia"));
  }, kEsperaMs)) << status().toStdString();
  EXPECT_EQ(janela->threadLeitura(), nullptr);
  EXPECT_TRUE(logContem(QStringLiteral("Sessão com o banco de dados perdida: ")));
  EXPECT_TRUE(logContem(QStringLiteral("Registro da falha aguarda a sessão com o banco de dados")));

  par->promoteStandby();
  ASSERT_TRUE(QTest::qWaitFor([&] { return janela->threadLeitura() && janela->threadLeitura()->Started(); }, kEsperaMs))
      << status().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return logContem(QStringLiteral("Sessão com o banco de dados restabelecida")); }, kEsperaMs));
  EXPECT_EQ(janela->findChild<QPushButton*>(QStringLiteral("btnInicio"))->text(), QStringLiteral("Parar"));
  // The host keeps its handle, now on the other server.
  if (GetParam()) {
    EXPECT_EQ(module::dataModule().Database1.handle(), host.get());
    EXPECT_EQ(PQport(host.get()), par->standbyPort());
  }

  // The controller feeds the unanswered box again, then the rest of the run.
  conectaControlador();
  for (int i = kCaixaInterrompida; i < kCaixas; ++i) {
    respostas[i] = caixa(i);
    EXPECT_EQ(respostas[i], kOk) << i;
  }

  Pg novo = conecta(par->standbyAdmin());
  EXPECT_EQ(um(novo.get(), "select pg_is_in_recovery()"), "f");
  for (const auto& [i, r] : respostas) {
    if (r != kOk) continue;
    EXPECT_EQ(um(novo.get(), "select count(*) from tovra_pcp.producao_automatica pa"
                             " join tovra_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
                             " where pa.mensagem_erro = 'Gerado Lote Entrada' and pa.id_pre_etiqueta = " +
                                 preEtiqueta(i).toStdString()),
              "1")
        << "box " << i << " was answered 200";
  }
  EXPECT_EQ(um(novo.get(), "select count(*) from (select id_pre_etiqueta from tovra_pcp.producao_automatica"
                           " where mensagem_erro = 'Gerado Lote Entrada' group by 1 having count(*) > 1) x"),
            "0");
  EXPECT_EQ(um(novo.get(), "select count(distinct pa.id_lote_entrada) from tovra_pcp.producao_automatica pa"
                           " where pa.mensagem_erro = 'Gerado Lote Entrada' and pa.id_pre_etiqueta between " +
                               preEtiqueta(0).toStdString() + " and " + preEtiqueta(kCaixas - 1).toStdString()),
            std::to_string(kCaixas));
  // The box the primary died under has its fault row, kept in memory and written on the new primary.
  EXPECT_EQ(um(novo.get(), "select count(*) from tovra_pcp.producao_automatica where string_plc = '" +
                               leitura(kCaixaInterrompida).toStdString() +
                               "' and mensagem_erro like 'ERROR_9999%server closed the connection%'"),
            "1");
  EXPECT_TRUE(impressora.aguardarEtiquetas(kCaixas, 10000));
}

INSTANTIATE_TEST_SUITE_P(Sessao, LinhaComStandbyTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "DoHost" : "Propria"; });

}  // namespace
}  // namespace pa::production::window::test

// A PLC line run through the real window: F10, the handshake with the PLC simulator, a PLC that
// goes away, and the periodic restart.
#include "janela_fixture.h"
#include "db/query.h"
#include "module/data_module.h"
#include "peripherals/biblioteca_opc.h"
#include "plc_sim_process.h"
#include "scripted_opc_server.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/alarme_parada.h"
#include "qt_app.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>

namespace pa::production::window::test {

namespace {

constexpr qint64 kLinhaAsuan = 40;
const std::string kPecasZero = "0000012344000000001R1000%12345g";   // ERROR_0010
// The ten digits before R tell the two readings apart: 4000000001 is the pre_etiqueta row seeded
// by the fixture, while 4000000099 has no row there.
const std::string kDesconhecida = "0000012344000000099R1001%12345g";  // ERROR_0004

class JanelaAsuanTest : public JanelaFixture {
protected:
  // Seeds the database before the window exists. Without node the skip returns here, so nothing
  // below is set and the whole fixture is skipped, including the tests that never start the
  // simulator.
  void antesDaJanela() override {
    if (opctest::nodeExecutable().empty()) GTEST_SKIP() << "node is not installed";
    // The connect's bound covers the whole handshake; a loaded machine may keep the node server
    // busy for seconds, and the bound itself is the library suite's to test.
    setenv("OPCCLIENT_TIMEOUT_MS", "10000", 1);
    // Must equal the estacao of the parametro_balanca row inserted below, which ties the PLC tags
    // to this station.
    setenv("ClientName", "ESTACAO-PLC", 1);
    banco->exec(
        "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
        "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro, timeout_pesagem) values"
        " (40, 1, 'LINHA D PLC', 1, 1, 'Asuan', 0, 7000);"
        "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values ('erp_operador', 40);"
        "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, sequencial_produto, id_linha_producao, peso_liquido)"
        " values (4000000001, 501, 40, 9);"
        "insert into tovra_pcp.parametro_balanca(id_parametro_balanca, estacao, codigo_empresa,"
        "  plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1)"
        " values (1, 'ESTACAO-PLC', 1, 'OPC', '', 'ns=2;s=Line1.DTR', 'ns=2;s=Line1.Data', 'ns=2;s=Line1.DSR');");
    configuracao.plc.intervaloDtrMs = 5;
  }

  // Environment variables and the library folder belong to the process, not to the fixture, so
  // whatever stays set here would reach the next test.
  void TearDown() override {
    JanelaFixture::TearDown();
    peripherals::definirPastaBibliotecaOPC({});
    unsetenv("ClientName");
    unsetenv("OPC_GRAVADORA_ARQUIVO");
    unsetenv("OPCCLIENT_TIMEOUT_MS");
  }

  // Starts a simulator that serves the given readings, one per line of a temporary file, and
  // points the station at it. The caller must keep the returned process for as long as the line
  // needs its PLC. A second call replaces leituras and so deletes the previous simulator's folder.
  std::unique_ptr<opctest::PlcSimProcess> simulador(const std::vector<std::string>& readings) {
    leituras = std::make_unique<QTemporaryDir>();
    QFile f(leituras->filePath(QStringLiteral("leituras.txt")));
    f.open(QIODevice::WriteOnly);
    for (const std::string& r : readings) f.write((r + "\n").c_str());
    // Closing flushes the readings to disk before the simulator process is started on that file.
    f.close();
    auto sim = std::make_unique<opctest::PlcSimProcess>(
        std::vector<std::string>{"--file", f.fileName().toStdString(), "--delay", "20"});
    banco->exec("update tovra_pcp.parametro_balanca set plc_tag_server = '" + sim->url() + "'");
    return sim;
  }

  // Runs a fresh query on every call, so it can be polled inside esperar; ordering by id makes
  // last() the newest outcome.
  QStringList mensagensDaLinha() {
    db::Query q(module::dataModule().Database1,
                QStringLiteral("select mensagem_erro from tovra_pcp.producao_automatica where id_linha_producao = 40"
                               " order by id_producao_automatica"));
    q.open();
    QStringList l;
    for (; !q.eof(); q.next()) l << q.field(QStringLiteral("mensagem_erro")).asString();
    return l;
  }

  // Keeps only the handshake lines of the simulator's output, in order; rfind with position 0
  // serves as a prefix test.
  static QStringList passos(const opctest::PlcSimProcess& sim) {
    QStringList p;
    for (const std::string& l : sim.lines())
      if (l.rfind("DSR=", 0) == 0 || l.rfind("DTR=", 0) == 0 || l.rfind("TAKEN", 0) == 0) p << QString::fromStdString(l);
    return p;
  }

  std::unique_ptr<QTemporaryDir> leituras;
};

}  // namespace

TEST_F(JanelaAsuanTest, LinhaDoPlcDeF10AF10EPlcQueSomeParaALinhaComMotivo) {
  auto sim = simulador({kPecasZero, kDesconhecida});
  selecionaLinha(kLinhaAsuan);
  auto* status = componente<QLineEdit>("edtprogresso");
  auto* timer = componente<QTimer>("TimerThread");

  teclaF10();
  ASSERT_TRUE(esperar([&] { return janela->threadLeitura() != nullptr; }));
  EXPECT_TRUE(timer->isActive());
  ASSERT_TRUE(esperar([&] { return mensagensDaLinha().size() == 2; })) << mensagensDaLinha().join('|').toStdString();
  EXPECT_EQ(mensagensDaLinha(), (QStringList{erros::ERROR_0010, erros::ERROR_0004}));
  ASSERT_TRUE(esperar([&] { return status->text() == QStringLiteral("ERP Disponível - Aguardando Retorno..."); }));

  teclaF10();
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Iniciar"));
  // The button changes at once but the worker ends later; reading the steps before it is gone
  // could miss the final DSR=0.
  ASSERT_TRUE(esperar([&] { return janela->threadLeitura() == nullptr; }));
  const QStringList p = passos(*sim);
  ASSERT_FALSE(p.isEmpty());
  EXPECT_EQ(p.last(), QStringLiteral("DSR=0"));  // the PLC knows the line no longer takes boxes
  // One DSR=1 for each of the two readings, and a third for the box that was still awaited when
  // F10 stopped the line.
  EXPECT_EQ(p.count(QStringLiteral("DSR=1")), 3);

  // Started again, then the PLC goes away under the running line.
  teclaF10();
  // The simulator's output accumulates over both runs: three from the first plus one now. Waiting
  // for it makes the kill hit a line that is already running, not one still connecting.
  ASSERT_TRUE(esperar([&] { return passos(*sim).count(QStringLiteral("DSR=1")) == 4; }));
  sim->kill();
  ASSERT_TRUE(esperar([&] { return status->text() == QStringLiteral("Parado – CLP sem resposta"); }))
      << status->text().toStdString();
  EXPECT_TRUE(status->toolTip().startsWith(erros::ERROR_9996)) << status->toolTip().toStdString();
  EXPECT_TRUE(janela->alarme().ativo());
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Iniciar"));
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(mensagensDaLinha().last(), erros::ERROR_9996);

  // The PLC is back: the operator starts the line and it takes boxes again.
  auto volta = simulador({kPecasZero});
  ASSERT_TRUE(esperar([&] { return janela->threadLeitura() == nullptr; }));
  teclaF10();
  // Two rows from the first run, one ERROR_9996 from the lost PLC and one from the new reading
  // make four.
  ASSERT_TRUE(esperar([&] { return mensagensDaLinha().size() == 4; })) << mensagensDaLinha().join('|').toStdString();
  EXPECT_EQ(mensagensDaLinha().last(), erros::ERROR_0010);
  teclaF10();
}

TEST_F(JanelaAsuanTest, ReinicioPeriodicoTrocaOWorkerSemSobreporConexoes) {
  // The window was built on the data module's Database1, so it goes first. The module is then
  // rebuilt from the changed configuration, and a new window is opened on it.
  janela.reset();
  module::liberarDataModule();
  configuracao.plc.reinicioMs = 300;
  module::criarDataModule(configuracao);
  janela = std::make_unique<TF_ProducaoAutomatizada>(module::dataModule().Database1);
  janela->show();

  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("chamadas.txt"));
  setenv("OPC_GRAVADORA_ARQUIVO", arquivo.toLocal8Bit().constData(), 1);
  peripherals::definirPastaBibliotecaOPC(QStringLiteral(OPC_GRAVADORA_DIR));
  banco->exec("update tovra_pcp.parametro_balanca set plc_tag_server = 'opc.tcp://gravadora'");
  // Reduces the recorder's file to the first word of each connect, disconnect and "write 0" line;
  // writes of other values are dropped, so "write" here means DSR being lowered. Until the file
  // exists the list is simply empty, which lets esperar poll it.
  const auto chamadas = [&] {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    QStringList l;
    for (const QString& c : QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts))
      if (c.startsWith(QStringLiteral("connect")) || c.startsWith(QStringLiteral("disconnect")) ||
          c.startsWith(QStringLiteral("write 0 ")))
        l << c.section(' ', 0, 0);
    return l;
  };

  selecionaLinha(kLinhaAsuan);
  teclaF10();
  // Three connects mean the 300 ms restart has happened at least twice.
  ASSERT_TRUE(esperar([&] { return chamadas().count(QStringLiteral("connect")) >= 3; }));
  teclaF10();
  ASSERT_TRUE(esperar([&] { return janela->threadLeitura() == nullptr && !janela->temWorker(); }));
  // Each worker lowers DSR and lets its connection go before the next one connects. The last one
  // may have been stopped during its set-up, before it ever raised DSR: it only disconnects.
  const QStringList c = chamadas();
  const std::string todas = c.join(' ').toStdString();
  int workers = 0;
  // Each pass consumes one worker's calls and moves i itself. For "connect write disconnect
  // connect disconnect", the first pass has fim = 2 and sets i to 3, the second has fim = 4 and
  // sets i to 5, which ends the loop with workers = 2.
  for (qsizetype i = 0; i < c.size(); ++workers) {
    ASSERT_EQ(c[i], QStringLiteral("connect")) << todas;
    const bool baixouDsr = i + 1 < c.size() && c[i + 1] == QStringLiteral("write");
    const qsizetype fim = i + (baixouDsr ? 2 : 1);
    // A worker with no closing call fails here, before c[fim] would read past the end.
    ASSERT_LT(fim, c.size()) << todas;
    EXPECT_EQ(c[fim], QStringLiteral("disconnect")) << todas;
    // More calls after this worker mean it was not the last, so it has no excuse for skipping the
    // write.
    if (fim + 1 < c.size()) {
      EXPECT_TRUE(baixouDsr) << todas;
    }
    i = fim + 1;
  }
  EXPECT_GE(workers, 3) << todas;
  EXPECT_TRUE(mensagensDaLinha().isEmpty());
}

}  // namespace pa::production::window::test

namespace pa::production::window::test {

TEST_F(JanelaAsuanTest, ServidorInalcancavelAvisaRegistraEParaComMotivo) {
  banco->exec("update tovra_pcp.parametro_balanca set plc_tag_server = 'opc.tcp://127.0.0.1:" +
              std::to_string(pa::test::portaLivre()) + "'");
  selecionaLinha(kLinhaAsuan);
  QStringList avisos;
  // The warning is modal and would hold the window until answered, so the watcher records its
  // title and text and closes it.
  pa::test::VigiaModal vigia([&](QWidget* w) {
    auto* modal = qobject_cast<QMessageBox*>(w);
    if (!modal) return;
    avisos << modal->windowTitle() + QStringLiteral(" | ") + modal->text();
    modal->close();
  });
  teclaF10();
  // Set-up errors are logged and the line starts all the same; its first look at the PLC stops it.
  auto* status = componente<QLineEdit>("edtprogresso");
  ASSERT_TRUE(esperar([&] { return status->text() == QStringLiteral("Parado – CLP sem resposta"); }))
      << status->text().toStdString();
  EXPECT_TRUE(status->toolTip().contains(QStringLiteral("Servidor de tags não encontrado")));
  EXPECT_EQ(avisos, QStringList{QStringLiteral(".:: Advertência ::. | ") + erros::ERROR_9995});
  // One row comes from the failed set-up and one from the stop that follows, yet the operator saw
  // a single warning.
  EXPECT_EQ(mensagensDaLinha(), (QStringList{erros::ERROR_9996, erros::ERROR_9996}));
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Iniciar"));
  EXPECT_FALSE(componente<QTimer>("TimerThread")->isActive());
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));
}

}  // namespace pa::production::window::test

namespace pa::production::window::test {

TEST_F(JanelaAsuanTest, ConexaoLentaNaoPrendeAJanelaEPararSoltaAConexao) {
  using namespace std::chrono_literals;
  opctest::ScriptedOpcServer::Script roteiro;
  roteiro.holdAnswers = true;  // not even Hello is answered until the test says so
  opctest::ScriptedOpcServer plc(roteiro);
  banco->exec("update tovra_pcp.parametro_balanca set plc_tag_server = '" + plc.url() + "'");
  selecionaLinha(kLinhaAsuan);
  QStringList avisos;
  QTimer vigia;
  // Any message box is recorded and closed, so an unexpected warning shows up in the avisos check
  // at the end instead of hanging the test.
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      avisos << modal->text();
      modal->close();
    }
  });
  vigia.start(20);
  auto* status = componente<QLineEdit>("edtprogresso");
  auto* botao = componente<QPushButton>("btnInicio");

  teclaF10();
  // Back in the event loop while the PLC has not answered at all.
  EXPECT_EQ(status->text().toStdString(), "Conectando ao CLP...");
  bool girou = false;
  // A zero timer fires only if the event loop turns, which a connect blocking the window's thread
  // would prevent.
  QTimer::singleShot(0, [&] { girou = true; });
  ASSERT_TRUE(esperar([&] { return girou; }));
  // With 0ms this only asks, without waiting: there is still no session, so the loop turned while
  // the connect was pending.
  EXPECT_FALSE(plc.waitForSession(0ms));

  // The operator gives up: the window stops at once; once the PLC answers, its connection goes.
  teclaF10();
  EXPECT_EQ(botao->text(), QStringLiteral("Iniciar"));
  // The window lets go of the thread at once, while temWorker may stay true until the held connect
  // has unwound; hence the separate wait after the release.
  EXPECT_EQ(janela->threadLeitura(), nullptr);
  plc.release();
  ASSERT_TRUE(esperar([&] { return plc.waitForClientGone(0ms) && !janela->temWorker(); }));
  EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();
  EXPECT_TRUE(mensagensDaLinha().isEmpty());  // a start given up is neither a box nor a fault
  EXPECT_FALSE(componente<QTimer>("TimerThread")->isActive());
}

}  // namespace pa::production::window::test

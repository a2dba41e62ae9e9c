// The window and its line when the database session breaks under them, and when a statement does
// not end as the window closes.
#include "db/connection.h"
#include "db/query.h"
#include "janela_fixture.h"
#include "module/data_module.h"
#include "pg_cliente.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/acompanhamento_turno.h"
#include "ui/window/alarme_parada.h"
#include "ui/window/painel_turno.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <libpq-fe.h>

namespace pa::production::window::test {
namespace {

using namespace std::chrono_literals;

// A pre-label without a row: the box's first statement reads the automatic-production table.
const QByteArray kLeitura = QByteArrayLiteral("0001234561000000099R1005%12345g");

using pa::test::conecta;
using pa::test::Pg;
using pa::test::um;

class SessaoDaJanelaTest : public JanelaFixture {
protected:
  // As in the field: the host's own session handed over, which the module brings back with
  // libpq's reset on the host's handle.
  void SetUp() override {
    JanelaFixture::SetUp();
    host = conecta(banco->conninfo());
    um(host.get(), "call pkg_tovra.set_empresa(1)");
    module::dataModule().AdotarSessao(host.get());
    conexao().setEsperaReconexao({100ms, 400ms, 3000ms});
    admin = conecta(banco->adminConninfo());
  }
  void TearDown() override {
    permiteConexoes(true);
    JanelaFixture::TearDown();
    host.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("avisoComandoCancelado")) delete w;
  }

  static db::Connection& conexao() { return module::dataModule().Database1; }

  void terminaSessaoDoModulo() {
    um(admin.get(), "select pg_terminate_backend(" + std::to_string(PQbackendPID(conexao().handle())) + ")");
  }
  void permiteConexoes(bool sim) {
    Pg servidor = conecta(std::getenv("PA_PG_ADMIN"));
    um(servidor.get(), "alter database \"" + banco->name() + "\" allow_connections " + (sim ? "true" : "false"));
  }
  // Counted past the module's session, which may be away.
  int linhasComLeitura(const QByteArray& leitura) {
    return std::stoi(um(admin.get(), "select count(*) from tovra_pcp.producao_automatica where string_plc = '" +
                                         leitura.toStdString() + "'"));
  }
  bool logContem(const QString& texto) const {
    return componente<QPlainTextEdit>("mmMonitorar")->toPlainText().contains(texto);
  }
  QString status() const { return componente<QLineEdit>("edtprogresso")->text(); }

  // Sends ERRO1 on a new controller connection to the running worker and returns its answer.
  QByteArray respostaDeUmaCaixa() {
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, janela->threadLeitura()->portaServidor());
    if (!c.waitForConnected(5000)) return {};
    c.write("ERRO1");
    const QByteArray esperada =
        peripherals::paraCodigoSistema(QStringLiteral("400: ERROR_0024: Timeout do leitor (ERRO1) Torfresma"));
    QByteArray resposta;
    esperar([&] {
      resposta += c.readAll();
      return resposta.size() >= esperada.size();
    });
    return resposta;
  }

  // What the controller receives until the link closes or the whole fault answer is in.
  QByteArray resposta(QTcpSocket& c) {
    QByteArray r;
    esperar([&] {
      r += c.readAll();
      return r.size() >= kRespostaFalha.size() || c.state() == QAbstractSocket::UnconnectedState;
    });
    return r + c.readAll();
  }

  const QByteArray kRespostaFalha = peripherals::paraCodigoSistema(QStringLiteral("400: ") + erros::ERROR_9999);
  Pg host;
  Pg admin;
};

// The server ends the module's session mid-run: the box in flight ends the run through the fault
// path, its fault row is written on the new session, the operator is told, and "Iniciar" runs the
// line again without restarting anything.
TEST_F(SessaoDaJanelaTest, SessaoTerminadaNoMeioDaLinha) {
  componente<QCheckBox>("cbMonitorar")->setChecked(true);
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  ASSERT_TRUE(esperar([&] { return logContem(QStringLiteral("Inicio GetValue")); }));
  terminaSessaoDoModulo();
  controlador->write(kLeitura);

  // The box in flight is answered at once, before its row.
  EXPECT_EQ(resposta(*controlador), kRespostaFalha);
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));
  EXPECT_TRUE(janela->erroThread());
  EXPECT_EQ(linhasComLeitura(kLeitura), 1);
  EXPECT_TRUE(esperar([&] { return logContem(QStringLiteral("Sessão com o banco de dados restabelecida")); }));
  EXPECT_TRUE(logContem(QStringLiteral("Sessão com o banco de dados perdida: ")));
  // Why the line stopped, in plain words first; the server's own text only on hover.
  EXPECT_EQ(status(), QStringLiteral("Parado – sessão com o banco de dados perdida"));
  EXPECT_TRUE(componente<QLineEdit>("edtprogresso")->toolTip().startsWith(erros::ERROR_9999 + QStringLiteral(" - ")));
  EXPECT_TRUE(janela->alarme().ativo());
  EXPECT_FALSE(conexao().sessaoPerdida());
  EXPECT_EQ(conexao().handle(), host.get());
  EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);

  componente<QPushButton>("btnInicio")->click();
  ASSERT_NE(janela->threadLeitura(), nullptr);
  EXPECT_EQ(respostaDeUmaCaixa(),
            peripherals::paraCodigoSistema(QStringLiteral("400: ERROR_0024: Timeout do leitor (ERRO1) Torfresma")));
}

// The server stays away: the box's fault row waits in memory, the operator sees why the line is
// stopped, and with the restart option the line starts again by itself once the database answers,
// after the waiting row was written.
TEST_F(SessaoDaJanelaTest, ServidorAusenteReiniciaALinhaQuandoVolta) {
  componente<QCheckBox>("cbMonitorar")->setChecked(true);
  componente<QCheckBox>("cbReiniciaThread")->setChecked(true);
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  ASSERT_TRUE(esperar([&] { return logContem(QStringLiteral("Inicio GetValue")); }));
  permiteConexoes(false);
  terminaSessaoDoModulo();
  controlador->write(kLeitura);

  ASSERT_TRUE(esperar([&] { return status().startsWith(QStringLiteral("Sessão com o banco de dados perdida - a linha reinicia")); }));
  EXPECT_EQ(janela->threadLeitura(), nullptr);
  EXPECT_TRUE(conexao().sessaoPerdida());
  EXPECT_EQ(linhasComLeitura(kLeitura), 0);  // kept until the session is back
  EXPECT_TRUE(logContem(QStringLiteral("Registro da falha aguarda a sessão com o banco de dados")));
  // The box in flight was answered at once, before its run's link went away.
  EXPECT_EQ(resposta(*controlador), kRespostaFalha);

  permiteConexoes(true);
  // No worker was left while the database was away: any worker now is the restarted one.
  ASSERT_TRUE(esperar([&] { return janela->threadLeitura() && janela->threadLeitura()->Started(); }));
  EXPECT_EQ(linhasComLeitura(kLeitura), 1);
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Parar"));
  EXPECT_EQ(respostaDeUmaCaixa(),
            peripherals::paraCodigoSistema(QStringLiteral("400: ERROR_0024: Timeout do leitor (ERRO1) Torfresma")));
}

// The shift panel shown while the session is away reads the day's figures once it is back.
TEST_F(SessaoDaJanelaTest, PainelDeTurnoLeODiaQuandoASessaoVolta) {
  selecionaLinha(kLinhaTorfresma);
  atualizaGrade();
  ASSERT_FALSE(janela->turno().iniciado());  // hidden, it reads nothing
  permiteConexoes(false);
  terminaSessaoDoModulo();
  QTest::keyClick(componente<QWidget>("cxGrid1"), Qt::Key_F9);
  EXPECT_TRUE(janela->painelTurno().isVisible());
  EXPECT_FALSE(janela->turno().iniciado());
  EXPECT_TRUE(conexao().sessaoPerdida());

  permiteConexoes(true);
  ASSERT_TRUE(esperar([&] { return conexao().restabelecer(); }));
  EXPECT_TRUE(esperar([&] { return janela->turno().iniciado(); }));
}

// A statement that waits on another session's lock does not hold the window's close: it is
// cancelled, the run ends, and the operator is told.
TEST_F(SessaoDaJanelaTest, FecharComComandoParadoCancelaOComando) {
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  um(admin.get(), "begin");
  um(admin.get(), "lock table tovra_pcp.producao_automatica in access exclusive mode");
  controlador->write(kLeitura);
  ASSERT_TRUE(esperar([&] {
    Pg olho = conecta(banco->adminConninfo());
    return um(olho.get(), "select count(*) from pg_stat_activity where wait_event_type = 'Lock' and datname = current_database()") != "0";
  }));

  janela->close();  // returns only once every worker ended

  EXPECT_FALSE(janela->temWorker());
  um(admin.get(), "rollback");
  bool avisado = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("avisoComandoCancelado") && w->isVisible()) avisado = true;
  }
  EXPECT_TRUE(avisado);
}

}  // namespace
}  // namespace pa::production::window::test

// How the window takes the end of a worker's run: a fault brings it back to the stopped state, or,
// with "Reiniciar Processo Automaticamente" checked, straight into a new run.
#include "db/query.h"
#include "janela_fixture.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/cores.h"
#include "vigia_modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <libpq-fe.h>

namespace pa::production::window::test {
namespace {

const QByteArray kLeituraComFalha = QByteArrayLiteral("0000123401000000007R1008%18000g");

class FimDoWorkerTest : public JanelaFixture {
protected:
  // The pre-label table loses a column the worker reads: the box's next statement fails, and a
  // database error ends the run through the fault path.
  void quebraPreEtiqueta() {
    banco->exec("alter table tovra_pcp.pre_etiqueta rename column amostra to amostra_perdida");
  }

  qint64 linhasComLeitura(const QByteArray& leitura, qint64 idLinha) {
    db::Query q(module::dataModule().Database1,
                QStringLiteral("select count(*) n from tovra_pcp.producao_automatica"
                               " where string_plc = :string_plc and id_linha_producao = :id_linha"));
    q.setParam(QStringLiteral("string_plc"), QString::fromLatin1(leitura));
    q.setParam(QStringLiteral("id_linha"), QVariant(idLinha));
    q.open();
    return q.field(QStringLiteral("n")).asInteger();
  }
};

TEST_F(FimDoWorkerTest, FalhaDoWorkerVoltaAJanelaAoEstadoParado) {
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  quebraPreEtiqueta();
  controlador->write(kLeituraComFalha);

  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));

  EXPECT_TRUE(janela->erroThread());
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Iniciar"));
  // The status line says why, in the stopped line's red.
  auto* status = componente<QLineEdit>("edtprogresso");
  EXPECT_EQ(status->text(), QStringLiteral("Parado – ERROR_9999: Erro geral"));
  EXPECT_TRUE(status->toolTip().startsWith(QStringLiteral("ERROR_9999: Erro geral - ")) &&
              status->toolTip().contains(QStringLiteral("amostra")))
      << status->toolTip().toStdString();
  EXPECT_EQ(status->palette().color(QPalette::Text), cores::parado());
  EXPECT_EQ(componente<QFrame>("pnInicio")->palette().color(QPalette::Window), cores::pronto());
  EXPECT_TRUE(componente<QComboBox>("DBLookupComboBox1")->isEnabled());
  EXPECT_TRUE(componente<QDateEdit>("cxDateEdit1")->isEnabled());
  EXPECT_TRUE(janela->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  // The fault row, before the line of the pre-label was known.
  EXPECT_EQ(linhasComLeitura(kLeituraComFalha, 0), 1);
  // The link went with the run: the controller is dropped.
  EXPECT_TRUE(esperar([&] { return controlador->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(FimDoWorkerTest, ComReinicioMarcadoUmaFalhaIniciaUmNovoWorker) {
  componente<QCheckBox>("cbReiniciaThread")->setChecked(true);  // hidden in the design
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  const TThreadLeitura* primeiro = janela->threadLeitura();
  quebraPreEtiqueta();
  controlador->write(kLeituraComFalha);

  ASSERT_TRUE(esperar([&] {
    const TThreadLeitura* atual = janela->threadLeitura();
    return atual && atual != primeiro && atual->Started();
  }));
  EXPECT_FALSE(janela->erroThread());
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Parar"));
  EXPECT_FALSE(componente<QComboBox>("DBLookupComboBox1")->isEnabled());
  EXPECT_EQ(linhasComLeitura(kLeituraComFalha, 0), 1);

  // The new run listens on the line's port again and answers the next box.
  QTcpSocket novo;
  novo.connectToHost(QHostAddress::LocalHost, janela->threadLeitura()->portaServidor());
  ASSERT_TRUE(novo.waitForConnected(5000));
  novo.write("ERRO1");

  QByteArray resposta;
  const QByteArray esperada =
      peripherals::paraCodigoSistema(QStringLiteral("400: ERROR_0024: Timeout do leitor (ERRO1) Torfresma"));
  EXPECT_TRUE(esperar([&] {
    resposta += novo.readAll();
    return resposta.size() >= esperada.size();
  }));
  EXPECT_EQ(resposta, esperada);

  // A box error, not a second fault: its row stands under the selected line.
  EXPECT_EQ(linhasComLeitura("ERRO1", kLinhaTorfresma), 1);

  componente<QPushButton>("btnInicio")->click();
  EXPECT_TRUE(esperar([&] { return !janela->temWorker(); }));
  EXPECT_FALSE(janela->erroThread());
  EXPECT_EQ(componente<QLineEdit>("edtprogresso")->text(), QStringLiteral("Parado"));
}

TEST_F(FimDoWorkerTest, IniciarEnquantoOWorkerParadoTerminaACaixaEsperaPorEle) {
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  // The box's outcome row cannot be written while another session holds the table: the worker
  // is still inside that box when the operator stops and starts again.
  std::unique_ptr<PGconn, decltype(&PQfinish)> trava(PQconnectdb(banco->adminConninfo().c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(trava.get()), CONNECTION_OK);
  PQclear(PQexec(trava.get(), "begin; lock table tovra_pcp.producao_automatica in access exclusive mode"));
  controlador->write("ERRO1");
  controlador->flush();
  // Stop only once the worker is inside the box, waiting for the table.
  ASSERT_TRUE(esperar([&] {
    PGresult* r = PQexec(trava.get(), "select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                                      " and datname = current_database()");
    const bool esperando = PQresultStatus(r) == PGRES_TUPLES_OK && std::string(PQgetvalue(r, 0, 0)) != "0";
    PQclear(r);
    return esperando;
  }));
  componente<QPushButton>("btnInicio")->click();  // Parar
  componente<QPushButton>("btnInicio")->click();  // Iniciar again at once
  EXPECT_EQ(componente<QLineEdit>("edtprogresso")->text(), QStringLiteral("Aguardando o término do processo anterior..."));

  PQclear(PQexec(trava.get(), "commit"));
  // (The new worker may take the old one's address: it is told apart by not being told to stop.)
  ASSERT_TRUE(esperar([&] {
    const TThreadLeitura* atual = janela->threadLeitura();
    return atual && atual->Started() && !atual->Terminated();
  }));
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Parar"));
  EXPECT_EQ(linhasComLeitura("ERRO1", kLinhaTorfresma), 1);  // the old worker finished its box
}

TEST_F(FimDoWorkerTest, UmAvisoDuranteOInicioNaoDeixaIniciarOutroWorker) {
  db::Query q(module::dataModule().Database1,
              QStringLiteral("select port_automatizacao from tovra_pcp.linha_producao where id_linha_producao = 10"));
  q.open();
  QTcpServer ocupante;  // the line's port is taken: the set-up warns with a modal message
  ASSERT_TRUE(ocupante.listen(QHostAddress::Any, static_cast<quint16>(q.field(QStringLiteral("port_automatizacao")).asInteger())));
  selecionaLinha(kLinhaTorfresma);
  QSet<QWidget*> avisos;
  pa::test::VigiaModal vigia([&](QWidget* modal) {
    if (avisos.contains(modal)) return;
    avisos.insert(modal);
    // The operator insists while the message is up: F10 and another click.
    teclaF10();
    componente<QPushButton>("btnInicio")->click();
    modal->close();
  });
  componente<QPushButton>("btnInicio")->click();
  // The line that could not open its port does not pretend to run: it ends through its fault path.
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));
  EXPECT_EQ(avisos.size(), 1);
  EXPECT_TRUE(janela->erroThread());
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Iniciar"));
}

}  // namespace
}  // namespace pa::production::window::test

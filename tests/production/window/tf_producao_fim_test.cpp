// How the window takes the end of a worker's run: a fault brings it back to the stopped state, or,
// with "Reiniciar Processo Automaticamente" checked, straight into a new run.
#include "db/query.h"
#include "janela_fixture.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/tthread_leitura.h"
#include "production/window/cores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>

namespace pa::production::window::test {
namespace {

// A product code that is not a number: the worker cannot go on and ends through its fault path.
const QByteArray kLeituraComFalha = QByteArrayLiteral("00001X2341000000007R1008%18000g");

class FimDoWorkerTest : public JanelaFixture {
protected:
  // Starts the Torfresma line and connects a controller to the port the worker opened.
  std::unique_ptr<QTcpSocket> iniciaEConecta() {
    selecionaLinha(kLinhaTorfresma);
    componente<QPushButton>("btnInicio")->click();
    auto* worker = janela->threadLeitura();
    EXPECT_NE(worker, nullptr);
    if (!worker) return nullptr;
    auto controlador = std::make_unique<QTcpSocket>();
    controlador->connectToHost(QHostAddress::LocalHost, worker->portaServidor());
    EXPECT_TRUE(controlador->waitForConnected(5000));
    return controlador;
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
  controlador->write(kLeituraComFalha);

  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));

  EXPECT_TRUE(janela->erroThread());
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Iniciar"));
  EXPECT_EQ(componente<QLineEdit>("edtprogresso")->text(), QStringLiteral("Parado"));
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

}  // namespace
}  // namespace pa::production::window::test

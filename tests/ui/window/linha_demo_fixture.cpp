/*
 * Drives the demo plant's line as its controller would: opens the window on it, starts it,
 * connects a socket to the worker's port and sends boxes one at a time. SetUp opens no window, so
 * that a suite can first write its rows and the port; the calls then go abreJanela, iniciaLinha,
 * caixa.
 */
#include "linha_demo_fixture.h"

#include "qt_app.h"
#include "common/sim_messages.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/grade_producao.h"

#include <QComboBox>
#include <QHostAddress>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace pa::production::window::test {

void LinhaDemoFixture::SetUp() {
  qputenv("ClientName", "ESTACAO-DEMO");
  banco = std::make_unique<pa::test::TestDatabase>(true);
  ASSERT_TRUE(pasta.isValid());
  porta = pa::test::portaLivre();
}

void LinhaDemoFixture::TearDown() { fechaJanela(); }

void LinhaDemoFixture::abreJanela(int prazoRespostaMs) {
  module::ConfiguracaoModulo c;
  c.link.answerDeadlineMs = prazoRespostaMs;
  c.login.conninfo = QString::fromStdString(banco->conninfo());
  module::criarDataModule(c);
  janela = std::make_unique<TF_ProducaoAutomatizada>(module::dataModule().Database1);
  janela->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
  auto* lista = janela->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
  ASSERT_NE(lista, nullptr);
  lista->setCurrentIndex(lista->findData(kLinha));
  ASSERT_EQ(lista->currentData().toLongLong(), kLinha);
  janela->findChild<QToolButton*>(QStringLiteral("btnatualizar"))->click();
}

// The controller hangs up first and the module's connection is released last, after the window
// that uses it.
void LinhaDemoFixture::fechaJanela() {
  controlador.reset();
  if (janela) janela->close();
  janela.reset();
  module::liberarDataModule();
}

void LinhaDemoFixture::iniciaLinha() {
  janela->findChild<QPushButton*>(QStringLiteral("btnInicio"))->click();
  ASSERT_NE(janela->threadLeitura(), nullptr);
  controlador = std::make_unique<QTcpSocket>();
  controlador->connectToHost(QHostAddress::LocalHost, janela->threadLeitura()->portaServidor());
  ASSERT_TRUE(controlador->waitForConnected(5000));
}

QString LinhaDemoFixture::caixa(const QString& preEtiqueta) {
  // Taken before the write, or a quick row could already be counted and the wait would run out.
  const qint64 antes = janela->grade().ultimoId();
  controlador->write(peripherals::paraCodigoSistema(
      equipment::torfresmaReading(QStringLiteral("100102"), preEtiqueta, 8, QStringLiteral("20800"))));
  controlador->flush();
  QByteArray resposta;
  // The answer may come in pieces, and before the grid's refresh, so the pieces add up and both
  // conditions must hold.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    resposta += controlador->readAll();
    return !resposta.isEmpty() && janela->grade().ultimoId() > antes;
  }, 30000)) << preEtiqueta.toStdString();
  return peripherals::deCodigoSistema(resposta);
}

}  // namespace pa::production::window::test

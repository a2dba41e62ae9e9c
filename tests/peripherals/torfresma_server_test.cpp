/*
 * Drives a server object over loopback with real QTcpSocket clients, checking incoming text,
 * outgoing answers, closing and a failed open. Each test starts with a server opened on a port the
 * system picks, and gets its clients from conectar(), which waits until the server counts the new
 * one, so connection order is fixed. Incoming bytes show up as decoded text in a slot of
 * recebidos; answers leave through sendToFirstClient().
 */
#include "peripherals/torfresma_server.h"

#include "peripherals/codepage.h"
#include "qt_app.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace pa::peripherals;

namespace {

constexpr int kLimiteMs = 5000;

class TorfresmaServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pa::test::qtApp();
    server = std::make_unique<TorfresmaServer>(recebidos);
    QString erro;
    ASSERT_TRUE(server->open(0, &erro)) << erro.toStdString();
    ASSERT_TRUE(server->isActive());
  }

  // A controller connected and already accepted by the server.
  std::unique_ptr<QTcpSocket> conectar() {
    auto s = std::make_unique<QTcpSocket>();
    const int antes = server->clientCount();
    s->connectToHost(QStringLiteral("127.0.0.1"), server->serverPort());
    // connectToHost() only starts the connection. Waiting for the server's count rather than the
    // client's state means this client is accepted before a later one tries.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->clientCount() == antes + 1; }, kLimiteMs));
    EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
    return s;
  }

  // Declared before server, which is built on it: members are destroyed in reverse order, so the
  // slots outlive the server.
  ReceiveSlots recebidos;
  std::unique_ptr<TorfresmaServer> server;
};

TEST_F(TorfresmaServerTest, ReceivedTextLandsInTheSlotUntrimmed) {
  auto controlador = conectar();
  const QByteArray mensagem("  000001234000000012300101%12345g \r\n");
  controlador->write(mensagem);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recebidos.value(Slot::ServerAutomatizacao).isEmpty(); }, kLimiteMs));
  EXPECT_EQ(recebidos.value(Slot::ServerAutomatizacao), QString::fromLatin1(mensagem));

  // Each receive event replaces the slot; the text is decoded from the code page.
  controlador->write(QByteArray("ERRO3 balan\xE7" "a"));
  // The slot still holds the first message, so a test for non-empty would pass at once; only the
  // exact new text shows the replacement.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return recebidos.value(Slot::ServerAutomatizacao) == QStringLiteral("ERRO3 balança"); }, kLimiteMs));
}

TEST_F(TorfresmaServerTest, AnswerFromAnotherThreadReachesOnlyTheOldestConnectedClient) {
  auto primeiro = conectar();
  auto segundo = conectar();

  const QByteArray ok = paraCodigoSistema(QStringLiteral("200: Transação OK"));
  // The join blocks the test's thread, so the call has to return without that thread's event loop
  // running.
  std::thread worker([&] { server->sendToFirstClient(ok); });
  worker.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return primeiro->bytesAvailable() >= ok.size(); }, kLimiteMs));
  EXPECT_EQ(primeiro->readAll(), ok);

  // Once the oldest controller is gone, the next one in connection order gets the answers.
  primeiro->disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server->clientCount() == 1; }, kLimiteMs));
  const QByteArray erro = paraCodigoSistema(QStringLiteral("400: ERROR_0026: Falha de comunicação"));
  std::thread([&] { server->sendToFirstClient(erro); }).join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return segundo->bytesAvailable() >= erro.size(); }, kLimiteMs));
  EXPECT_EQ(segundo->readAll(), erro) << "the second client must not have received the first answer";
}

TEST_F(TorfresmaServerTest, SendWithNoClientDoesNothing) {
  server->sendToFirstClient(QByteArrayLiteral("200"));
  auto tarde = conectar();
  server->sendToFirstClient(QByteArrayLiteral("400: x"));
  // "400: x" is 6 bytes. Had the earlier "200" been kept for a later client, readAll() would give
  // "200400: x".
  ASSERT_TRUE(QTest::qWaitFor([&] { return tarde->bytesAvailable() >= 6; }, kLimiteMs));
  EXPECT_EQ(tarde->readAll(), QByteArrayLiteral("400: x"));
}

TEST_F(TorfresmaServerTest, CloseFromAnotherThreadDisconnectsAndStopsListening) {
  auto controlador = conectar();
  std::thread([&] { server->close(); }).join();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return controlador->state() == QAbstractSocket::UnconnectedState; }, kLimiteMs));
  EXPECT_FALSE(server->isActive());
  EXPECT_EQ(server->clientCount(), 0);
}

TEST_F(TorfresmaServerTest, ReopeningOnAPortInUseFailsWithTheSocketError) {
  QTcpServer ocupante;
  // Port 0 lets the system choose; ocupante then holds that port while the server, already open
  // since SetUp, is told to move to it.
  ASSERT_TRUE(ocupante.listen(QHostAddress::Any, 0));
  QString erro;
  EXPECT_FALSE(server->open(ocupante.serverPort(), &erro));
  EXPECT_FALSE(erro.isEmpty());
  EXPECT_FALSE(server->isActive());
}

}  // namespace

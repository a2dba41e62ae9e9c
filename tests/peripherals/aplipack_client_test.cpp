/*
 * Runs the client against a real TCP server on the loopback address. The server plays the
 * controller: it writes bytes to the accepted socket, and the client puts the finished message in
 * a slot of the shared ReceiveSlots, where the test polls for it. The waits run the Qt event loop,
 * which the server side needs to make progress.
 */
#include "peripherals/aplipack_client.h"

#include "qt_app.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace pa::peripherals;

namespace {

constexpr int kLimiteMs = 5000;

class AplipackClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pa::test::qtApp();
    // Port 0 lets the system pick a free port, so parallel runs do not collide.
    ASSERT_TRUE(controlador.listen(QHostAddress::LocalHost, 0));
  }

  // Connects the link to the controller and returns the controller's end of the connection.
  QTcpSocket* conectar() {
    client.open(QStringLiteral("127.0.0.1"), controlador.serverPort());
    EXPECT_TRUE(client.waitConnected(600));
    EXPECT_TRUE(client.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return controlador.hasPendingConnections(); }, kLimiteMs));
    return controlador.nextPendingConnection();
  }

  QTcpServer controlador;
  ReceiveSlots recebidos;
  // Holds a reference to recebidos, so it must be declared after it and is destroyed first.
  AplipackClient client{recebidos};
};

TEST_F(AplipackClientTest, MessageLandsTrimmedInTheSlot) {
  QTcpSocket* lado = conectar();
  ASSERT_NE(lado, nullptr);
  lado->write(QByteArray("\x02 XXAB12345 001234102 1.234 \r\n"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recebidos.value(Slot::ClientAutomatizacao).isEmpty(); }, kLimiteMs));
  EXPECT_EQ(recebidos.value(Slot::ClientAutomatizacao), QStringLiteral("XXAB12345 001234102 1.234"));
  EXPECT_EQ(client.endpoint().hostPort(), QStringLiteral("127.0.0.1:%1").arg(controlador.serverPort()));
}

TEST_F(AplipackClientTest, WaitConnectedIsFalseForAClosedPort) {
  // Read before close(), since a server that is not listening reports port 0.
  const quint16 porta = controlador.serverPort();
  controlador.close();
  client.open(QStringLiteral("127.0.0.1"), porta);
  EXPECT_FALSE(client.waitConnected(600));
  EXPECT_FALSE(client.isActive());
}

TEST_F(AplipackClientTest, CloseFromAnotherThreadDropsTheConnection) {
  // The guarded pointer turns null if the socket is deleted during the wait, which the condition
  // below accepts as a dropped connection.
  QPointer<QTcpSocket> lado = conectar();
  ASSERT_TRUE(lado);
  std::thread([&] { client.close(); }).join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lado || lado->state() == QAbstractSocket::UnconnectedState; }, kLimiteMs));
  EXPECT_FALSE(client.isActive());
}

}  // namespace

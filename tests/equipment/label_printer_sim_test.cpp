#include "label_printer_sim/label_printer.h"
#include "qt_app.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int kLimiteMs = 20000;

TEST(LabelPrinterSim, StoresEveryLabelInItsOwnFileAndPrintsALine) {
  pa::test::qtApp();
  QTemporaryDir dir;
  QProcess sim;
  sim.start(QStringLiteral(LABEL_PRINTER_SIM), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--dir"), dir.filePath(QStringLiteral("etq"))});
  ASSERT_TRUE(sim.waitForStarted(kLimiteMs));
  ASSERT_TRUE(sim.waitForReadyRead(kLimiteMs));
  const QString primeira = QString::fromUtf8(sim.readLine()).trimmed();
  ASSERT_TRUE(primeira.startsWith(QLatin1String("LISTENING "))) << primeira.toStdString();
  const quint16 porta = static_cast<quint16>(primeira.mid(10).toUInt());

  const QByteArray etiquetas[] = {"^XA^FDum^XZ\r\n", QByteArray("^XA^FDdois\xe7^XZ\r\n")};
  for (const QByteArray& e : etiquetas) {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), porta);
    ASSERT_TRUE(s.waitForConnected(kLimiteMs));
    s.write(e);
    ASSERT_TRUE(s.waitForBytesWritten(kLimiteMs));
    s.disconnectFromHost();  // end of data: the printer stores the label and closes
    if (s.state() != QAbstractSocket::UnconnectedState) {
      ASSERT_TRUE(s.waitForDisconnected(kLimiteMs));
    }
  }
  QStringList linhas;
  while (linhas.size() < 2) {
    if (!sim.canReadLine()) {
      ASSERT_TRUE(sim.waitForReadyRead(kLimiteMs));
    }
    while (sim.canReadLine()) linhas << QString::fromUtf8(sim.readLine()).trimmed();
  }
  sim.terminate();
  ASSERT_TRUE(sim.waitForFinished(kLimiteMs));
  EXPECT_EQ(sim.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(sim.readAll()).contains(QLatin1String("DONE 2 labels")));
  // Each connection is stored on its own, so the two may be numbered in either order.
  QList<QByteArray> guardadas;
  for (int n = 0; n < 2; ++n) {
    const QStringList campos = linhas[n].split(QLatin1Char(' '));
    ASSERT_EQ(campos.size(), 5) << linhas[n].toStdString();
    EXPECT_EQ(campos[0], QStringLiteral("LABEL"));
    EXPECT_EQ(campos[4], dir.filePath(QStringLiteral("etq/etiqueta-%1.prn").arg(campos[1].toInt(), 6, 10, QLatin1Char('0'))));
    QFile f(campos[4]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    guardadas << f.readAll();
    EXPECT_EQ(QString::number(guardadas.last().size()), campos[2]);
  }
  std::sort(guardadas.begin(), guardadas.end());
  QList<QByteArray> enviadas{etiquetas[0], etiquetas[1]};
  std::sort(enviadas.begin(), enviadas.end());
  EXPECT_EQ(guardadas, enviadas);
}

// One label over a plain socket: connect, send, end the data, wait for the printer's close.
void imprimir(quint16 porta, const QByteArray& etiqueta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(porta);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::send(fd, etiqueta.constData(), static_cast<size_t>(etiqueta.size()), MSG_NOSIGNAL), etiqueta.size());
  ::shutdown(fd, SHUT_WR);
  char c;
  while (::recv(fd, &c, 1, 0) > 0) {
  }
  ::close(fd);
}

// A printer takes labels for a whole shift: the thread of each label is let go once it is done,
// or the process runs out of mappings after some 30 000 labels.
TEST(LabelPrinterSim, AShiftOfLabelsLeavesNoThreadBehind) {
  pa::equipment::ImpressoraVirtual impressora({});
  QString erro;
  ASSERT_TRUE(impressora.iniciar(&erro)) << erro.toStdString();
  imprimir(impressora.porta(), "^XA^FDprimeira^XZ");
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, kLimiteMs));
  constexpr int kEtiquetas = 300;
  for (int i = 0; i < kEtiquetas; ++i) imprimir(impressora.porta(), "^XA^FD" + QByteArray::number(i) + "^XZ");
  ASSERT_TRUE(impressora.aguardarEtiquetas(kEtiquetas + 1, kLimiteMs));
  // Only the last labels' threads may still wait to be joined.
  EXPECT_LT(impressora.atendentes(), 10u);
  impressora.parar();
  EXPECT_EQ(impressora.etiquetas().size(), static_cast<std::size_t>(kEtiquetas + 1));
}

}  // namespace

// The station simulators as the module meets them: the scale's strings on a pseudo-terminal and
// over TCP read by the scale object, and the reader's barcodes on a pseudo-terminal.
#include "common/scale_strings.h"
#include "io/serial_packet_port.h"
#include "peripherals/t_balanca.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace pa::test {
QCoreApplication& qtApp();
}

using namespace pa::equipment;
using pa::peripherals::TBalanca;

namespace {

// Turns the event loop until `cond` holds. Everything a condition here reads arrives as an event of
// this thread (the simulator's output, the port's packets, the socket's bytes), so the loop sleeps
// until the next one; a timer ends the wait at the limit.
bool girar(const std::function<bool()>& cond, int ms = 10000) {
  QDeadlineTimer fim(ms);
  QTimer limite;
  // A coarse timer may fire up to 5 percent early. The deadline would then not have passed yet,
  // and the loop would go back to sleep for another whole interval.
  limite.setTimerType(Qt::PreciseTimer);
  limite.start(ms);
  // The condition is tested before the deadline, so one that comes true with the last event still
  // counts as met.
  while (!cond()) {
    if (fim.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Positions count from 1 after the STX. In E012500 the flag is character 1 and the weight is
// characters 2 to 7, hence (2, 6); in "S  22.340kg" the weight with its blanks is characters 2 to
// 9, hence (2, 8).
TBalanca balanca(int pos, int tam) {
  TBalanca b;
  b.PosicaoCaracterEstabilizacao = 1;
  b.PosicaoInicioPeso = pos;
  b.TamanhoPeso = tam;
  b.CasasDecimaisPeso = 3;
  b.UtilizaEstabilizacaoBalanca = 1;
  return b;
}

TEST(ScaleStrings, Formats) {
  // 12.5 kg is written as 12500 thousandths, padded to six digits, after E for stable or O for in
  // motion. The literal is split after \x02 because the E would otherwise be read as one more hex
  // digit.
  EXPECT_EQ(scaleString(ScaleFormat::Stx, 12.5, true), QByteArray("\x02" "E012500\x03"));
  EXPECT_EQ(scaleString(ScaleFormat::Stx, 1.234, false), QByteArray("\x02" "O001234\x03"));
  // This format keeps the decimal point and pads the weight with blanks to eight characters, after
  // S for stable or M for in motion.
  EXPECT_EQ(scaleString(ScaleFormat::Continuo, 12.5, true), QByteArray("\x02S  12.500kg\r\n"));
  EXPECT_EQ(scaleString(ScaleFormat::Continuo, 0.75, false), QByteArray("\x02M   0.750kg\r\n"));
  EXPECT_FALSE(scaleFormatNamed(QStringLiteral("xyz")));
}

class StationSims : public ::testing::Test {
 protected:
  void SetUp() override { pa::test::qtApp(); }
  // TearDown runs even when a failed ASSERT leaves the test body early, so no simulator outlives
  // its test. Both calls return at once for a process that was never started.
  void TearDown() override {
    for (QProcess* p : {&sim, &sim2}) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
  // Returns the path from the simulator's "PTY <path>" line, or an empty string when another line
  // or none came in time, which the caller's comparison then reports. It must run before the port
  // is opened, so that the terminal has been announced.
  QString caminhoPty(QProcess& p) {
    girar([&] { return p.canReadLine(); });
    const QString linha = QString::fromUtf8(p.readLine()).trimmed();
    return linha.startsWith(QLatin1String("PTY ")) ? linha.section(QLatin1Char(' '), 1, 1) : QString();
  }
  QTemporaryDir dir;
  QProcess sim, sim2;
};

TEST_F(StationSims, SerialScaleInMotionThenStable) {
  const QString link = dir.filePath(QStringLiteral("balanca"));
  sim.start(QStringLiteral(BALANCA_SIM), {QStringLiteral("--pty-link"), link, QStringLiteral("--kg"), QStringLiteral("12.5"),
                                          QStringLiteral("--interval"), QStringLiteral("20"), QStringLiteral("--settle"),
                                          QStringLiteral("2")});
  ASSERT_EQ(caminhoPty(sim), link);
  TBalanca b = balanca(2, 6);
  b.CaracterPesoEstavel = QStringLiteral("E");
  bool estavel = false;
  pa::io::SerialPacketPort porta({[&](const QByteArray& pacote) {
    b.processarString(QString::fromLatin1(pacote));
    // Readings still flagged as in motion are passed over, and the wait ends at the first stable
    // one. The exact comparison holds because 12.5 has an exact binary form.
    if (b.StringProcessada() && b.PesoEstavel() && b.Peso() == 12.5) estavel = true;
  }, {}, {}});
  pa::io::SerialSettings s;
  s.portName = link;
  ASSERT_TRUE(porta.open(s, "\x02", "\x03"));
  EXPECT_TRUE(girar([&] { return estavel; }));
}

TEST_F(StationSims, NetworkScaleContinuousOutput) {
  sim.start(QStringLiteral(BALANCA_SIM), {QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--format"),
                                          QStringLiteral("continuo"), QStringLiteral("--kg"), QStringLiteral("22.34"),
                                          QStringLiteral("--interval"), QStringLiteral("20"), QStringLiteral("--settle"),
                                          QStringLiteral("0")});
  ASSERT_TRUE(girar([&] { return sim.canReadLine(); }));
  const QString linha = QString::fromUtf8(sim.readLine()).trimmed();
  ASSERT_TRUE(linha.startsWith(QLatin1String("LISTENING "))) << linha.toStdString();
  QTcpSocket c;
  c.connectToHost(QHostAddress::LocalHost, linha.section(QLatin1Char(' '), 1).toUShort());
  ASSERT_TRUE(c.waitForConnected(5000));
  TBalanca b = balanca(2, 8);
  b.CaracterPesoEstavel = QStringLiteral("S");
  // 2 is the code of the STX that begins each string. The 11 characters counted after it are the
  // flag, eight for the weight and the two of kg.
  b.CaracterInicioString = 2;
  b.TamanhoBuffer = 11;  // "S  22.340kg"
  bool lido = false;
  ASSERT_TRUE(girar([&] {
    // One read may bring several strings or part of one. The new bytes go in once, then calls with
    // an empty string take out what is already buffered until nothing complete is left.
    for (QString q = b.geraStringLeitura(QString::fromLatin1(c.readAll())); !q.isEmpty(); q = b.geraStringLeitura({})) {
      b.processarString(q);
      if (b.StringProcessada() && b.PesoEstavel() && b.Peso() == 22.34) lido = true;  // the field's own point
    }
    return lido;
  }));
}

TEST_F(StationSims, ReaderSendsBarcodesWithItsStopText) {
  const QString link = dir.filePath(QStringLiteral("leitor"));
  // The start delay gives the test 300 ms to open the port before the first barcode is sent.
  sim.start(QStringLiteral(LEITOR_SIM), {QStringLiteral("--pty-link"), link, QStringLiteral("--generate"), QStringLiteral("2"),
                                         QStringLiteral("--prelabels"), QStringLiteral("1000000001,1000000002"),
                                         QStringLiteral("--pieces"), QStringLiteral("2"), QStringLiteral("--start-delay"),
                                         QStringLiteral("300"), QStringLiteral("--interval"), QStringLiteral("50")});
  ASSERT_EQ(caminhoPty(sim), link);
  QList<QByteArray> codigos;
  pa::io::SerialPacketPort porta({[&](const QByteArray& pacote) { codigos << pacote; }, {}, {}});
  pa::io::SerialSettings s;
  s.portName = link;
  // A barcode has no start mark, only the carriage return at its end, so the first delimiter is
  // empty.
  ASSERT_TRUE(porta.open(s, {}, "\r"));
  ASSERT_TRUE(girar([&] { return codigos.size() >= 2; }));
  // The pre-label 1000000001 follows the first nine digits, and the whole code is 25 characters
  // without the carriage return. The second code is checked for that length only.
  EXPECT_EQ(codigos[0], QByteArray("0000012341000000001001" "02%"));
  EXPECT_EQ(codigos[1].size(), 25);
}

}  // namespace

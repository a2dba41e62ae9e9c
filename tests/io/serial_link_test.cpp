// Serial ports on real pseudo-terminals: packets between start and stop texts however the bytes
// arrive, availability, the settings file, and a device that goes away.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "io/serial_link.h"
#include "io/serial_packet_port.h"
#include "io/serial_settings.h"
#include "pty.h"
#include "qt_app.h"

using namespace pa::io;
using pa::test::Pty;

namespace {

bool girar(const std::function<bool()>& cond, int ms = 5000) {
  QDeadlineTimer fim(ms);
  while (!cond()) {
    if (fim.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

SerialSettings em(const Pty& pty) {
  SerialSettings s;
  s.portName = pty.caminho();
  s.baudRate = 9600;
  return s;
}

TEST(PacketBetween, StartAndStopTexts) {
  EXPECT_EQ(packetBetween("\x02" "E012500\x03", "\x02", "\x03"), QByteArray("E012500"));
  EXPECT_EQ(packetBetween("lixo\x02" "E012500\x03", "\x02", "\x03"), QByteArray("E012500"));
  EXPECT_EQ(packetBetween("0000012341000000001R1002%\r", "", "\r"), QByteArray("0000012341000000001R1002%"));
  EXPECT_EQ(packetBetween("sem inicio\r", "@", "\r"), QByteArray("sem inicio"));
}

class SerialTest : public ::testing::Test {
 protected:
  void SetUp() override { pa::test::qtApp(); }
};

// The same two barcodes, however the device's bytes are split, come out as the same two packets.
TEST_F(SerialTest, PacketsAreTheSameWhateverTheChunks) {
  const QByteArray fluxo = "0000012341000000001R1002%\r0000012341000000002R1002%\r";
  const std::vector<std::vector<int>> cortes = {{static_cast<int>(fluxo.size())}, {1}, {7, 20, 3, 40}};
  for (const auto& corte : cortes) {
    Pty pty;
    std::vector<QByteArray> pacotes;
    SerialPacketPort porta({[&](const QByteArray& p) { pacotes.push_back(p); }, {}, {}});
    ASSERT_TRUE(porta.open(em(pty), {}, "\r"));
    qsizetype pos = 0;
    for (std::size_t i = 0; pos < fluxo.size(); ++i) {
      const int n = corte[i % corte.size()];
      ASSERT_TRUE(pty.escrever(fluxo.mid(pos, n)));
      pos += n;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(girar([&] { return pacotes.size() == 2; }));
    EXPECT_EQ(pacotes[0], QByteArray("0000012341000000001R1002%"));
    EXPECT_EQ(pacotes[1], QByteArray("0000012341000000002R1002%"));
  }
}

// A device that streams without pause never goes quiet: after an unterminated burst, however long,
// the port finds its step again at the next start text, and the burst itself is no packet.
TEST_F(SerialTest, AnUnterminatedBurstIsDroppedUpToTheNextStart) {
  Pty pty;
  std::vector<QByteArray> pacotes;
  QStringList log;
  SerialPacketPort porta({[&](const QByteArray& p) { pacotes.push_back(p); }, {}, [&](const QString& t) { log << t; }});
  porta.setQuietMs(60000);  // never: nothing here may depend on the line going quiet
  ASSERT_TRUE(porta.open(em(pty), "\x02", "\x03"));
  const QByteArray fluxo = "\x02" + QByteArray(5000, 'x') + "\x02" "E012500\x03" "\x02" "E01" "\x02" "E012600\x03" +
                           QByteArray(300, 'y') + "\x02" "E012700\x03";
  ASSERT_TRUE(pty.escrever(fluxo));
  ASSERT_TRUE(girar([&] { return pacotes.size() >= 3; }));
  EXPECT_EQ(pacotes, (std::vector<QByteArray>{"E012500", "E012600", "E012700"}));
  EXPECT_FALSE(log.isEmpty());
}

// A scale string the line went silent in, before its stop text, is no packet: its field may be cut
// anywhere ("E0133" of "E013300"). Without a stop text the silence is what ends a packet.
TEST_F(SerialTest, WithAStopTextTheSilenceGivesNoPacket) {
  Pty pty;
  std::vector<QByteArray> pacotes;
  QStringList log;
  SerialPacketPort porta({[&](const QByteArray& p) { pacotes.push_back(p); }, {}, [&](const QString& t) { log << t; }});
  porta.setQuietMs(50);
  ASSERT_TRUE(porta.open(em(pty), "\x02", "\x03"));
  ASSERT_TRUE(pty.escrever("\x02" "E0133"));
  ASSERT_TRUE(girar([&] { return !log.isEmpty(); }));
  ASSERT_TRUE(pty.escrever("\x02" "E012500\x03"));
  ASSERT_TRUE(girar([&] { return !pacotes.empty(); }));
  EXPECT_EQ(pacotes, (std::vector<QByteArray>{"E012500"}));

  Pty semFim;
  std::vector<QByteArray> doSilencio;
  SerialPacketPort outra({[&](const QByteArray& p) { doSilencio.push_back(p); }, {}, {}});
  outra.setQuietMs(50);
  ASSERT_TRUE(outra.open(em(semFim), "\x02", {}));
  ASSERT_TRUE(semFim.escrever("\x02" "E012500"));
  ASSERT_TRUE(girar([&] { return !doSilencio.empty(); }));
  EXPECT_EQ(doSilencio, (std::vector<QByteArray>{"E012500"}));
}

TEST_F(SerialTest, ReaderLinkQueuesBarcodesAndReportsADeviceThatGoesAway) {
  auto pty = std::make_unique<Pty>();
  std::atomic<int> perdas{0};
  SerialLink link({}, {{}, [&](const QString&) { ++perdas; }});
  QTemporaryDir dir;
  link.setSettingsFile(dir.filePath("PORT.INI"));
  ASSERT_TRUE(link.open(em(*pty), {}, "\r"));
  ASSERT_TRUE(pty->escrever("123\r456\r"));
  // The list is the worker's until it is joined; the main thread only watches the count.
  std::vector<Received> recebidos;
  std::atomic<std::size_t> quantos{0};
  std::atomic<bool> parar{false};
  std::thread worker([&] {
    while (auto r = link.next([&] { return parar.load(); })) {
      recebidos.push_back(*r);
      ++quantos;
      if (r->kind == Received::Kind::LinkLost) break;
    }
  });
  ASSERT_TRUE(girar([&] { return perdas == 0 && quantos == 2; }));
  pty->fechar();  // unplugged
  const bool perdeu = girar([&] { return perdas == 1; });
  parar = true;
  link.wake();
  worker.join();
  ASSERT_TRUE(perdeu);
  ASSERT_EQ(recebidos.size(), 3u);
  EXPECT_EQ(recebidos[0].bytes, QByteArray("123"));
  EXPECT_EQ(recebidos[1].bytes, QByteArray("456"));
  EXPECT_EQ(recebidos[2].kind, Received::Kind::LinkLost);
}

TEST_F(SerialTest, AvailabilitySettingsFileAndProbe) {
  Pty pty;
  EXPECT_TRUE(PortaDisponivel(pty.caminho()));
  EXPECT_FALSE(PortaDisponivel(QStringLiteral("/dev/nao-existe-tty")));
  EXPECT_FALSE(PortaDisponivel(QString()));

  QTemporaryDir dir;
  const QString ini = dir.filePath("PORT.INI");
  {
    SerialPacketPort porta({});
    SerialSettings s = em(pty);
    s.baudRate = 19200;
    s.dataBits = QSerialPort::Data7;
    s.parity = QSerialPort::EvenParity;
    s.stopBits = QSerialPort::TwoStop;
    ASSERT_TRUE(porta.open(s, {}, "\r"));
    EXPECT_FALSE(PortaDisponivel(pty.caminho()));  // held by the open port
    porta.close(ini);
  }
  EXPECT_TRUE(PortaDisponivel(pty.caminho()));
  const auto lido = loadSerialSettings(ini);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->portName, pty.caminho());
  EXPECT_EQ(lido->baudRate, 19200);
  EXPECT_EQ(lido->dataBits, QSerialPort::Data7);
  EXPECT_EQ(lido->parity, QSerialPort::EvenParity);
  EXPECT_EQ(lido->stopBits, QSerialPort::TwoStop);
  EXPECT_FALSE(loadSerialSettings(dir.filePath("nada.ini")));

  // The probe returns the first data the device sends, or nothing.
  EXPECT_TRUE(TestarPortaSerial(pty.caminho(), em(pty)).isEmpty());
  ASSERT_TRUE(pty.escrever("\x02" "E012500\x03"));  // waits in the device until the probe reads it
  EXPECT_TRUE(TestarPortaSerial(pty.caminho(), em(pty)).startsWith("\x02"));
}

}  // namespace

// Station parameter texts to serial settings.
#include "peripherals/parametrizacao_periferico.h"

#include <gtest/gtest.h>

namespace pa::peripherals {
namespace {

// Case is ignored, for accented letters too, but the accent itself counts: "IMPAR" is unknown.
// Unknown or empty text falls back to space parity, while for flow control the fallback is none.
TEST(ParametrizacaoPeriferico, ParityAndFlowTexts) {
  const struct {
    const char* texto;
    TParidadePeriferico p;
  } paridades[] = {{"NENHUM", ppNenhum}, {"par", ppPar}, {"ímpar", ppImpar}, {"ÍMPAR", ppImpar},
                   {"Marca", ppMarca},   {"ESPAÇO", ppEspaco}, {"", ppEspaco}, {"IMPAR", ppEspaco}};
  for (const auto& c : paridades) EXPECT_EQ(paridadeDeTexto(QString::fromUtf8(c.texto)), c.p) << c.texto;
  EXPECT_EQ(controleFluxoDeTexto(QStringLiteral("hardware")), cfHardware);
  EXPECT_EQ(controleFluxoDeTexto(QStringLiteral("SOFTWARE")), cfSoftware);
  EXPECT_EQ(controleFluxoDeTexto(QString()), cfNenhum);
  EXPECT_EQ(controleFluxoDeTexto(QStringLiteral("XON")), cfNenhum);
}

// A new record has no parity, unlike a parity converted from an empty text, which gives space.
// Code that skips the conversion therefore gets a different setting.
TEST(ParametrizacaoPeriferico, NewRecordDefaults) {
  const TParametrizacaoPeriferico p;
  EXPECT_FALSE(p.Parametrizado);
  EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
  EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
  EXPECT_EQ(p.Paridade, ppNenhum);
  EXPECT_TRUE(p.PortaComunicacao.isEmpty());
}

// One record is reused throughout, with the checks changing a field or two at a time, so earlier
// values stay in force. Every stop-bit value in the table other than 1 and 1.5 gives two stop
// bits, 0 included.
TEST(ParametrizacaoPeriferico, StopBitsRatesAndDataBits) {
  TParametrizacaoPeriferico p;
  const struct {
    double parada;
    QSerialPort::StopBits bits;
  } paradas[] = {{1, QSerialPort::OneStop}, {1.5, QSerialPort::OneAndHalfStop}, {2, QSerialPort::TwoStop},
                 {0, QSerialPort::TwoStop}};
  for (const auto& c : paradas) {
    p.BitsParada = c.parada;
    EXPECT_EQ(configuracaoSerialBalanca(p).stopBits, c.bits) << c.parada;
  }
  p.BitsSegundos = 115200;
  p.BitsSegundosLeitor = 115200;
  EXPECT_EQ(configuracaoSerialBalanca(p).baudRate, 115200);
  // The accepted rates differ by device: 115200 is valid for the scale but not for the reader,
  // which does take 19200. A rejected value leaves the optional empty instead of choosing a
  // substitute.
  EXPECT_FALSE(configuracaoSerialLeitor(p).baudRate.has_value());  // the reader keeps its rate
  p.BitsSegundosLeitor = 19200;
  EXPECT_EQ(configuracaoSerialLeitor(p).baudRate, 19200);
  p.BitsSegundos = 9601;
  EXPECT_FALSE(configuracaoSerialBalanca(p).baudRate.has_value());
  p.BitsDados = 7;
  EXPECT_EQ(configuracaoSerialBalanca(p).dataBits, QSerialPort::Data7);
  p.BitsDados = 9;
  // Data bits follow the same rule as the rate: 7 is mapped, 9 yields no setting.
  EXPECT_FALSE(configuracaoSerialBalanca(p).dataBits.has_value());
  p.Paridade = ppImpar;
  p.ControleFluxo = cfSoftware;
  EXPECT_EQ(configuracaoSerialBalanca(p).parity, QSerialPort::OddParity);
  EXPECT_EQ(configuracaoSerialBalanca(p).flowControl, QSerialPort::SoftwareControl);
  p.ParidadeLeitor = ppEspaco;
  EXPECT_EQ(configuracaoSerialLeitor(p).parity, QSerialPort::SpaceParity);
}

TEST(ParametrizacaoPeriferico, PortNamesToDevices) {
  // COM ports count from 1 and ttyS devices from 0, so COM12 becomes ttyS11. The prefix matches in
  // either case.
  EXPECT_EQ(io::serialDevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(io::serialDevicePath(QStringLiteral("com12")), QStringLiteral("/dev/ttyS11"));
  // A full path passes unchanged, while a bare device name gets "/dev/" in front.
  EXPECT_EQ(io::serialDevicePath(QStringLiteral("/dev/pts/7")), QStringLiteral("/dev/pts/7"));
  EXPECT_EQ(io::serialDevicePath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(textoDoCaracter(2), QByteArray("\x02"));
  // Code 0 means no character and gives empty text, not a NUL byte.
  EXPECT_TRUE(textoDoCaracter(0).isEmpty());
}

}  // namespace
}  // namespace pa::peripherals

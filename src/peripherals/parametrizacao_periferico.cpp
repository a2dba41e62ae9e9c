/*
 * Turns the station's flat peripheral parameters into serial port settings. The scale and the
 * reader each have their own table of accepted rates, and both pass their fields to one shared
 * builder, which keeps a default-constructed setting wherever it refuses a value. Column text is
 * mapped to enumerations separately, and two small helpers give the temporary folder and a
 * packet's start or stop byte.
 */
#include "peripherals/parametrizacao_periferico.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <array>

namespace pa::peripherals {

TParidadePeriferico paridadeDeTexto(const QString& texto) {
  const QString t = texto.toUpper();
  if (t == QLatin1String("NENHUM")) return ppNenhum;
  if (t == QLatin1String("PAR")) return ppPar;
  // The accented letter needs a UTF-16 literal: QLatin1String would read its UTF-8 bytes as two
  // characters and never match.
  if (t == QStringLiteral("ÍMPAR")) return ppImpar;
  if (t == QLatin1String("MARCA")) return ppMarca;
  return ppEspaco;
}

TControleFluxo controleFluxoDeTexto(const QString& texto) {
  const QString t = texto.toUpper();
  if (t == QLatin1String("HARDWARE")) return cfHardware;
  if (t == QLatin1String("SOFTWARE")) return cfSoftware;
  return cfNenhum;
}

// Only exact table entries pass, so a rate such as 9601 is refused rather than rounded to a
// neighbour.
bool taxaAceitaBalanca(int bps) {
  static constexpr std::array<int, 15> taxas{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                             19200, 38400, 56000, 57600, 115200, 128000, 256000};
  return std::find(taxas.begin(), taxas.end(), bps) != taxas.end();
}

// Narrower than the scale's table: 115200 passes there but is refused here.
bool taxaAceitaLeitor(int bps) {
  static constexpr std::array<int, 6> taxas{2400, 4800, 9600, 14400, 19200, 38400};
  return std::find(taxas.begin(), taxas.end(), bps) != taxas.end();
}

namespace {
io::SerialSettings configuracao(const QString& porta, int bps, bool taxaAceita, int bits, double parada,
                                TParidadePeriferico paridade, TControleFluxo fluxo) {
  io::SerialSettings s;
  s.portName = porta;
  if (taxaAceita) s.baudRate = bps;
  // The enumerators of DataBits equal their bit counts, so the range test is what makes the cast
  // valid. An unset count of 0 falls outside it and leaves dataBits alone.
  if (bits >= 5 && bits <= 8) s.dataBits = static_cast<QSerialPort::DataBits>(bits);
  // Exact comparison works because 1.0 and 1.5 have exact binary forms. An unset 0 ends up as two
  // stop bits.
  s.stopBits = parada == 1.0 ? QSerialPort::OneStop : parada == 1.5 ? QSerialPort::OneAndHalfStop : QSerialPort::TwoStop;
  switch (paridade) {
    case ppNenhum: s.parity = QSerialPort::NoParity; break;
    case ppPar: s.parity = QSerialPort::EvenParity; break;
    case ppImpar: s.parity = QSerialPort::OddParity; break;
    case ppMarca: s.parity = QSerialPort::MarkParity; break;
    default: s.parity = QSerialPort::SpaceParity; break;
  }
  switch (fluxo) {
    case cfHardware: s.flowControl = QSerialPort::HardwareControl; break;
    case cfSoftware: s.flowControl = QSerialPort::SoftwareControl; break;
    default: s.flowControl = QSerialPort::NoFlowControl; break;
  }
  return s;
}
}  // namespace

io::SerialSettings configuracaoSerialBalanca(const TParametrizacaoPeriferico& p) {
  return configuracao(p.PortaComunicacao, p.BitsSegundos, taxaAceitaBalanca(p.BitsSegundos), p.BitsDados,
                      p.BitsParada, p.Paridade, p.ControleFluxo);
}

io::SerialSettings configuracaoSerialLeitor(const TParametrizacaoPeriferico& p) {
  return configuracao(p.PortaComunicacaoLeitor, p.BitsSegundosLeitor, taxaAceitaLeitor(p.BitsSegundosLeitor),
                      p.BitsDadosLeitor, p.BitsParadaLeitor, p.ParidadeLeitor, p.ControleFluxoLeitor);
}

QString PastaTemporaria() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  if (base.isEmpty()) base = QStringLiteral("/tmp");
  const QString pasta = QDir(base).filePath(QStringLiteral("BRENVOLL")) + QLatin1Char('/');
  // mkpath also succeeds when the folder already exists, so repeated calls do no harm.
  QDir().mkpath(pasta);
  return pasta;
}

QByteArray textoDoCaracter(int codigo) {
  if (codigo <= 0 || codigo > 255) return {};
  // Codes above 127 keep their bit pattern in the cast: 200 becomes the single byte 0xC8.
  return QByteArray(1, static_cast<char>(codigo));
}

}  // namespace pa::peripherals

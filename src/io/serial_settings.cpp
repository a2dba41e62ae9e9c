/*
 * Translates configured port names to device paths, carries serial settings between a
 * SerialSettings, a QSerialPort and an INI file, and tries ports out. Names reach a port through
 * serialDevicePath() both when settings are applied and when a port is probed, so the same
 * spellings work in each case. Saving and loading share the ComPort group and its keys, with enum
 * settings kept as integers that are checked on the way back. The probes use a port object local
 * to the call, so none stays open afterwards.
 */
#include "io/serial_settings.h"

#include <QRegularExpression>
#include <QSettings>

namespace pa::io {

QString serialDevicePath(const QString& portName) {
  const QString nome = portName.trimmed();
  // One to three digits and nothing after them: "com3" gives 3 and so /dev/ttyS2, while "COM0" and
  // "COM1234" fall through to /dev/COM0 and /dev/COM1234.
  static const QRegularExpression com(QStringLiteral("^COM(\\d{1,3})$"), QRegularExpression::CaseInsensitiveOption);
  if (const auto m = com.match(nome); m.hasMatch()) {
    const int n = m.captured(1).toInt();
    if (n >= 1) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
  }
  if (nome.contains(QLatin1Char('/'))) return nome;
  // Without this an empty name would turn into the directory "/dev/".
  if (nome.isEmpty()) return nome;
  return QStringLiteral("/dev/") + nome;
}

void applySerialSettings(QSerialPort& port, const SerialSettings& s) {
  port.setPortName(serialDevicePath(s.portName));
  if (s.baudRate) port.setBaudRate(*s.baudRate);
  if (s.dataBits) port.setDataBits(*s.dataBits);
  // These three are not optional, so they overwrite whatever the port had, if need be with the
  // defaults of SerialSettings.
  port.setStopBits(s.stopBits);
  port.setParity(s.parity);
  port.setFlowControl(s.flowControl);
}

bool saveSerialSettings(const QSerialPort& port, const QString& file) {
  QSettings ini(file, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("ComPort"));
  // QSerialPort names a device under /dev by its short name; the file keeps the whole path.
  QString nome = port.portName();
  if (!nome.isEmpty() && !nome.startsWith(QLatin1Char('/'))) nome = QStringLiteral("/dev/") + nome;
  ini.setValue(QStringLiteral("Port"), nome);
  ini.setValue(QStringLiteral("BaudRate"), port.baudRate());
  ini.setValue(QStringLiteral("DataBits"), int(port.dataBits()));
  ini.setValue(QStringLiteral("StopBits"), int(port.stopBits()));
  ini.setValue(QStringLiteral("Parity"), int(port.parity()));
  ini.setValue(QStringLiteral("FlowControl"), int(port.flowControl()));
  ini.endGroup();
  // QSettings may put off writing; syncing here lets status() tell whether the file was really
  // written.
  ini.sync();
  return ini.status() == QSettings::NoError;
}

std::optional<SerialSettings> loadSerialSettings(const QString& file) {
  QSettings ini(file, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) return std::nullopt;
  ini.beginGroup(QStringLiteral("ComPort"));
  // QSettings does not treat a missing file as an error, so it is the absent Port key that reveals
  // there is nothing stored.
  if (!ini.contains(QStringLiteral("Port"))) return std::nullopt;
  SerialSettings s;
  s.portName = ini.value(QStringLiteral("Port")).toString();
  bool ok = false;
  const int baud = ini.value(QStringLiteral("BaudRate")).toInt(&ok);
  // A missing, non-numeric, zero or negative rate leaves baudRate unset, and applySerialSettings()
  // then keeps the port's own.
  if (ok && baud > 0) s.baudRate = baud;
  const int bits = ini.value(QStringLiteral("DataBits")).toInt(&ok);
  if (ok && bits >= 5 && bits <= 8) s.dataBits = static_cast<QSerialPort::DataBits>(bits);
  // The numbers are Qt's enum values, not counts: 2 is two stop bits, 3 is one and a half.
  // Anything else, including text that converts to 0, falls back to one.
  switch (ini.value(QStringLiteral("StopBits"), 1).toInt()) {
    case QSerialPort::OneAndHalfStop: s.stopBits = QSerialPort::OneAndHalfStop; break;
    case QSerialPort::TwoStop: s.stopBits = QSerialPort::TwoStop; break;
    default: s.stopBits = QSerialPort::OneStop; break;
  }
  // Qt has no parity numbered 1, so a stored 1 ends as no parity; 2 is even and 3 is odd.
  switch (ini.value(QStringLiteral("Parity"), 0).toInt()) {
    case QSerialPort::EvenParity: s.parity = QSerialPort::EvenParity; break;
    case QSerialPort::OddParity: s.parity = QSerialPort::OddParity; break;
    case QSerialPort::SpaceParity: s.parity = QSerialPort::SpaceParity; break;
    case QSerialPort::MarkParity: s.parity = QSerialPort::MarkParity; break;
    default: s.parity = QSerialPort::NoParity; break;
  }
  switch (ini.value(QStringLiteral("FlowControl"), 0).toInt()) {
    case QSerialPort::HardwareControl: s.flowControl = QSerialPort::HardwareControl; break;
    case QSerialPort::SoftwareControl: s.flowControl = QSerialPort::SoftwareControl; break;
    default: s.flowControl = QSerialPort::NoFlowControl; break;
  }
  return s;
}

bool PortaDisponivel(const QString& portName) {
  if (portName.trimmed().isEmpty()) return false;
  QSerialPort porta;
  porta.setPortName(serialDevicePath(portName));
  // QSerialPort opens exclusively (lock file and TIOCEXCL): a port another program holds fails.
  const bool aberta = porta.open(QIODevice::ReadWrite);
  if (aberta) porta.close();
  return aberta;
}

QByteArray TestarPortaSerial(const QString& portName, const SerialSettings& s) {
  QSerialPort porta;
  SerialSettings comNome = s;
  // The name given as argument replaces the one in the settings, which is ignored.
  comNome.portName = portName;
  applySerialSettings(porta, comNome);
  if (!porta.open(QIODevice::ReadWrite)) return {};
  for (int i = 0; i < 31; ++i) {
    porta.waitForReadyRead(4);
    // The first bytes are returned as read, at most 1024 and without framing, so they may be only
    // the beginning of what the device is sending.
    const QByteArray dados = porta.read(1024);
    if (!dados.isEmpty()) return dados;
  }
  return {};
}

}  // namespace pa::io

#pragma once

#include <QSerialPort>
#include <QString>
#include <optional>

namespace pa::io {

// What a serial port is opened with. A setting left empty keeps what the port already has
// (a new port starts at 9600 baud, 8 data bits, one stop bit, no parity, no flow control).
struct SerialSettings {
  QString portName;  // as configured ("COM3", "ttyUSB0", "/dev/pts/4"); see serialDevicePath()
  std::optional<qint32> baudRate;
  std::optional<QSerialPort::DataBits> dataBits;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
};

// The device a configured port name stands for. The stations' parameters name ports the way the
// plant's older workstations did: "COMn" (any case) is the n-th on-board serial port, which Linux
// calls /dev/ttyS(n-1); a name with a "/" is a device path and is taken as it is; any other name
// ("ttyUSB0", "ttyACM1") is a device under /dev.
QString serialDevicePath(const QString& portName);

// Applies `s` to `port` (without opening it).
void applySerialSettings(QSerialPort& port, const SerialSettings& s);

// "PORT.INI": the settings of a port in INI form, read back by loadSerialSettings. Errors are
// reported by the return value, never thrown.
bool saveSerialSettings(const QSerialPort& port, const QString& file);
std::optional<SerialSettings> loadSerialSettings(const QString& file);

// True when the device can be opened for reading and writing by this process alone (an exclusive
// open; a port another program holds is not available). The device is closed again at once.
bool PortaDisponivel(const QString& portName);

// Opens `portName` with `s` on a port of its own and returns the first data it sends within about
// 124 ms (31 waits of 4 ms, each ending at once when data comes), or nothing. A port that cannot
// be opened gives nothing.
QByteArray TestarPortaSerial(const QString& portName, const SerialSettings& s);

}  // namespace pa::io

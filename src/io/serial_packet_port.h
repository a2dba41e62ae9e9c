#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "io/framer.h"
#include "io/serial_settings.h"

class QSerialPort;

namespace pa::io {

// The packet between a start text and a stop text, the way a station's reader and scale frame
// what they send: `frame` is what the framer cut (ending in `stop` when it has one); the result is
// what follows the last `start` in it (all of it when `start` is empty or absent), without `stop`.
QByteArray packetBetween(QByteArrayView frame, QByteArrayView start, QByteArrayView stop);

// Where a packet ends for the framer: just after the stop text; with no stop text a packet is
// whatever arrived before the line went quiet. With a start text, a packet also ends where the
// next start text begins, and bytes that reach `cap` without either end are cut there: a device
// that streams without pause never gives the quiet an unterminated packet would wait for, so the
// port finds its step again at the next start text instead of going deaf.
FrameEnd packetFrameEnd(QByteArray start, QByteArray stop, qsizetype cap);

// A serial port cut into packets by a start and a stop text. With a stop text, what ends without it
// (an unterminated burst before the next start, a string the line went silent in) is not a
// packet: it is dropped and logged. Lives on the user-interface thread; every member runs there. A device that
// goes away (an unplugged adapter, a closed pseudo-terminal) is reported once through `lost`; the
// port is then closed.
class SerialPacketPort : public QObject {
  Q_OBJECT
 public:
  struct Events {
    std::function<void(const QByteArray&)> packet;  // one packet, start and stop texts removed
    std::function<void(const QString&)> lost;
    std::function<void(const QString&)> log;
  };
  SerialPacketPort(Events events, QObject* parent = nullptr);
  ~SerialPacketPort() override;

  // Applies `s`, opens the device and clears both buffers. On failure `error` says why.
  bool open(const SerialSettings& s, QByteArray start, QByteArray stop, QString* error = nullptr);
  // Closes an open port: stores its settings in `settingsFile` first (when not empty; a failure
  // to store is logged and the port still closes), clears both buffers. A closed port is left alone.
  void close(const QString& settingsFile = {});
  bool isOpen() const;
  void clearBuffers();
  QSerialPort& port() { return *port_; }

  // Tunables; the defaults suit barcodes and scale strings (tens of bytes).
  void setQuietMs(int ms) { quiet_.setInterval(ms); }
  // After the device went away, try to open it again this often with the same settings until it
  // is back (0, the default: never). An unplugged adapter comes back under its own name.
  // `restored` is told each time the device is back and the port open again.
  void setReopenMs(int ms, std::function<void()> restored) {
    reopenMs_ = ms;
    restored_ = std::move(restored);
  }
  static constexpr qsizetype kMaxPacket = 256;

 private:
  void read();
  void deliver(const QByteArray& frame);
  void reopen();

  Events events_;
  QSerialPort* port_;
  QByteArray start_, stop_;
  std::unique_ptr<Framer> framer_;
  QTimer quiet_;
  QTimer reopen_;
  int reopenMs_ = 0;
  std::function<void()> restored_;
  bool lostReported_ = false;
};

}  // namespace pa::io

#pragma once

#include <QString>
#include <atomic>
#include <deque>

#include "io/conveyor_link.h"
#include "io/serial_packet_port.h"

namespace pa::io {

// A station's barcode reader as a conveyor link: each packet between the reader's start and stop
// texts is one message, in arrival order. Nothing is ever sent to a reader. A device that goes
// away ends the link as a dropped connection does.
class SerialLink : public ConveyorLink {
  Q_OBJECT
 public:
  SerialLink(LinkSettings settings, Observer observer, QObject* parent = nullptr);
  ~SerialLink() override;

  // Own thread. See SerialPacketPort::open.
  bool open(const SerialSettings& s, const QByteArray& start, const QByteArray& stop, QString* error = nullptr);
  // Own thread: the settings of an open port go to this file when the link closes.
  void setSettingsFile(const QString& file) { settingsFile_ = file; }

  void close() override;
  void answer(quint64 connection, const QByteArray& bytes) override;
  // Any thread: throws away what the device has sent and not yet been read.
  void clearBuffers();

  bool isOpen() const { return port_->isOpen(); }  // own thread
  // Any thread: how many packets have come in so far. The n-th message next() hands over is the
  // n-th packet, so a reader can tell which messages arrived between two of its own moments.
  quint64 arrived() const { return arrived_.load(); }

 private:
  void resume() override;
  void hand(Received r);

  SerialPacketPort* port_;
  QString settingsFile_;
  std::deque<Received> held_;  // refused by a full queue, offered again when it has room
  std::atomic<quint64> arrived_{0};
};

}  // namespace pa::io

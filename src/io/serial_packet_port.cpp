/*
 * Turns what a serial device sends into packets: read() feeds a framer, skips frames cut short,
 * and deliver() strips the start and stop texts before the packet callback runs. A packet that no
 * text ends waits for the quiet timer. Start, stop and cap together shape the framer, built in
 * open() and again in clearBuffers(); until open() has run there is none, and incoming bytes are
 * thrown away. An error that means the device is gone closes the port, reports the loss once and,
 * when an interval is set, starts the retries in reopen().
 */
#include "io/serial_packet_port.h"

#include <QSerialPort>

namespace pa::io {

QByteArray packetBetween(QByteArrayView frame, QByteArrayView start, QByteArrayView stop) {
  QByteArrayView v = frame;
  if (!stop.isEmpty() && v.endsWith(stop)) v.chop(stop.size());
  if (!start.isEmpty()) {
    // Taking the last start drops noise and unfinished text ahead of it: with start "<" and stop
    // ">", the frame "12<34<56>" loses its stop, the last "<" is at 5, and "56" remains.
    const qsizetype at = v.lastIndexOf(start);
    if (at >= 0) v = v.sliced(at + start.size());
  }
  return v.toByteArray();
}

FrameEnd packetFrameEnd(QByteArray start, QByteArray stop, qsizetype cap) {
  return [start = std::move(start), stop = std::move(stop), cap](QByteArrayView pending) -> qsizetype {
    const qsizetype atStop = stop.isEmpty() ? -1 : pending.indexOf(stop);
    const qsizetype end = atStop < 0 ? 0 : atStop + stop.size();
    if (start.isEmpty()) return end;
    // Searching from 1 skips the packet's own start at 0. For "<12<34>" the stop gives an end of 7
    // but the next start is at 3, so the unfinished "<12" is cut off as a frame of its own.
    const qsizetype nextStart = pending.indexOf(start, 1);
    if (nextStart > 0 && (end == 0 || nextStart < end)) return nextStart;
    if (end == 0 && pending.size() >= cap) return cap;
    return end;
  };
}

SerialPacketPort::SerialPacketPort(Events events, QObject* parent)
    : QObject(parent), events_(std::move(events)), port_(new QSerialPort(this)) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(200);
  connect(port_, &QSerialPort::readyRead, this, &SerialPacketPort::read);
  connect(&quiet_, &QTimer::timeout, this, [this] {
    if (!framer_) return;
    auto q = framer_->quiet();
    if (!q) return;
    // With a stop text, what the silence leaves has none: a string cut short, never a packet.
    if (!stop_.isEmpty()) {
      if (events_.log)
        events_.log(QStringLiteral("%1 bytes sem fim de pacote descartados no silêncio").arg(q->bytes.size()));
      return;
    }
    deliver(q->bytes);
  });
  connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // An error raised while the port is closed, as by a failed open, is no new loss: open()
    // returns the failure and reopen() arms its own next try.
    if (e == QSerialPort::NoError || !port_->isOpen()) return;
    if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::PermissionError) return;
    // A device that went away (an unplugged adapter, a closed pseudo-terminal) is a resource error,
    // which the port often describes only as "Unknown error".
    const QString motivo = e == QSerialPort::ResourceError
                               ? QStringLiteral("dispositivo desconectado (%1)").arg(port_->errorString())
                               : port_->errorString();
    // The reason was built before this because QIODevice::close() clears the error text.
    port_->close();
    quiet_.stop();
    if (!lostReported_) {
      lostReported_ = true;
      if (events_.lost) events_.lost(motivo);
    }
    if (reopenMs_ > 0) reopen_.start(reopenMs_);
  });
  reopen_.setSingleShot(true);
  connect(&reopen_, &QTimer::timeout, this, &SerialPacketPort::reopen);
}

// The port object still has the name and settings from open(), so only the opening is repeated.
// The timer is single shot, so a failed try must arm it again.
void SerialPacketPort::reopen() {
  if (port_->isOpen()) return;
  if (!port_->open(QIODevice::ReadWrite)) {
    reopen_.start(reopenMs_);
    return;
  }
  // Whatever was pending when the device went away is no part of what it sends now.
  clearBuffers();
  lostReported_ = false;
  if (restored_) restored_();
}

SerialPacketPort::~SerialPacketPort() = default;

bool SerialPacketPort::open(const SerialSettings& s, QByteArray start, QByteArray stop, QString* error) {
  // Everything left from an earlier opening goes first: a quiet timer or retry still running would
  // otherwise act on the new settings and framer.
  if (port_->isOpen()) port_->close();
  quiet_.stop();
  reopen_.stop();
  applySerialSettings(*port_, s);
  start_ = std::move(start);
  stop_ = std::move(stop);
  framer_ = std::make_unique<Framer>(packetFrameEnd(start_, stop_, kMaxPacket), kMaxPacket);
  lostReported_ = false;
  if (!port_->open(QIODevice::ReadWrite)) {
    if (error) *error = port_->errorString();
    return false;
  }
  port_->clear(QSerialPort::AllDirections);
  return true;
}

void SerialPacketPort::close(const QString& settingsFile) {
  // Comes before the isOpen() check because a lost port is already closed while its retry is still
  // pending; returning first would let the port open again after a close.
  reopen_.stop();
  if (!port_->isOpen()) return;
  if (!settingsFile.isEmpty() && !saveSerialSettings(*port_, settingsFile) && events_.log)
    events_.log(QStringLiteral("Não foi possível gravar as configurações da porta em ") + settingsFile);
  port_->clear(QSerialPort::AllDirections);
  port_->close();
  quiet_.stop();
}

bool SerialPacketPort::isOpen() const { return port_->isOpen(); }

void SerialPacketPort::clearBuffers() {
  if (!port_->isOpen()) return;
  port_->clear(QSerialPort::AllDirections);
  port_->readAll();
  // The start of a packet already framed goes too: with the rest that follows it would be a packet
  // sent partly before the clear.
  framer_ = std::make_unique<Framer>(packetFrameEnd(start_, stop_, kMaxPacket), kMaxPacket);
  quiet_.stop();
}

void SerialPacketPort::read() {
  if (!framer_) {
    port_->readAll();
    return;
  }
  for (Frame& f : framer_->feed(port_->readAll())) {
    if (f.truncated && events_.log)
      events_.log(QStringLiteral("Pacote serial acima de %1 bytes cortado").arg(kMaxPacket));
    // With both texts set, a frame lacking the stop was cut by the next start or by the size
    // limit, so it is no packet.
    if (!start_.isEmpty() && !stop_.isEmpty() && !f.bytes.endsWith(stop_)) {
      if (events_.log)
        events_.log(QStringLiteral("%1 bytes sem fim de pacote descartados até o próximo início").arg(f.bytes.size()));
      continue;
    }
    deliver(f.bytes);
  }
  // Starting a running timer begins its interval again, so the silence counts from the latest
  // bytes, and only while a frame is unfinished.
  if (framer_->pending())
    quiet_.start();
  else
    quiet_.stop();
}

void SerialPacketPort::deliver(const QByteArray& frame) {
  if (events_.packet) events_.packet(packetBetween(frame, start_, stop_));
}

}  // namespace pa::io

/*
 * Feeds packets from a SerialPacketPort, already whole, to the queue the worker reads. Packets and
 * the loss of the port both pass through held_ and resume(), which keeps them in order.
 */
#include "io/serial_link.h"

#include "io/own_thread.h"

namespace pa::io {

SerialLink::SerialLink(LinkSettings settings, Observer observer, QObject* parent)
    : ConveyorLink([](QByteArrayView) -> qsizetype { return 0; }, settings, std::move(observer), parent) {
  port_ = new SerialPacketPort(
      {[this](const QByteArray& packet) {
         Received r;
         r.bytes = packet;
         r.connection = 1;
         hand(std::move(r));
       },
       [this](const QString& reason) {
         log(QStringLiteral("Porta serial perdida: ") + reason);
         // Queued behind the held packets: queue_ accepts a link end even when full, so pushing it
         // directly would let it overtake them.
         held_.push_back({});
         held_.back().kind = Received::Kind::LinkLost;
         held_.back().reason = reason;
         resume();
         if (observer_.lost) observer_.lost(reason);
       },
       [this](const QString& text) { log(text); }},
      this);
}

SerialLink::~SerialLink() = default;

bool SerialLink::open(const SerialSettings& s, const QByteArray& start, const QByteArray& stop, QString* error) {
  // Drops packets still held from an earlier opening; those already in queue_ stay there.
  held_.clear();
  return port_->open(s, start, stop, error);
}

void SerialLink::close() {
  runOnOwnThread(this, [this] { port_->close(settingsFile_); });
}

void SerialLink::answer(quint64, const QByteArray&) {}

void SerialLink::clearBuffers() {
  runOnOwnThread(this, [this] { port_->clearBuffers(); });
}

void SerialLink::hand(Received r) {
  ++arrived_;
  held_.push_back(std::move(r));
  resume();
}

void SerialLink::resume() {
  // A serial line cannot be slowed down: what the queue refuses waits here, in order, and is
  // offered again as soon as the worker takes a message.
  while (!held_.empty()) {
    // Passed as a copy, because a refused packet must still be at the front of held_ for the next
    // try.
    if (!queue_.push(held_.front())) return;
    held_.pop_front();
  }
}

}  // namespace pa::io

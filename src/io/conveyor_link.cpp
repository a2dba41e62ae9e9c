#include "io/conveyor_link.h"

#include "io/own_thread.h"

namespace pa::io {

ConveyorLink::ConveyorLink(FrameEnd end, LinkSettings settings, Observer observer, QObject* parent)
    : QObject(parent),
      end_(std::move(end)),
      settings_(settings),
      observer_(std::move(observer)),
      queue_(settings.queueCapacity) {
  // Called on the worker's thread; the sockets live here, so reading goes on here. A call queued
  // to a link that is gone by then is dropped with it.
  queue_.onSpace([this] {
    postToThread(this, [this] { resume(); });
  });
}

ConveyorLink::~ConveyorLink() = default;

void ConveyorLink::setUp(Reception& r) {
  r.quiet.setSingleShot(true);
  r.quiet.setInterval(settings_.quietMs);
  connect(&r.quiet, &QTimer::timeout, this, [this, &r] {
    const bool descartando = r.framer.discarding();
    if (auto q = r.framer.quiet()) {
      hold(r, std::move(*q), true);
      flush(r);
    }
    // What follows is read as messages again.
    if (descartando) log(QStringLiteral("Fim do descarte após silêncio (%1)").arg(summary(r.framer.counters())));
  });
}

void ConveyorLink::receive(Reception& r, QByteArrayView chunk) {
  for (Frame& q : r.framer.feed(chunk)) {
    if (q.truncated)
      log(QStringLiteral("Mensagem acima de %1 bytes cortada (%2)")
              .arg(settings_.maxMessageSize)
              .arg(summary(r.framer.counters())));
    hold(r, std::move(q), false);
  }
  flush(r);
  // Quiet means no byte for the whole interval: every chunk starts it again.
  if (r.framer.pending())
    r.quiet.start();
  else
    r.quiet.stop();
}

void ConveyorLink::finish(Reception& r) {
  r.quiet.stop();
  if (auto q = r.framer.quiet()) hold(r, std::move(*q), true);
  flush(r);
}

void ConveyorLink::hold(Reception& r, Frame frame, bool atSilence) {
  Received m;
  m.bytes = std::move(frame.bytes);
  m.connection = r.id;
  m.truncated = frame.truncated;
  m.atSilence = atSilence;
  m.arrival = settings_.now();
  // Counted now, as it comes off the wire: the worker may still be busy with an older one.
  m.place = {++*r.arrivals, r.arrivals};
  r.held.push_back(std::move(m));
}

bool ConveyorLink::flush(Reception& r) {
  while (!r.held.empty()) {
    if (!queue_.push(r.held.front())) return false;
    r.held.pop_front();
  }
  return true;
}

void ConveyorLink::deliverLoss(const QString& reason) {
  Received r;
  r.kind = Received::Kind::LinkLost;
  r.reason = reason;
  queue_.push(std::move(r));
  if (observer_.lost) observer_.lost(reason);
}

void ConveyorLink::log(const QString& text) const {
  if (observer_.log) observer_.log(text);
}

QString ConveyorLink::summary(const FramerCounters& c) {
  return QStringLiteral("bytes %1, mensagens %2, cortadas %3, bytes descartados %4")
      .arg(c.bytes)
      .arg(c.frames)
      .arg(c.truncated)
      .arg(c.discarded);
}

}  // namespace pa::io

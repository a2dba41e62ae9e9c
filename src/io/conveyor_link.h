#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "io/framer.h"
#include "io/message_queue.h"

namespace pa::io {

// Tunables of a conveyor link, from the module's settings file.
struct LinkSettings {
  // A message that stays incomplete this long is taken as it stands. Long enough for the rest of
  // a message to come after two lost segments at Linux's smallest retransmission time-out
  // (200 ms, then 400 ms), and well inside the answer deadline.
  int quietMs = 1000;
  qsizetype maxMessageSize = 512;    // longer messages are cut (a reading is about 31 bytes)
  std::size_t queueCapacity = 1024;  // messages waiting for the worker before reading pauses
  // How long after its arrival a message may still be answered. A controller gives up on a box
  // after its own time-out and sends the next; an answer later than that would reach it while it
  // waits for another box. Kept below the controllers' time-out (3 s for the line's controllers).
  int answerDeadlineMs = 2000;
  // The clock that stamps arrivals and judges the deadline; the steady clock unless set.
  std::function<std::chrono::steady_clock::time_point()> clock;

  std::chrono::steady_clock::time_point now() const { return clock ? clock() : std::chrono::steady_clock::now(); }
};

// What the worker needs from the equipment link of its line, whatever the equipment: the next
// message in arrival order, and a way to answer the connection a message came on. The object
// lives on the user-interface thread, where its sockets run; the members marked "any thread" are
// the only ones another thread may call.
class ConveyorLink : public QObject {
  Q_OBJECT
 public:
  // Where the link reports, on its own thread: log lines, and the end of a link that dropped by
  // itself (not one closed through close()).
  struct Observer {
    std::function<void(const QString&)> log;
    std::function<void(const QString&)> lost;
  };

  ConveyorLink(FrameEnd end, LinkSettings settings, Observer observer, QObject* parent);
  ~ConveyorLink() override;

  // -- any thread
  // Closes the link; a close asked for is not a drop. Off the link's thread it is queued there.
  virtual void close() = 0;
  // Writes `bytes` unchanged to connection `connection`, if it is still there. Never blocks.
  virtual void answer(quint64 connection, const QByteArray& bytes) = 0;
  // Blocks until a message or the link's end arrives, or `stop` is true (then nothing).
  std::optional<Received> next(const std::function<bool()>& stop) { return queue_.take(stop); }
  // Call after setting a stop flag, so a waiting next() re-tests it.
  void wake() { queue_.wake(); }
  // Messages waiting for the worker; for diagnostics and tests.
  std::size_t waiting() const { return queue_.size(); }

 protected:
  // The receive side of one connection: its framer, its quiet timer, and the messages it holds
  // back while the worker's queue is full. While it holds any back it reads nothing more, so the
  // bytes wait in the socket and TCP slows the peer down.
  struct Reception {
    Reception(quint64 id, const FrameEnd& end, qsizetype maxMessageSize) : id(id), framer(end, maxMessageSize) {}
    quint64 id;
    Framer framer;
    QTimer quiet;
    std::deque<Received> held;
    // Messages taken off this connection so far; each message it hands on shares it.
    std::shared_ptr<std::atomic<quint64>> arrivals = std::make_shared<std::atomic<quint64>>(0);
  };

  // Sets up a new connection's receive side (quiet timer wired to this link).
  void setUp(Reception& r);
  // Frames a chunk read from the connection and hands its messages on.
  void receive(Reception& r, QByteArrayView chunk);
  // The connection ended: what it had pending becomes a message as it stands.
  void finish(Reception& r);
  // Offers what `r` holds back, in order; true when nothing is held back any more.
  bool flush(Reception& r);
  void deliverLoss(const QString& reason);
  // Holds back a framed message of `r`, stamped with its arrival and its place on the connection.
  void hold(Reception& r, Frame frame, bool atSilence);
  // The queue has room again: each connection offers what it holds back, then reads on.
  virtual void resume() = 0;

  void log(const QString& text) const;
  static QString summary(const FramerCounters& c);

  const FrameEnd end_;

  const LinkSettings settings_;
  const Observer observer_;
  MessageQueue queue_;
};

}  // namespace pa::io

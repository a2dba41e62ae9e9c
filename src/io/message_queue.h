#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace pa::io {

// A message's place among those of its connection (1, 2, ...), and how many that connection has
// had so far, counted on the link's thread as each comes off the wire.
struct MessagePlace {
  quint64 ordinal = 0;
  std::shared_ptr<const std::atomic<quint64>> arrivals;

  // A newer message has come on the same connection since this one (any thread). A controller
  // that waits for its answer sends nothing more until it has one or gave up on it.
  bool superseded() const { return arrivals && arrivals->load() > ordinal; }
};

// What a link hands the worker: a message, or the end of the link itself.
struct Received {
  enum class Kind { Message, LinkLost };
  Kind kind = Kind::Message;
  QByteArray bytes;        // the message as it came off the wire (Message)
  quint64 connection = 0;  // the connection it came on; answers go back there (Message)
  bool truncated = false;  // outgrew the size cap and was cut (Message)
  // Taken as it stood when the line went quiet, not ended by the protocol's own rule: a piece of a
  // message, or of two, or noise (Message).
  bool atSilence = false;
  // When the link had the whole message (Message): a controller waits for its answer from about
  // then, so how long it has been waiting is counted from here.
  std::chrono::steady_clock::time_point arrival{};
  QString reason;          // why the link ended (LinkLost)
  MessagePlace place;      // among the messages of its connection (Message)
};

// Received messages in arrival order, between a link's receive side (its own thread) and the
// reading worker. Bounded: when it holds `capacity` messages, push() refuses the next one and
// the link holds it back and stops reading, so the peer is slowed down by TCP itself and nothing
// is dropped; once the worker takes a message, `onSpace` tells the link to go on. The end of a
// link is always accepted, behind the messages that came before it.
class MessageQueue {
 public:
  explicit MessageQueue(std::size_t capacity);

  // Any thread. False when the queue is full (only ever for a message).
  bool push(Received item);

  // Blocks until an item is there or `stop` is true. `stop` is tested under the lock once at
  // once and again after every push() and wake(); an item that is already there is returned
  // even when a stop was asked, so a message that arrived is never left behind unseen by a box.
  // Nothing when the wait ended because of the stop.
  std::optional<Received> take(const std::function<bool()>& stop);

  // Call after setting a stop flag, so a waiting take() re-tests it.
  void wake();

  // Called, without the lock held, from the thread of the take() that took a message out of
  // a full queue. Set before any other thread uses the queue.
  void onSpace(std::function<void()> notify) { onSpace_ = std::move(notify); }

  std::size_t size() const;
  std::size_t capacity() const { return capacity_; }

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Received> items_;
  std::size_t messages_ = 0;   // items that count against the capacity
  std::uint64_t version_ = 0;  // bumped on every push() and wake()
  bool refused_ = false;       // a message was refused since the queue was last below capacity
  std::function<void()> onSpace_;
};

}  // namespace pa::io

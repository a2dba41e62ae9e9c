/*
 * Passes items between threads under one mutex. push() refuses a message at capacity and records
 * that in refused_; the take() that makes room then reports it once through onSpace_.
 */
#include "io/message_queue.h"

#include <algorithm>

namespace pa::io {

MessageQueue::MessageQueue(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

bool MessageQueue::push(Received item) {
  {
    std::lock_guard lock(mutex_);
    const bool message = item.kind == Received::Kind::Message;
    if (message && messages_ >= capacity_) {
      refused_ = true;
      return false;
    }
    if (message) ++messages_;
    items_.push_back(std::move(item));
    ++version_;
  }
  changed_.notify_all();
  return true;
}

std::optional<Received> MessageQueue::take(const std::function<bool()>& stop) {
  std::optional<Received> item;
  bool freed = false;
  {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!items_.empty()) break;
      if (stop()) return std::nullopt;
      const std::uint64_t version = version_;
      // Waits for a new version, not for an item: wake() adds no item, yet stop() has to be tested
      // again.
      changed_.wait(lock, [&] { return version_ != version; });
    }
    item = std::move(items_.front());
    items_.pop_front();
    if (item->kind == Received::Kind::Message) --messages_;
    if (refused_ && messages_ < capacity_) {
      refused_ = false;
      freed = true;
    }
  }
  // Runs after the lock is released, since the callback may lead back to push(), which takes the
  // same non-recursive mutex.
  if (freed && onSpace_) onSpace_();
  return item;
}

void MessageQueue::wake() {
  {
    // Under the lock: a waiter that tested the stop flag before it was set is already blocked
    // and receives the notification.
    std::lock_guard lock(mutex_);
    ++version_;
  }
  changed_.notify_all();
}

std::size_t MessageQueue::size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace pa::io

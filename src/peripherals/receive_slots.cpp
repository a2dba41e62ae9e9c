/*
 * Hands the latest text of each slot from writers to waiting readers under one mutex and one
 * condition variable. Writers change a text and raise that slot's version; wakeAll raises a
 * separate counter. A waiter tests the text, notes both counters and sleeps until one of them
 * moves.
 */
#include "peripherals/receive_slots.h"

namespace pa::peripherals {

std::size_t ReceiveSlots::index(Slot slot) { return static_cast<std::size_t>(slot); }

void ReceiveSlots::store(Slot slot, const QString& text) {
  {
    std::lock_guard lock(mutex_);
    texts_[index(slot)] = text;
    ++versions_[index(slot)];
  }
  // Waiters of all slots share this condition variable, so every one is notified and its predicate
  // decides whether to go on.
  changed_.notify_all();
}

QString ReceiveSlots::value(Slot slot) const {
  std::lock_guard lock(mutex_);
  return texts_[index(slot)];
}

void ReceiveSlots::clear(Slot slot) {
  std::lock_guard lock(mutex_);
  // The version stays as it was, so clearing a slot does not make a waiter look again.
  texts_[index(slot)].clear();
}

bool ReceiveSlots::waitFor(Slot slot, const std::function<bool()>& stopRequested,
                           const std::function<bool(QString& slotText)>& check) {
  const std::size_t i = index(slot);
  std::unique_lock lock(mutex_);
  for (;;) {
    if (check(texts_[i])) return true;
    if (stopRequested()) return false;
    // Read under the same lock as the check, which wait() releases only as it blocks. A store
    // therefore cannot slip in between unnoticed.
    const std::uint64_t version = versions_[i];
    const std::uint64_t wakes = wakes_;
    changed_.wait(lock, [&] { return versions_[i] != version || wakes_ != wakes; });
  }
}

void ReceiveSlots::append(Slot slot, const QString& text, qsizetype maxChars) {
  {
    std::lock_guard lock(mutex_);
    QString& t = texts_[index(slot)];
    t += text;
    // Drops the oldest characters: with maxChars 5, "ABC" plus "DEFG" leaves "CDEFG". A negative
    // maxChars means no limit.
    if (maxChars >= 0 && t.size() > maxChars) t.remove(0, t.size() - maxChars);
    ++versions_[index(slot)];
  }
  changed_.notify_all();
}

bool ReceiveSlots::waitForUntil(Slot slot, std::chrono::steady_clock::time_point deadline,
                                const std::function<bool()>& stopRequested,
                                const std::function<bool(QString& slotText)>& check) {
  const std::size_t i = index(slot);
  std::unique_lock lock(mutex_);
  for (;;) {
    if (check(texts_[i])) return true;
    if (stopRequested()) return false;
    const std::uint64_t version = versions_[i];
    const std::uint64_t wakes = wakes_;
    // At the deadline wait_until returns the predicate's value, so a text that arrived just in
    // time still gets one more check.
    if (!changed_.wait_until(lock, deadline, [&] { return versions_[i] != version || wakes_ != wakes; }))
      return false;  // deadline passed with nothing new
  }
}

void ReceiveSlots::wakeAll() {
  {
    // Taking the lock orders this wake after any waiter's stop test: a waiter that tested the
    // flag before it was set is already blocked in wait() and receives the notification.
    std::lock_guard lock(mutex_);
    ++wakes_;
  }
  changed_.notify_all();
}

}  // namespace pa::peripherals

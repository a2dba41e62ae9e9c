#include "peripherals/receive_slots.h"

namespace pa::peripherals {

std::size_t ReceiveSlots::index(Slot slot) { return static_cast<std::size_t>(slot); }

void ReceiveSlots::store(Slot slot, const QString& text) {
  {
    std::lock_guard lock(mutex_);
    texts_[index(slot)] = text;
    ++versions_[index(slot)];
  }
  changed_.notify_all();
}

QString ReceiveSlots::value(Slot slot) const {
  std::lock_guard lock(mutex_);
  return texts_[index(slot)];
}

void ReceiveSlots::clear(Slot slot) {
  std::lock_guard lock(mutex_);
  texts_[index(slot)].clear();
}

bool ReceiveSlots::waitFor(Slot slot, const std::function<bool()>& stopRequested,
                           const std::function<bool(QString& slotText)>& check) {
  const std::size_t i = index(slot);
  std::unique_lock lock(mutex_);
  for (;;) {
    if (check(texts_[i])) return true;
    if (stopRequested()) return false;
    const std::uint64_t version = versions_[i];
    const std::uint64_t wakes = wakes_;
    changed_.wait(lock, [&] { return versions_[i] != version || wakes_ != wakes; });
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

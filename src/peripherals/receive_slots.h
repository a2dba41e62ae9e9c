#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace pa::peripherals {

// The window's received-text slots: the receive handlers (UI thread) replace a slot's text,
// the reading worker reads, takes and clears it.
enum class Slot { ComPortLeitor, ComPortBalanca, ClientBalanca };

// Every slot is exchanged whole under one mutex, so the worker never sees half a text.
// Waits block on a condition variable: an idle line costs no CPU, and a new text or a stop
// request wakes the waiter at once.
class ReceiveSlots {
 public:
  // Replaces the slot's text and wakes the waiters of that slot.
  void store(Slot slot, const QString& text);
  QString value(Slot slot) const;
  void clear(Slot slot);

  // Blocks until `check` accepts the slot's text or `stopRequested` is true.
  // `check` runs under the lock: once at once, then again after every store() to this slot and
  // after every wakeAll(); it may change the slot's text through the reference (a taken error
  // message is cleared that way). `check` runs before the stop test, so its side effects happen
  // on every look at the slot; when it accepts, the wait returns true even if a stop was also
  // requested. Returns false when the wait ended because of the stop request.
  // Do not call other members of this object from inside `check`.
  bool waitFor(Slot slot, const std::function<bool()>& stopRequested,
               const std::function<bool(QString& slotText)>& check);

  // Appends `text` to the slot (a stream whose frames the reader cuts itself); when the slot then
  // holds more than `maxChars`, only its last `maxChars` stay, so a reader that takes nothing
  // never makes it grow without end. Wakes the waiters of that slot.
  void append(Slot slot, const QString& text, qsizetype maxChars);

  // waitFor, bounded: also ends (false) when `deadline` passes. `check` runs as in waitFor, once
  // at once even when the deadline has already passed.
  bool waitForUntil(Slot slot, std::chrono::steady_clock::time_point deadline,
                    const std::function<bool()>& stopRequested,
                    const std::function<bool(QString& slotText)>& check);

  // Call after setting a stop flag, so every wait re-checks it.
  void wakeAll();

 private:
  static constexpr std::size_t kSlots = 3;
  static std::size_t index(Slot slot);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::array<QString, kSlots> texts_;
  // Bumped on every store to a slot / on every wakeAll, so a waiter re-checks exactly when
  // something it cares about happened (no re-check on unrelated slots or spurious wake-ups).
  std::array<std::uint64_t, kSlots> versions_{};
  std::uint64_t wakes_ = 0;
};

}  // namespace pa::peripherals

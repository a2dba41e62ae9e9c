#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace pa::io {

#if defined(__SANITIZE_THREAD__)
namespace detail {
// Qt hands a queued call to the other thread, and its reference count back, under its own locks,
// in code not built with the thread sanitizer. This tells the sanitizer about both hand-overs, as
// Qt's locks order them: whatever a thread wrote before posting is seen by every call the
// receiving thread runs after it, and a call is over before the poster frees it. The addresses
// used are the two threads' QThread objects, which each side knows without reading the call's
// memory.
// Every copy releases again: Qt builds the call it posts by moving the lambda into memory of its
// own, and the hand-over, the lambda's last member, is moved last.
class HandOver {
 public:
  explicit HandOver(QObject* owner) : poster_(QThread::currentThread()), receiver_(owner->thread()) {
    __tsan_release(receiver_);
  }
  HandOver(const HandOver& o) : poster_(o.poster_), receiver_(o.receiver_) { __tsan_release(receiver_); }
  HandOver(HandOver&& o) noexcept : HandOver(std::as_const(o)) {}
  HandOver& operator=(const HandOver&) = delete;
  ~HandOver() { __tsan_acquire(QThread::currentThread()); }
  static void received() { __tsan_acquire(QThread::currentThread()); }
  void done() const { __tsan_release(poster_); }

 private:
  QThread* poster_;
  QThread* receiver_;
};
}  // namespace detail
#endif

// Queues `f` to the thread `owner` lives on and returns without waiting (with `type` =
// Qt::AutoConnection it runs at once when the caller is already there). A queued call is dropped
// when `owner` is destroyed first.
template <typename F>
void postToThread(QObject* owner, F&& f, Qt::ConnectionType type = Qt::QueuedConnection) {
#if defined(__SANITIZE_THREAD__)
  // The hand-over is the last capture, so it is destroyed first, before what the call read.
  QMetaObject::invokeMethod(
      owner,
      [f = std::forward<F>(f), handOver = detail::HandOver(owner)]() mutable {
        detail::HandOver::received();
        f();
        handOver.done();
      },
      type);
#else
  QMetaObject::invokeMethod(owner, std::forward<F>(f), type);
#endif
}

// Runs `f` on the thread `owner` lives on: at once when the caller is already there, otherwise
// queued to that thread's event loop without waiting. A queued call is dropped when `owner`
// is destroyed first.
template <typename F>
void runOnOwnThread(QObject* owner, F&& f) {
  if (QThread::currentThread() == owner->thread()) {
    std::forward<F>(f)();
  } else {
    postToThread(owner, std::forward<F>(f));
  }
}

}  // namespace pa::io

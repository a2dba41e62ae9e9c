#pragma once

#include <QObject>
#include <QThread>
#include <future>
#include <type_traits>
#include <utility>

#include "io/own_thread.h"

namespace pa::io {

// A thread of its own for equipment links: its event loop runs their sockets and timers and
// nothing else, so a window that is busy or a statement that waits on a lock never keeps a byte
// from being read, stamped with its arrival, or answered. Its loop blocks on the sockets: an idle
// line costs no CPU here.
//
// Objects are made on the caller's thread without a parent and handed over with adopt(); from
// then on they are used on this thread (through call(), or their own any-thread members).
// Destruction ends the thread after the calls already queued to it (answers included) have run,
// and deletes on it what was adopted and is still there.
class IoThread {
 public:
  IoThread();
  ~IoThread();
  IoThread(const IoThread&) = delete;
  IoThread& operator=(const IoThread&) = delete;

  // Moves `object` (and its children) to this thread and returns it. It must have no parent; it
  // gets one here, so that what it leaves behind for this thread (a connection still closing)
  // is deleted with the thread.
  template <typename T>
  T* adopt(T* object) {
    object->moveToThread(&thread_);
    call([this, object] { object->setParent(context_); });
    return object;
  }

  // Runs `f` on this thread and waits for its result; at once when called from this thread.
  // For short steps only (opening a port, reading a socket's state): the caller is blocked
  // meanwhile, and this thread never waits on anyone else.
  template <typename F>
  auto call(F&& f) -> std::invoke_result_t<F&> {
    if (QThread::currentThread() == &thread_) return f();
    std::packaged_task<std::invoke_result_t<F&>()> task(std::forward<F>(f));
    auto result = task.get_future();
    postToThread(context_, [&task] { task(); });
    return result.get();
  }

  bool isCurrent() const { return QThread::currentThread() == &thread_; }

 private:
  QThread thread_;
  QObject* context_;  // lives on thread_; what call() runs is queued to it
};

}  // namespace pa::io

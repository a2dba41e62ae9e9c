#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <utility>

namespace pa::io {

// Runs `f` on the thread `owner` lives on: at once when the caller is already there, otherwise
// queued to that thread's event loop without waiting. A queued call is dropped when `owner`
// is destroyed first.
template <typename F>
void runOnOwnThread(QObject* owner, F&& f) {
  if (QThread::currentThread() == owner->thread()) {
    std::forward<F>(f)();
  } else {
    QMetaObject::invokeMethod(owner, std::forward<F>(f), Qt::QueuedConnection);
  }
}

}  // namespace pa::io

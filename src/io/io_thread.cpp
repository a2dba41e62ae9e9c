#include "io/io_thread.h"

namespace pa::io {

IoThread::IoThread() : context_(new QObject) {
  thread_.setObjectName(QStringLiteral("pa-io"));
  context_->moveToThread(&thread_);
  // Deleted on its own thread, once the loop has run out of work.
  QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
  thread_.start();
}

IoThread::~IoThread() {
  // Queued behind every call already posted, so those run (and their bytes go out) first.
  postToThread(context_, [this] { thread_.quit(); });
  thread_.wait();
}

}  // namespace pa::io

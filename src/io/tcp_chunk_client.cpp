/*
 * Keeps a TCP connection to a peer and passes on its bytes unframed, as each read yields them.
 * Drops and failed attempts meet in failed(), which reports the first one and arms the retry
 * timer; reconnect() then tries the host and port stored by open(). Two flags steer this:
 * closedByUs_ silences whatever our own aborts cause, and lost_ lasts from a loss until the next
 * connection.
 */
#include "io/tcp_chunk_client.h"

#include <QTcpSocket>
#include <QTimer>

namespace pa::io {

TcpChunkClient::TcpChunkClient(Events events, QObject* parent)
    : QObject(parent), events_(std::move(events)), socket_(new QTcpSocket(this)), reconnect_(new QTimer(this)) {
  reconnect_->setSingleShot(true);
  connect(reconnect_, &QTimer::timeout, this, &TcpChunkClient::reconnect);
  connect(socket_, &QTcpSocket::readyRead, this, [this] {
    const QByteArray chunk = socket_->readAll();
    if (!chunk.isEmpty() && events_.chunk) events_.chunk(chunk);
  });
  connect(socket_, &QTcpSocket::connected, this, [this] {
    // A first connection that had no failed attempt before it is not a return, so restored_ does
    // not run.
    if (!lost_) return;
    lost_ = false;
    if (restored_) restored_();
  });
  connect(socket_, &QTcpSocket::disconnected, this, [this] { failed(QStringLiteral("conexão encerrada pela balança")); });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
    if (socket_->state() != QAbstractSocket::ConnectedState) failed(socket_->errorString());
  });
}

TcpChunkClient::~TcpChunkClient() {
  // Aborting a live socket emits disconnected(); the flag must be up first, or the lost callback
  // would run during destruction.
  closedByUs_ = true;
  socket_->abort();
}

void TcpChunkClient::failed(const QString& reason) {
  if (closedByUs_) return;
  if (!lost_) {
    lost_ = true;
    if (events_.lost) events_.lost(reason);
  }
  // Every failed attempt lands here too, so the tries go on until one connects.
  if (reconnectMs_ > 0 && !reconnect_->isActive()) reconnect_->start(reconnectMs_);
}

void TcpChunkClient::reconnect() {
  if (closedByUs_ || socket_->state() == QAbstractSocket::ConnectedState) return;
  // A try still under way is given up for a fresh one.
  socket_->abort();
  socket_->connectToHost(host_, port_);
}

void TcpChunkClient::open(const QString& host, quint16 port) {
  reconnect_->stop();
  // Raised only around the abort, so replacing a connection is not reported as losing it.
  closedByUs_ = true;
  socket_->abort();
  closedByUs_ = false;
  lost_ = false;
  host_ = host;
  port_ = port;
  socket_->connectToHost(host, port);
}

bool TcpChunkClient::waitConnected(int ms) {
  if (socket_->state() != QAbstractSocket::ConnectedState && socket_->state() != QAbstractSocket::UnconnectedState)
    socket_->waitForConnected(ms);
  return isConnected();
}

void TcpChunkClient::close() {
  reconnect_->stop();
  closedByUs_ = true;
  socket_->abort();
}

bool TcpChunkClient::isConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

}  // namespace pa::io

/*
 * Receives messages over one outgoing TCP connection and passes its end on in order with them.
 * Bytes go from the socket through receive() into the current Reception; while that holds messages
 * back, read() takes nothing more, and resume() picks up once they are out. A drop passes through
 * lostBySelf(), which delivers the loss at once or parks it in lossPending_ until the held
 * messages have gone. Each open() starts a fresh Reception with a new id.
 */
#include "io/tcp_client_link.h"

#include <QTcpSocket>
#include <QThread>

#include "io/own_thread.h"

namespace pa::io {

TcpClientLink::TcpClientLink(FrameEnd end, LinkSettings settings, Observer observer, QObject* parent)
    : ConveyorLink(std::move(end), settings, std::move(observer), parent), socket_(new QTcpSocket(this)) {
  connect(socket_, &QTcpSocket::readyRead, this, &TcpClientLink::read);
  connect(socket_, &QTcpSocket::disconnected, this,
          [this] { lostBySelf(QStringLiteral("conexão encerrada pelo servidor")); });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
    // A refused or failed connection attempt ends the link as a drop does; an error on a live
    // connection is followed by disconnected(), which tells the same.
    if (socket_->state() != QAbstractSocket::ConnectedState) lostBySelf(socket_->errorString());
  });
}

TcpClientLink::~TcpClientLink() {
  closedByUs_ = true;
  socket_->abort();
}

void TcpClientLink::open(const QString& host, quint16 port) {
  // The old connection's abort would otherwise count as a loss; the flag comes down again before
  // the new attempt, whose failure must be noticed.
  closedByUs_ = true;
  socket_->abort();
  QThread::msleep(250);
  closedByUs_ = false;
  lost_ = false;
  lossPending_.clear();
  reception_ = std::make_unique<Reception>(nextId_++, end_, settings_.maxMessageSize);
  setUp(*reception_);
  // With this limit Qt stops reading from the system while read() is paused, and TCP then slows
  // the server down.
  socket_->setReadBufferSize(64 * 1024);
  socket_->connectToHost(host, port);
}

bool TcpClientLink::waitConnected(int ms) {
  if (socket_->state() != QAbstractSocket::ConnectedState && socket_->state() != QAbstractSocket::UnconnectedState)
    socket_->waitForConnected(ms);
  return isConnected();
}

void TcpClientLink::close() {
  runOnOwnThread(this, [this] {
    closedByUs_ = true;
    socket_->abort();
    if (reception_) reception_->quiet.stop();
  });
}

void TcpClientLink::answer(quint64 connection, const QByteArray& bytes) {
  runOnOwnThread(this, [this, connection, bytes] {
    // The id check drops an answer meant for an earlier connection, which would otherwise go out
    // on the present one.
    if (reception_ && reception_->id == connection && isConnected()) socket_->write(bytes);
  });
}

bool TcpClientLink::isConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

void TcpClientLink::read() {
  if (!reception_ || !reception_->held.empty()) return;  // paused until the worker catches up
  receive(*reception_, socket_->readAll());
}

void TcpClientLink::lostBySelf(const QString& reason) {
  // One drop can raise both errorOccurred and disconnected; the first to arrive sets lost_ and the
  // other ends here.
  if (closedByUs_ || lost_) return;
  lost_ = true;
  if (reception_) {
    if (reception_->held.empty()) receive(*reception_, socket_->readAll());
    finish(*reception_);
    log(QStringLiteral("Conexão perdida: %1 (%2)").arg(reason, summary(reception_->framer.counters())));
  }
  // The worker sees the drop after the messages that came before it.
  if (reception_ && !reception_->held.empty())
    lossPending_ = reason;
  else
    deliverLoss(reason);
}

void TcpClientLink::resume() {
  if (!reception_ || !flush(*reception_)) return;
  if (!lossPending_.isEmpty()) {
    // Finishing may hold back a message again; the loss then stays in lossPending_ for the next
    // resume(), so it cannot overtake that message.
    finish(*reception_);
    if (!reception_->held.empty()) return;
    deliverLoss(std::exchange(lossPending_, QString()));
  } else if (isConnected()) {
    // Bytes buffered during the pause bring no new readyRead by themselves, so they have to be
    // fetched here.
    read();
  }
}

}  // namespace pa::io

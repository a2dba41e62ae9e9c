/*
 * Keeps one outgoing TCP connection and passes whatever arrives on it straight to a receive slot;
 * nothing is ever sent. open starts connecting, waitConnected waits for the outcome, and close may
 * come from another thread.
 */
#include "peripherals/aplipack_client.h"

#include "peripherals/own_thread.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace pa::peripherals {

AplipackClient::AplipackClient(ReceiveSlots& receiveSlots, QObject* parent)
    : QObject(parent),
      sink_(receiveSlots, Slot::ClientAutomatizacao, SlotSink::Trim::Yes),
      socket_(new QTcpSocket(this)) {
  connect(socket_, &QTcpSocket::readyRead, this, [this] { sink_.deliver(socket_->readAll()); });
}

// Aborts while sink_ still exists; the socket, a child object, is deleted later by QObject.
AplipackClient::~AplipackClient() { socket_->abort(); }

void AplipackClient::open(const QString& host, quint16 port) {
  socket_->abort();
  QThread::msleep(250);
  endpoint_ = LinkEndpoint{host, port};
  socket_->connectToHost(host, port);
}

bool AplipackClient::waitConnected(int ms) {
  const auto settled = [this] {
    const auto s = socket_->state();
    return s == QAbstractSocket::ConnectedState || s == QAbstractSocket::UnconnectedState;
  };
  // Checked before waiting, because a socket that has already settled may emit no further
  // stateChanged and the loop would run until the timer.
  if (!settled()) {
    QEventLoop loop;
    QTimer limite;
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(socket_, &QAbstractSocket::stateChanged, &loop, [&] {
      if (settled()) loop.quit();
    });
    limite.start(ms);
    loop.exec();
  }
  return isActive();
}

void AplipackClient::close() {
  runOnOwnThread(this, [this] { socket_->abort(); });
}

bool AplipackClient::isActive() const { return socket_->state() == QAbstractSocket::ConnectedState; }

}  // namespace pa::peripherals

/*
 * Accepts TCP clients, passes what they send to one receive slot and writes answers to the
 * earliest one still connected. The client list links these paths: accepting adds to it, a
 * disconnect removes from it, and answering walks it in order. Closing and answering are routed to
 * the object's own thread, while open works directly on the sockets and must be called there.
 */
#include "peripherals/torfresma_server.h"

#include "peripherals/own_thread.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

namespace pa::peripherals {

TorfresmaServer::TorfresmaServer(ReceiveSlots& receiveSlots, QObject* parent)
    : QObject(parent),
      sink_(receiveSlots, Slot::ServerAutomatizacao, SlotSink::Trim::No),
      server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &TorfresmaServer::acceptPending);
}

// Unhooks the socket handlers while clients_ and sink_ still exist.
TorfresmaServer::~TorfresmaServer() { dropClients(); }

bool TorfresmaServer::open(quint16 port, QString* error) {
  dropClients();
  server_->close();
  // Blocks the calling thread, so no socket events are handled there during the pause.
  QThread::msleep(250);
  if (!server_->listen(QHostAddress::Any, port)) {
    if (error) *error = server_->errorString();
    return false;
  }
  return true;
}

void TorfresmaServer::close() {
  runOnOwnThread(this, [this] {
    dropClients();
    server_->close();
  });
}

bool TorfresmaServer::isActive() const { return server_->isListening(); }

quint16 TorfresmaServer::serverPort() const { return server_->serverPort(); }

int TorfresmaServer::clientCount() const {
  return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [](const QPointer<QTcpSocket>& s) {
    // A QPointer turns null once its socket is destroyed, and a socket still closing is not
    // counted.
    return s && s->state() == QAbstractSocket::ConnectedState;
  }));
}

void TorfresmaServer::sendToFirstClient(const QByteArray& bytes) {
  // The bytes are captured by value because the write may run after the caller has returned.
  runOnOwnThread(this, [this, bytes] { writeToFirst(bytes); });
}

void TorfresmaServer::writeToFirst(const QByteArray& bytes) {
  for (const QPointer<QTcpSocket>& s : clients_) {
    if (s && s->state() == QAbstractSocket::ConnectedState) {
      s->write(bytes);
      return;
    }
  }
}

void TorfresmaServer::acceptPending() {
  // One newConnection signal may stand for several waiting clients, so the queue is emptied each
  // time.
  while (QTcpSocket* s = server_->nextPendingConnection()) {
    clients_.emplace_back(s);
    connect(s, &QTcpSocket::readyRead, this, [this, s] { sink_.deliver(s->readAll()); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
      std::erase_if(clients_, [s](const QPointer<QTcpSocket>& c) { return !c || c == s; });
      // Deferred, because this handler runs inside a signal of the very socket being deleted.
      s->deleteLater();
    });
  }
}

void TorfresmaServer::dropClients() {
  std::vector<QPointer<QTcpSocket>> clients;
  // The member list is empty from here on, so no dropped client is counted or answered.
  clients.swap(clients_);
  for (const QPointer<QTcpSocket>& s : clients) {
    if (!s) continue;
    // Nothing more from this client reaches the slot; answers already written still go out.
    disconnect(s, nullptr, this, nullptr);
    s->disconnectFromHost();
    // With nothing left to write the socket may close at once. Its disconnected signal has then
    // already passed, and a handler connected now would never run.
    if (s->state() == QAbstractSocket::UnconnectedState) {
      s->deleteLater();
    } else {
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
  }
}

}  // namespace pa::peripherals

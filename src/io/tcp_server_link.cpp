#include "io/tcp_server_link.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "io/own_thread.h"

namespace pa::io {

namespace {
// What Qt buffers per connection before it stops reading from the system, so a connection whose
// messages are held back ends up pausing the peer instead of filling memory.
constexpr qint64 kReadBuffer = 64 * 1024;
}  // namespace

TcpServerLink::TcpServerLink(FrameEnd end, LinkSettings settings, Observer observer, QObject* parent)
    : ConveyorLink(std::move(end), settings, std::move(observer), parent), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &TcpServerLink::accept);
}

TcpServerLink::~TcpServerLink() { dropClients(); }

bool TcpServerLink::open(quint16 port, QString* error) {
  dropClients();
  server_->close();
  QThread::msleep(250);
  if (!server_->listen(QHostAddress::Any, port)) {
    if (error) *error = server_->errorString();
    return false;
  }
  return true;
}

void TcpServerLink::close() {
  runOnOwnThread(this, [this] {
    dropClients();
    server_->close();
  });
}

void TcpServerLink::answer(quint64 connection, const QByteArray& bytes) {
  runOnOwnThread(this, [this, connection, bytes] {
    const auto it = connections_.find(connection);
    if (it != connections_.end() && it->second->socket &&
        it->second->socket->state() == QAbstractSocket::ConnectedState) {
      it->second->socket->write(bytes);
      // Out now, not on the next pass of the event loop, which may first repaint or refresh.
      it->second->socket->flush();
      return;
    }
    log(QStringLiteral("Resposta sem destino: a conexão %1 do controlador já foi encerrada").arg(connection));
  });
}

bool TcpServerLink::isListening() const { return server_->isListening(); }

quint16 TcpServerLink::port() const { return server_->serverPort(); }

int TcpServerLink::clientCount() const {
  return static_cast<int>(std::count_if(connections_.begin(), connections_.end(), [](const auto& c) {
    return c.second->socket && c.second->socket->state() == QAbstractSocket::ConnectedState;
  }));
}

void TcpServerLink::accept() {
  while (QTcpSocket* s = server_->nextPendingConnection()) {
    const quint64 id = nextId_++;
    auto c = std::make_unique<Connection>(id, end_, settings_.maxMessageSize);
    setUp(*c);
    c->socket = s;
    s->setReadBufferSize(kReadBuffer);
    // One short answer per message: send it at once rather than waiting to fill a segment.
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Connection& ref = *c;
    connections_.emplace(id, std::move(c));
    connect(s, &QTcpSocket::readyRead, this, [this, &ref] { read(ref); });
    connect(s, &QTcpSocket::disconnected, this, [this, id] { left(id); });
    log(QStringLiteral("Controlador conectado: %1:%2 (conexão %3)")
            .arg(s->peerAddress().toString())
            .arg(s->peerPort())
            .arg(id));
    // Bytes may have arrived with the connection itself.
    if (s->bytesAvailable() > 0) read(ref);
  }
}

void TcpServerLink::read(Connection& c) {
  if (!c.held.empty() || !c.socket) return;  // paused until the worker catches up
  receive(c, c.socket->readAll());
}

void TcpServerLink::left(quint64 id) {
  const auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  if (c.socket) {
    // Whatever is still buffered was sent before the peer left: it is part of the stream.
    if (c.held.empty()) receive(c, c.socket->readAll());
    log(QStringLiteral("Controlador desconectado (conexão %1; %2)").arg(id).arg(summary(c.framer.counters())));
    c.socket->deleteLater();
  }
  if (c.held.empty()) finish(c);
  if (c.held.empty() && !c.socket.isNull()) {
    c.socket->disconnect(this);
  }
  if (c.held.empty()) connections_.erase(it);
}

void TcpServerLink::resume() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    Connection& c = *it->second;
    if (!flush(c)) return;  // still full: the rest waits its turn, in connection order
    if (c.socket && c.socket->state() == QAbstractSocket::ConnectedState) {
      read(c);
      ++it;
    } else {
      finish(c);
      it = c.held.empty() ? connections_.erase(it) : std::next(it);
    }
  }
}

void TcpServerLink::dropClients() {
  std::map<quint64, std::unique_ptr<Connection>> connections;
  connections.swap(connections_);
  for (auto& [id, c] : connections) {
    c->quiet.stop();
    QTcpSocket* s = c->socket;
    if (!s) continue;
    // Nothing more from this client reaches the worker; answers already written still go out,
    // even when the link itself is deleted right after: the socket lives on until it is closed,
    // or until what holds the link goes.
    disconnect(s, nullptr, this, nullptr);
    s->setParent(parent());
    s->disconnectFromHost();
    if (s->state() == QAbstractSocket::UnconnectedState) {
      s->deleteLater();
    } else {
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      // A peer that stopped reading would keep it open for ever.
      QTimer::singleShot(5000, s, [s] { s->abort(); });
    }
  }
}

}  // namespace pa::io

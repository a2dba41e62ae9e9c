#include "io/tcp_chunk_client.h"

#include <QTcpSocket>

namespace pa::io {

TcpChunkClient::TcpChunkClient(Events events, QObject* parent)
    : QObject(parent), events_(std::move(events)), socket_(new QTcpSocket(this)) {
  connect(socket_, &QTcpSocket::readyRead, this, [this] {
    const QByteArray chunk = socket_->readAll();
    if (!chunk.isEmpty() && events_.chunk) events_.chunk(chunk);
  });
  auto perdida = [this](const QString& motivo) {
    if (closedByUs_ || lost_) return;
    lost_ = true;
    if (events_.lost) events_.lost(motivo);
  };
  connect(socket_, &QTcpSocket::disconnected, this, [perdida] { perdida(QStringLiteral("conexão encerrada pela balança")); });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this, perdida] {
    if (socket_->state() != QAbstractSocket::ConnectedState) perdida(socket_->errorString());
  });
}

TcpChunkClient::~TcpChunkClient() {
  closedByUs_ = true;
  socket_->abort();
}

void TcpChunkClient::open(const QString& host, quint16 port) {
  closedByUs_ = true;
  socket_->abort();
  closedByUs_ = false;
  lost_ = false;
  socket_->connectToHost(host, port);
}

bool TcpChunkClient::waitConnected(int ms) {
  if (socket_->state() != QAbstractSocket::ConnectedState && socket_->state() != QAbstractSocket::UnconnectedState)
    socket_->waitForConnected(ms);
  return isConnected();
}

void TcpChunkClient::close() {
  closedByUs_ = true;
  socket_->abort();
}

bool TcpChunkClient::isConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

}  // namespace pa::io

/*
 * Sends a list of messages to one connected client, paced by Qt's event loop. A new connection
 * starts the interval timer, and each tick writes one message and steps next_. That position
 * belongs to the object rather than to the socket, so it survives a reconnect. After the last pass
 * the linger timer disconnects the client, closes the server and emits finished.
 */
#include "aplipack_sim/aplipack_sim.h"

#include "common/console.h"
#include "peripherals/codepage.h"

namespace pa::equipment {

AplipackSim::AplipackSim(AplipackSimOptions options, QStringList messages, QObject* parent)
    : QObject(parent), options_(std::move(options)), messages_(std::move(messages)) {
  interval_.setInterval(options_.intervalMs);
  linger_.setSingleShot(true);
  connect(&server_, &QTcpServer::newConnection, this, &AplipackSim::onNewConnection);
  connect(&interval_, &QTimer::timeout, this, &AplipackSim::sendNext);
  connect(&linger_, &QTimer::timeout, this, [this] {
    if (client_) client_->disconnectFromHost();
    server_.close();
    printLine(QStringLiteral("DONE %1 messages").arg(sent_));
    emit finished(0);
  });
}

bool AplipackSim::start(QString* error) {
  if (!server_.listen(QHostAddress::Any, options_.port)) {
    if (error) *error = server_.errorString();
    return false;
  }
  printLine(QStringLiteral("LISTENING %1").arg(server_.serverPort()));
  return true;
}

void AplipackSim::onNewConnection() {
  while (QTcpSocket* s = server_.nextPendingConnection()) {
    // The newest connection is the module's current link; an older one is a worker that is gone.
    if (client_) client_->abort();
    client_ = s;
    printLine(QStringLiteral("CONNECTED %1:%2").arg(s->peerAddress().toString()).arg(s->peerPort()));
    connect(s, &QTcpSocket::readyRead, this, [s] {
      printLine(QStringLiteral("RECEIVED ") + pa::peripherals::deCodigoSistema(s->readAll()));
    });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
      s->deleteLater();
      // A socket that has already been replaced must not stop the timer that now serves its
      // successor.
      if (client_ != s) return;
      printLine(QStringLiteral("DISCONNECTED"));
      interval_.stop();
    });
  }
  // Aborting a live client above runs its disconnected handler, which stops the interval, so it
  // has to be started again here. During the linger the list is done and nothing restarts.
  if (!linger_.isActive() && !interval_.isActive()) interval_.start();
}

void AplipackSim::sendNext() {
  if (!client_ || client_->state() != QAbstractSocket::ConnectedState) {
    interval_.stop();  // resumes when the module connects again
    return;
  }
  const QString message = messages_.at(next_++);
  client_->write(pa::peripherals::paraCodigoSistema(message));
  ++sent_;
  printLine(QStringLiteral("SENT ") + message);
  // With 3 messages and passes 2, next_ wraps after sends 3 and 6, and the second wrap starts the
  // linger.
  if (next_ >= messages_.size()) {
    next_ = 0;
    ++passesDone_;
    if (options_.passes != 0 && passesDone_ >= options_.passes) {
      interval_.stop();
      linger_.start(options_.lingerMs);
    }
  }
}

}  // namespace pa::equipment

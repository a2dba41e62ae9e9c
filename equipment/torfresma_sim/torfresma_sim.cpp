/*
 * Drives one TCP client conversation from socket signals and three single-shot timers, with no
 * blocking calls. After connecting, each message waits for an answer or the time-out, then a pause
 * leads to the next one. Failed attempts and, with reconnect on, drops go through the retry timer
 * back to tryConnect(). Every ending goes through finish(), whose done_ flag keeps later signals
 * from acting.
 */
#include "torfresma_sim/torfresma_sim.h"

#include "common/console.h"
#include "peripherals/codepage.h"

namespace pa::equipment {

using pa::peripherals::deCodigoSistema;
using pa::peripherals::paraCodigoSistema;

TorfresmaSim::TorfresmaSim(TorfresmaSimOptions options, QStringList messages, QObject* parent)
    : QObject(parent), options_(std::move(options)), messages_(std::move(messages)) {
  retry_.setSingleShot(true);
  answerTimeout_.setSingleShot(true);
  interval_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &TorfresmaSim::tryConnect);
  connect(&answerTimeout_, &QTimer::timeout, this, [this] {
    // Once cleared, an answer that comes late is still printed but does not restart the pause.
    awaitingAnswer_ = false;
    printLine(QStringLiteral("NO-ANSWER after %1 ms").arg(options_.answerTimeoutMs));
    interval_.start(options_.intervalMs);
  });
  connect(&interval_, &QTimer::timeout, this, &TorfresmaSim::sendNext);
  connect(&socket_, &QTcpSocket::connected, this, &TorfresmaSim::onConnected);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &TorfresmaSim::onError);
  connect(&socket_, &QTcpSocket::readyRead, this, &TorfresmaSim::onReadyRead);
  connect(&socket_, &QTcpSocket::disconnected, this, &TorfresmaSim::onDisconnected);
}

void TorfresmaSim::start() {
  // Started once and not on retries, so the connect time-out covers all the attempts together.
  sinceStart_.start();
  tryConnect();
}

void TorfresmaSim::tryConnect() {
  // Clears what is left of the previous attempt, since connectToHost() needs an unconnected
  // socket.
  socket_.abort();
  socket_.connectToHost(options_.host, options_.port);
}

void TorfresmaSim::onError() {
  if (connected_ || done_) return;  // a drop after connecting is reported by onDisconnected
  // The connect time-out bounds the first connection only: a reconnecting controller waits for
  // the line to start again as long as it runs.
  if (sinceStart_.elapsed() < qint64(options_.connectTimeoutS) * 1000 || (options_.reconnect && everConnected_)) {
    // The module opens its port only when the operator starts the line: keep knocking.
    retry_.start(250);
    return;
  }
  printError(QStringLiteral("ERROR cannot connect to %1:%2: %3").arg(options_.host).arg(options_.port).arg(socket_.errorString()));
  finish(2);
}

void TorfresmaSim::onConnected() {
  connected_ = true;
  everConnected_ = true;
  printLine(QStringLiteral("CONNECTED %1:%2").arg(options_.host).arg(options_.port));
  sendNext();
}

void TorfresmaSim::sendNext() {
  if (done_) return;
  // The end of a pass is seen on the call after its last message, so that message still gets its
  // answer wait and pause. With 3 messages and 2 passes the seventh call prints DONE 6.
  if (next_ >= messages_.size()) {
    ++passesDone_;
    if (options_.passes != 0 && passesDone_ >= options_.passes) {
      printLine(QStringLiteral("DONE %1 messages").arg(sent_));
      finish(0);
      return;
    }
    next_ = 0;
  }
  // The index moves on before any answer comes, so a message cut off by a drop is not repeated:
  // after reconnecting, the list goes on with the following one.
  const QString message = messages_.at(next_++);
  socket_.write(paraCodigoSistema(message));
  ++sent_;
  printLine(QStringLiteral("SENT ") + message);
  awaitingAnswer_ = true;
  answerTimeout_.start(options_.answerTimeoutMs);
}

void TorfresmaSim::onReadyRead() {
  // Takes whatever has arrived. TCP keeps no message borders, so an ANSWER line is one read, and
  // the first read ends the wait.
  const QByteArray bytes = socket_.readAll();
  printLine(QStringLiteral("ANSWER ") + deCodigoSistema(bytes));
  if (options_.hex) printLine(QStringLiteral("ANSWER-HEX ") + hexBytes(bytes));
  if (awaitingAnswer_) {
    // A box whose label failed gets a second answer; it arrives during the pause and is printed.
    awaitingAnswer_ = false;
    answerTimeout_.stop();
    interval_.start(options_.intervalMs);
  }
}

void TorfresmaSim::onDisconnected() {
  if (done_) return;
  if (options_.reconnect) {
    printLine(QStringLiteral("DISCONNECTED by the module after %1 messages; connecting again").arg(sent_));
    // Must be cleared, or onError() would ignore a failed reconnection attempt and no further
    // retry would be scheduled. Stopping the timers below keeps sendNext() from running while
    // there is no connection.
    connected_ = false;
    awaitingAnswer_ = false;
    answerTimeout_.stop();
    interval_.stop();
    retry_.start(250);
    return;
  }
  printError(QStringLiteral("DISCONNECTED by the module after %1 messages").arg(sent_));
  finish(3);
}

void TorfresmaSim::finish(int exitCode) {
  // Set first because closing the socket can emit disconnected, which onDisconnected() would
  // otherwise report as a drop by the module and finish a second time.
  done_ = true;
  retry_.stop();
  answerTimeout_.stop();
  interval_.stop();
  socket_.disconnectFromHost();
  emit finished(exitCode);
}

}  // namespace pa::equipment

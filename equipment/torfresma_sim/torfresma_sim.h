#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

namespace pa::equipment {

struct TorfresmaSimOptions {
  QString host = QStringLiteral("127.0.0.1");
  quint16 port = 0;
  int connectTimeoutS = 10;
  int answerTimeoutMs = 3000;
  int intervalMs = 500;
  int passes = 1;  // 0: endless
  bool hex = false;
  // A real controller connects again whenever the module drops it (the line stopped): knock until
  // the module listens again and go on with the list, instead of ending.
  bool reconnect = false;
};

// Plays the line's conveyor controller against the module's server: one message at a time,
// then waits for the answer (or the answer time-out), pauses, and sends the next.
class TorfresmaSim : public QObject {
  Q_OBJECT
 public:
  TorfresmaSim(TorfresmaSimOptions options, QStringList messages, QObject* parent = nullptr);
  void start();

 signals:
  void finished(int exitCode);

 private:
  void tryConnect();
  void onConnected();
  void onError();
  void onReadyRead();
  void onDisconnected();
  void sendNext();
  void finish(int exitCode);

  TorfresmaSimOptions options_;
  QStringList messages_;
  QTcpSocket socket_;
  QTimer retry_;
  QTimer answerTimeout_;
  QTimer interval_;
  QElapsedTimer sinceStart_;
  qsizetype next_ = 0;
  int passesDone_ = 0;
  int sent_ = 0;
  bool awaitingAnswer_ = false;
  bool connected_ = false;
  bool everConnected_ = false;
  bool done_ = false;
};

}  // namespace pa::equipment

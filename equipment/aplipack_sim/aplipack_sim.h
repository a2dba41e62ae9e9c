#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace pa::equipment {

struct AplipackSimOptions {
  quint16 port = 0;  // 0: any free port, printed as "LISTENING <port>"
  int intervalMs = 2000;
  int lingerMs = 1000;
  int passes = 1;  // 0: endless
};

// Plays the Aplipack controller's server: the module connects, and every interval one message
// goes out to the connected module. A module that drops and reconnects resumes the list.
class AplipackSim : public QObject {
  Q_OBJECT
 public:
  AplipackSim(AplipackSimOptions options, QStringList messages, QObject* parent = nullptr);
  bool start(QString* error);
  quint16 port() const { return server_.serverPort(); }

 signals:
  void finished(int exitCode);

 private:
  void onNewConnection();
  void sendNext();

  AplipackSimOptions options_;
  QStringList messages_;
  QTcpServer server_;
  QPointer<QTcpSocket> client_;
  QTimer interval_;
  QTimer linger_;
  qsizetype next_ = 0;
  int passesDone_ = 0;
  int sent_ = 0;
};

}  // namespace pa::equipment

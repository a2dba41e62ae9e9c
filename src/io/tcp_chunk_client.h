#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QTcpSocket;

namespace pa::io {

// A TCP client that hands on every chunk it reads as it came, for a peer whose frames are cut by
// their reader (a network scale's text is framed by the scale object). Lives on the user-interface
// thread; every member runs there. A connection that ends by itself is reported once through `lost`.
class TcpChunkClient : public QObject {
  Q_OBJECT
 public:
  struct Events {
    std::function<void(const QByteArray&)> chunk;
    std::function<void(const QString&)> lost;
  };
  TcpChunkClient(Events events, QObject* parent = nullptr);
  ~TcpChunkClient() override;

  void open(const QString& host, quint16 port);  // aborts any connection, starts connecting
  // Blocks up to `ms` without running the event loop; true when connected.
  bool waitConnected(int ms);
  void close();  // a close asked for is not reported as lost
  bool isConnected() const;

 private:
  Events events_;
  QTcpSocket* socket_;
  bool closedByUs_ = false;
  bool lost_ = false;
};

}  // namespace pa::io

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QTcpSocket;
class QTimer;

namespace pa::io {

// A TCP client that hands on every chunk it reads as it came, for a peer whose frames are cut by
// their reader (a network scale's text is framed by the scale object). Lives on the user-interface
// thread; every member runs there. A connection that ends by itself is reported once through `lost`
// and, with setReconnectMs, is tried again every `ms` until it is back (then `restored` runs).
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
  void close();  // a close asked for is not reported as lost, nor tried again
  bool isConnected() const;
  void setReconnectMs(int ms, std::function<void()> restored) {
    reconnectMs_ = ms;
    restored_ = std::move(restored);
  }

 private:
  void failed(const QString& reason);
  void reconnect();

  Events events_;
  QTcpSocket* socket_;
  QTimer* reconnect_;
  QString host_;
  quint16 port_ = 0;
  int reconnectMs_ = 0;
  std::function<void()> restored_;
  bool closedByUs_ = false;
  bool lost_ = false;
};

}  // namespace pa::io

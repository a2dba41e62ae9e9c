#pragma once

#include <QPointer>
#include <map>
#include <memory>

#include "io/conveyor_link.h"

class QTcpServer;
class QTcpSocket;

namespace pa::io {

// A link the equipment connects to: a TCP server on the line's port. Each client connection is
// framed on its own, its messages carry the connection's id, and an answer goes back on the
// connection the message came on. A client that leaves is not a drop of the link: the controller
// may connect again, and the worker keeps waiting.
class TcpServerLink : public ConveyorLink {
  Q_OBJECT
 public:
  TcpServerLink(FrameEnd end, LinkSettings settings, Observer observer, QObject* parent = nullptr);
  ~TcpServerLink() override;

  // Own thread. Drops every connection, stops listening, pauses 250 ms (the controller's side
  // needs the port released before it is taken again) and listens on all addresses at `port`.
  // On failure returns false with the socket's error text in `error` (may be null).
  bool open(quint16 port, QString* error);

  void close() override;
  void answer(quint64 connection, const QByteArray& bytes) override;

  // Own thread; for diagnostics and tests.
  bool isListening() const;
  quint16 port() const;
  int clientCount() const;

 private:
  struct Connection : Reception {
    using Reception::Reception;
    QPointer<QTcpSocket> socket;
  };

  void accept();
  void read(Connection& c);
  void left(quint64 id);
  void resume() override;
  void dropClients();

  QTcpServer* server_;
  quint64 nextId_ = 1;
  // Also keeps a connection that left while it still held messages back, until they are out.
  std::map<quint64, std::unique_ptr<Connection>> connections_;
};

}  // namespace pa::io

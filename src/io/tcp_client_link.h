#pragma once

#include <QString>
#include <memory>

#include "io/conveyor_link.h"

class QTcpSocket;

namespace pa::io {

// A link that connects to the equipment's server and only listens. The link is not reopened
// once it drops: the drop is reported at once to the observer and, behind the messages that came
// before it, to the worker, whose run then ends.
class TcpClientLink : public ConveyorLink {
  Q_OBJECT
 public:
  TcpClientLink(FrameEnd end, LinkSettings settings, Observer observer, QObject* parent = nullptr);
  ~TcpClientLink() override;

  // Own thread. Aborts any connection, pauses 250 ms and starts connecting.
  void open(const QString& host, quint16 port);
  // Own thread. Blocks for up to `ms` milliseconds until the connection is up or has failed,
  // without running the event loop (no operator input can get in meanwhile). True when connected.
  bool waitConnected(int ms);

  void close() override;
  void answer(quint64 connection, const QByteArray& bytes) override;

  bool isConnected() const;  // own thread

 private:
  void read();
  void lostBySelf(const QString& reason);
  void resume() override;

  QTcpSocket* socket_;
  std::unique_ptr<Reception> reception_;  // of the current connection attempt
  quint64 nextId_ = 1;
  bool closedByUs_ = false;
  QString lossPending_;  // a drop waiting behind held-back messages
  bool lost_ = false;
};

}  // namespace pa::io

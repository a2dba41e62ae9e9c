#pragma once

#include "peripherals/link_endpoint.h"
#include "peripherals/receive_slots.h"
#include "peripherals/slot_sink.h"

#include <QObject>
#include <QString>

class QTcpSocket;

namespace pa::peripherals {

// The Aplipack link: the module connects to the controller's server and only listens; each
// message lands, trimmed, in Slot::ClientAutomatizacao. Lives on the UI thread. Socket errors
// raise nothing; a dropped link is not reopened while the worker runs.
class AplipackClient : public QObject {
  Q_OBJECT
 public:
  explicit AplipackClient(ReceiveSlots& receiveSlots, QObject* parent = nullptr);
  ~AplipackClient() override;

  // Aborts any connection, pauses 250 ms and starts connecting (asynchronous).
  void open(const QString& host, quint16 port);
  void open(const LinkEndpoint& endpoint) { open(endpoint.host, endpoint.port); }
  LinkEndpoint endpoint() const { return endpoint_; }  // the last one opened

  // Runs a local event loop for up to `ms` milliseconds, ending early once the connection is
  // up or has failed. Returns whether it is connected. UI thread only.
  bool waitConnected(int ms);

  // Drops the connection. Any thread; off the object's own thread the close is queued there
  // and this returns at once.
  void close();

  bool isActive() const;  // connected

 private:
  SlotSink sink_;
  QTcpSocket* socket_;
  LinkEndpoint endpoint_;
};

}  // namespace pa::peripherals

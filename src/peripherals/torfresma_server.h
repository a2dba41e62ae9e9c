#pragma once

#include "peripherals/receive_slots.h"
#include "peripherals/slot_sink.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QTcpServer;
class QTcpSocket;

namespace pa::peripherals {

// The Torfresma link: the line's controller connects to this server, sends one reading (or
// an error word) per box and gets one answer per box. Lives on the UI thread; what a client
// sends lands, untrimmed, in Slot::ServerAutomatizacao. Socket errors raise nothing: a dropped
// controller simply stops sending, and the box cycle keeps waiting.
class TorfresmaServer : public QObject {
  Q_OBJECT
 public:
  explicit TorfresmaServer(ReceiveSlots& receiveSlots, QObject* parent = nullptr);
  ~TorfresmaServer() override;

  // Drops every connection, stops listening, pauses 250 ms (the controller's side needs the
  // port released before it is taken again) and listens on all addresses at `port`.
  // On failure returns false and puts the socket's error text in `error` (may be null).
  bool open(quint16 port, QString* error);

  // Disconnects every client and stops listening. Any thread; off the object's own thread the
  // close is queued there and this returns at once.
  void close();

  bool isActive() const;  // listening
  quint16 serverPort() const;
  int clientCount() const;  // connected clients, for diagnostics and tests

  // Writes `bytes` unchanged to the oldest client that is still connected; nothing when there
  // is none. Any thread; never blocks the caller.
  void sendToFirstClient(const QByteArray& bytes);

 private:
  void acceptPending();
  void dropClients();
  void writeToFirst(const QByteArray& bytes);

  SlotSink sink_;
  QTcpServer* server_;
  std::vector<QPointer<QTcpSocket>> clients_;  // in connection order
};

}  // namespace pa::peripherals

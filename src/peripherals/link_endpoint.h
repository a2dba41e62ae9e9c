#pragma once

#include <QString>
#include <QtGlobal>

namespace pa::peripherals {

// Where a conveyor link goes: the line's host_automatizacao / port_automatizacao.
// The Torfresma server uses only the port.
struct LinkEndpoint {
  QString host;
  quint16 port = 0;

  // "host:port", the name the port-missing message shows for a socket.
  QString hostPort() const { return host + QLatin1Char(':') + QString::number(port); }
};

}  // namespace pa::peripherals

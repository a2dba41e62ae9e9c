/*
 * Blocks the caller for up to 200 ms on a throwaway connection; a blank address returns false
 * without trying.
 */
#include "ui/window/porta_aberta.h"

#include <QTcpSocket>

namespace pa::production::window {

bool PortIsOpen(quint16 APort, const QString& AAddress) {
  if (AAddress.trimmed().isEmpty()) return false;
  QTcpSocket cliente;
  cliente.connectToHost(AAddress, APort);
  const bool aberta = cliente.waitForConnected(200);
  cliente.abort();
  return aberta;
}

}  // namespace pa::production::window

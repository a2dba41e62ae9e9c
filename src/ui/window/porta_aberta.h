#pragma once

#include <QString>

namespace pa::production::window {

// True when a TCP connection to the address and port opens within 200 ms; any error is false.
bool PortIsOpen(quint16 APort, const QString& AAddress);

}  // namespace pa::production::window

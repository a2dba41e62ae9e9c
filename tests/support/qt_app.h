#pragma once

#include <QCoreApplication>

namespace pa::test {

// One QCoreApplication for the whole test binary, created by the first fixture that needs sockets.
QCoreApplication& qtApp();

// A loopback port nothing listens on right now, for a server under test to take.
quint16 portaLivre();

}  // namespace pa::test

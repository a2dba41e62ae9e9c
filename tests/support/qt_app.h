#pragma once

#include <QCoreApplication>

namespace pa::test {

// One QCoreApplication for the whole test binary, created by the first fixture that needs sockets.
QCoreApplication& qtApp();

}  // namespace pa::test

#pragma once

#include <QByteArray>
#include <QString>

namespace pa::peripherals {

// The conveyor controllers speak single-byte Windows-1252 text on their sockets.
// A character the code page cannot hold goes out as "?", the way the controllers' own
// tooling does it, so an answer never grows or shrinks by more than its characters.
QByteArray paraCodigoSistema(const QString& texto);

// Bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) come back as the
// C1 control character of the same value, so no received byte is ever lost.
QString deCodigoSistema(const QByteArray& bytes);

}  // namespace pa::peripherals

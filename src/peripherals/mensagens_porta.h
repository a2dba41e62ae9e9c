#pragma once

#include <QString>

namespace pa::peripherals {

// Caption of every peripheral warning box.
inline const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");

// A serial port that does not exist, or a socket that did not connect (then `porta` is
// host + ":" + port).
QString mensagemPortaInexistente(const QString& porta);

// A conveyor socket that could not be opened; `erro` is the socket's error text.
QString mensagemFalhaAbrirPorta(const QString& erro);

// A scale socket that could not be opened: names the address, then the error on its own line.
QString mensagemFalhaAbrirPortaIp(const QString& host, quint16 porta, const QString& erro);

}  // namespace pa::peripherals

#pragma once

#include <QString>

namespace pa::peripherals {

// Caption of every peripheral warning box.
inline const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");

// A serial port that does not exist, or a socket that did not connect (then `porta` is
// host + ":" + port).
QString mensagemPortaInexistente(const QString& porta);

// How every port-open failure starts; whoever reads the message back looks for this.
inline const QString kFalhaAbrirPorta = QStringLiteral("Não foi possível abrir a porta de comunicação");

// A conveyor socket that could not be opened: names the port (or host:port), then `erro`, the
// socket's error text.
QString mensagemFalhaAbrirPorta(const QString& porta, const QString& erro);

// A scale socket that could not be opened: names the address, then the error on its own line.
QString mensagemFalhaAbrirPortaIp(const QString& host, quint16 porta, const QString& erro);

}  // namespace pa::peripherals

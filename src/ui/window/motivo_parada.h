#pragma once

#include <QString>

namespace pa::production::window {

// Why the line stopped, in the operator's words: the status line leads with it, and the technical
// text it came from goes on hover and in the log.
struct MotivoParada {
  QString status;   // "Parado – " and the reason
  QString detalhe;  // the full text the worker or the set-up gave
};

// A run that ended through its fault path. `falha` is the worker's text: the box's catalogue
// message, " - ", then what went wrong (often a library's own English text).
MotivoParada motivoDaFalha(const QString& falha);

// A run that ended because the database session broke; `detalhe` is what the worker or the
// connection said.
MotivoParada motivoSessaoPerdida(const QString& detalhe);

// "Iniciar" that could not start: the set-up's first warning says why.
MotivoParada motivoSemInicio(const QStringList& avisos);

// "Parado" in the interface language: the status line of a stopped line.
QString textoParado();

// A port that did not open, `porta` with its quotes (the status line's reason; the socket's
// error text stays on hover).
QString portaQueNaoAbriu(const QString& porta);

}  // namespace pa::production::window

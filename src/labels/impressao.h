#pragma once

#include "labels/fabrica_saida.h"

#include <QString>

namespace pa::labels {

// The port writer: sends a rendered label (UTF-8, followed by a carriage return and line feed) to
// the printer port, through an output of `fabrica`. A blank text sends nothing and returns false;
// true when the label went out whole. Any failure is an ErroImpressora "Problemas ao abrir conexão
// com a porta " + port + " da impressora !" (the reason goes to the log).
bool EnviarImpressora(const QString& texto, const QString& porta, const FabricaSaida& fabrica = abrirSaida);

// A raw document (the text in UTF-8, nothing added) to the first CUPS destination whose name
// contains the fragment (any case), else the default one. Throws ErroSaida when it was not sent.
void ImprimirGenerica(const QString& fragmento, const QString& texto, const FabricaSaida& fabrica = abrirSaida);

}  // namespace pa::labels

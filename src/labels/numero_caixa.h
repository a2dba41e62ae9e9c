#pragma once

#include "labels/etiqueta.h"

#include <QString>

namespace pa::labels {

// A whole number through a digit mask: "0" a digit always shown, "#" a digit shown only when
// significant, anything else copied. Digits beyond the mask's go in front of its first digit.
QString formatarMascaraCaixa(const QString& mascara, qint64 numero);

// Draws a new box number for the request's line (and refreshes its factory code). Throws
// ErroEtiqueta with the reason when no number can be made: a failed draw is never an empty number.
QString gerarNumeroCaixa(TEtiqueta& etq);

// The same, empty text on any failure (the reason is logged): for callers that decide on "empty".
QString GeraNumeroCaixa(TEtiqueta& etq);

}  // namespace pa::labels

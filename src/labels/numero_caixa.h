#pragma once

#include "labels/etiqueta.h"

#include <QString>

namespace pa::db {
class Connection;
}

namespace pa::labels {

// A whole number through a digit mask: "0" a digit always shown, "#" a digit shown only when
// significant, anything else copied. Digits beyond the mask's go in front of its first digit.
QString formatarMascaraCaixa(const QString& mascara, qint64 numero);

// Draws a new box number for the request's line (and refreshes its factory code), on the caller's
// session. Throws ErroEtiqueta with the reason when no number can be made: a failed draw is never
// an empty number.
QString gerarNumeroCaixa(db::Connection& conexao, TEtiqueta& etq);

// The same, empty text on any failure (the reason is logged): for callers that decide on "empty".
QString GeraNumeroCaixa(db::Connection& conexao, TEtiqueta& etq);

}  // namespace pa::labels

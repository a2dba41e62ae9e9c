#pragma once

#include "production/sources/leitura.h"

#include <QString>
#include <QVariant>
#include <optional>

// The reading text of one box, read by position (1-based): 1-9 product code, 10-19 pre-label
// number, 23-24 piece count, 26 to the end the gross weight in grams followed by "g".
namespace pa::production::leitura {

// The longest text that can be a reading (a PLC's 32 characters; a reading is about 31); a longer
// one is a flood cut by the link.
constexpr qsizetype kMaxLeitura = 64;

// Characters inicio..fim (1-based, inclusive), clipped to the text; fim < 0 means to the end.
QString trecho(const QString& texto, int inicio, int fim);

inline QString codigoProduto(const QString& r) { return trecho(r, 1, 9); }
inline QString numeroCaixa(const QString& r) { return trecho(r, 10, 19); }
inline QString pecas(const QString& r) { return trecho(r, 23, 24); }
// The weight text with its first "g" removed.
QString peso(const QString& r);

// The product code without leading zeros; an empty field stays empty. Anything that is not
// digits only is a conversion error (std::invalid_argument): the reading is garbled.
QString normalizaCodigoProduto(const QString& campo);

// A pre-label number that can name a pre-label: digits only, not empty, not all zeros.
bool preEtiquetaLegivel(const QString& campo);

// Where the equipment counts the pieces (the PLC), a missing count ("" or "00") rejects the box.
bool faltaQuantidadePecas(const PerfilFonte& fonte, const QString& pecas);

// Grams text, digits with at most the module's decimal separator -> kilograms; nothing when it is
// anything else (a sign, an exponent, blanks).
std::optional<double> pesoEmKg(const QString& gramas);

// The pre-label number as the log rows store it: the number read, null when the reading has
// none (not a reading's shape or length, a product or pre-label field that is not digits, zeros).
QVariant preEtiquetaParaRegistro(const QString& reading);
// The same for a reading as its source handed it: a message kept as received (one that did not
// decode) has none.
QVariant preEtiquetaParaRegistro(const Leitura& lida);

}  // namespace pa::production::leitura

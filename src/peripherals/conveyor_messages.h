#pragma once

#include <QString>

namespace pa::peripherals {

// Trims blanks and control characters (everything up to U+0020) at both ends, the way the
// receive side cleans what a device sends.
QString trimBlanksAndControls(const QString& texto);

// The text with every control character written out as its name in angle brackets ("<STX>",
// "<NUL>", "<DEL>"), so a stored reading shows what was received instead of being cut at a NUL.
QString textoVisivel(const QString& texto);

// Puts "0" in front of `texto` until it is `tamanho` characters long; a longer text is
// returned unchanged.
QString CompletarZerosEsquerda(const QString& texto, int tamanho);

// Torfresma controller error words: 24 for "ERRO1" (reader time-out), 25 "ERRO2" (reading
// failure), 26 "ERRO3" (scale communication), 27 "ERRO4" (scale failure), checked in that order;
// 0 when the text holds none of them.
int codigoErroTorfresma(const QString& texto);

// The Aplipack controller could not read the pre-label.
bool aplipackNaoLido(const QString& msg);

// Fields of one Aplipack message (1-based positions: 3..9 id_alfa, 11..16 product code,
// 17..19 passed on, 21..25 kilograms with "." as the decimal point).
struct MensagemAplipack {
  QString idAlfa;
  QString codigoProduto;
  QString complemento;
  QString gramas;  // weight in grams in the module's number format; empty when the field is empty
};

// Short messages give empty fields. A product code that is not digits, or a weight field that is
// not digits with at most one decimal point, throws std::invalid_argument (the box is unreadable).
MensagemAplipack decomporAplipack(const QString& msg);

// The reading string the box cycle parses: product (9) + pre-label (10) + "R" + "1" +
// complemento + "%" + gramas + "g". A product code that is not digits (blanks in front allowed)
// throws std::invalid_argument.
QString montarLeituraAplipack(const MensagemAplipack& msg, const QString& idPreEtiqueta);

// Lenient number reading of the pre-label number: the thousands mark that goes with the module's
// decimal separator ("." with ",", "," with ".") is dropped first; `padrao` when the text is not
// a number. The same digits give the same number whatever the module's format.
double TextoParaNumero(const QString& texto, double padrao);

}  // namespace pa::peripherals

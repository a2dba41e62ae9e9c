#pragma once

#include "production/caixa.h"

// Steps 3 to 7 of the box cycle: the reading's fields into the box. Each sets the box's outcome
// when its field cannot stand for a box; none touches the database.
namespace pa::production {

// Product code without leading zeros; letters, nothing or zero make an unreadable box (0001).
void decodificaProduto(Caixa& c);
// The pre-label number (FNumeroCaixa); one that names no pre-label is unreadable (0001).
void decodificaPreEtiqueta(Caixa& c);
// The gross weight in kg (Peso_Gravar); none, zero, or a field that is not digits (a sign, an
// exponent, blanks) is no weight (0002).
void decodificaPeso(Caixa& c);
// The piece count (FPecas); a source that counts pieces must give one (0010).
void decodificaPecas(Caixa& c);

}  // namespace pa::production

#pragma once

#include <QByteArray>

#include "peripherals/parametrizacao_periferico.h"
#include "peripherals/t_balanca.h"

namespace pa::peripherals {

// The station's string settings into the scale object (the capture protocol, the sending form and
// the weighing sequence number are not passed on).
void configurarBalanca(TBalanca& b, const TParametrizacaoPeriferico& p);

// True when raw bytes read from a port hold at least one string of this station's scale: a packet
// between its start and stop characters whose weight field reads as a weight. A reader's barcode
// or another instrument's output does not pass.
bool saoStringsDaBalanca(const QByteArray& dados, const TParametrizacaoPeriferico& p);

}  // namespace pa::peripherals

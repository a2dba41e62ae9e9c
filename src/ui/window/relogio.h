#pragma once

#include "core/data_hora.h"

namespace pa::production::window {

// The modal window refuses to open when the server's clock and the station's differ by more than
// three hours (0.125 day) either way; exactly three hours is still accepted.
bool relogioDivergente(DataHora servidor, DataHora local);

}  // namespace pa::production::window

/*
 * Tests each clock against the other in fractional days, so 08:00 against 11:01 diverges either
 * way.
 */
#include "ui/window/relogio.h"

namespace pa::production::window {

bool relogioDivergente(DataHora servidor, DataHora local) {
  constexpr double kTresHoras = 0.125;
  return servidor.dias() - kTresHoras > local.dias() || servidor.dias() + kTresHoras < local.dias();
}

}  // namespace pa::production::window

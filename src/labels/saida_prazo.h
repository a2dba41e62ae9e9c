#pragma once

#include "labels/fabrica_saida.h"

#include <functional>
#include <memory>

namespace pa::labels {

// The label job's outputs: right before a label's bytes go to the printer (for a network printer
// again once its connection is up), the request is asked whether the label is still wanted
// (`vencida`, empty: always). One no longer wanted is not sent
// and `naoEnviada` is set; the send itself reports nothing, so the print step ends as usual and
// the job then tells the expired copy from a printed one. What a printer took a label in is
// recorded for tempoEtapaEtiqueta. `naoEnviada` is the job's and outlives its outputs.
FabricaSaida fabricaComPrazo(FabricaSaida fabrica, std::function<bool()> vencida, bool& naoEnviada);

}  // namespace pa::labels

#pragma once

#include "labels/porta_impressora.h"
#include "labels/saida.h"

#include <functional>
#include <memory>

namespace pa::labels {

// Makes the output for a port. The label job opens every output through one of these, so that a
// test (or a dry run) can hand it another that keeps the labels instead of printing them.
using FabricaSaida = std::function<std::unique_ptr<SaidaImpressora>(const PortaImpressora& porta, int tempoLimiteMs)>;

// The real outputs; ErroSaida (Abrir) for a port that names no usable output.
std::unique_ptr<SaidaImpressora> abrirSaida(const PortaImpressora& porta, int tempoLimiteMs);

}  // namespace pa::labels

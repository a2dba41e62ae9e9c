#include "labels/tempo_etapa.h"

#include "labels/configuracao.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace pa::labels {
namespace {

// A ring of the last sends: bounded, so a slow label long ago stops weighing on the estimate.
struct TemposRecentes {
  std::mutex mutex;
  std::array<std::chrono::milliseconds, 20> tempos{};
  std::size_t quantos = 0;  // filled slots
  std::size_t proximo = 0;  // slot of the next send
};

TemposRecentes& recentes() {
  // Deliberately leaked: label jobs may still be ending while static objects are destroyed at exit.
  static auto* r = new TemposRecentes;
  return *r;
}

}  // namespace

void registrarTempoImpressora(std::chrono::milliseconds tempo) {
  TemposRecentes& r = recentes();
  std::lock_guard lock(r.mutex);
  r.tempos[r.proximo] = std::max(tempo, std::chrono::milliseconds(0));
  r.proximo = (r.proximo + 1) % r.tempos.size();
  r.quantos = std::min(r.quantos + 1, r.tempos.size());
}

std::chrono::milliseconds tempoImpressoraRecente() {
  TemposRecentes& r = recentes();
  std::lock_guard lock(r.mutex);
  return r.quantos == 0 ? std::chrono::milliseconds(0) : *std::max_element(r.tempos.begin(), r.tempos.begin() + r.quantos);
}

void esquecerTemposImpressora() {
  TemposRecentes& r = recentes();
  std::lock_guard lock(r.mutex);
  r.quantos = 0;
  r.proximo = 0;
}

std::chrono::milliseconds tempoEtapaEtiqueta(int copias) {
  const ConfiguracaoEtiquetas& c = configuracaoEtiquetas();
  const auto impressora = c.tempoImpressoraMs > 0 ? std::chrono::milliseconds(c.tempoImpressoraMs) : tempoImpressoraRecente();
  return std::max(copias, 1) * (std::chrono::milliseconds(c.pausaEntreEtiquetasMs) + impressora);
}

}  // namespace pa::labels

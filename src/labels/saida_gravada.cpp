/*
 * Collects labels in memory in place of printing them. Outputs made by the factory forward their
 * bytes to the one recording that made it, so labels from several jobs gather in a single list,
 * guarded by a mutex for appending and reading.
 */
#include "labels/saida_gravada.h"

namespace pa::labels {
namespace {

// One job's output, kept by the recording it was made for.
class SaidaParaGravacao : public SaidaImpressora {
public:
  explicit SaidaParaGravacao(SaidaGravada& gravacao) : gravacao_(gravacao) {}
  void enviar(const QByteArray& bytes) override { gravacao_.enviar(bytes); }

private:
  SaidaGravada& gravacao_;
};

}  // namespace

void SaidaGravada::enviar(const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  etiquetas_.push_back(bytes);
}

std::vector<QByteArray> SaidaGravada::etiquetas() const {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock, so later sends do not alter what the caller holds.
  return etiquetas_;
}

FabricaSaida SaidaGravada::fabrica() {
  return [this](const PortaImpressora& porta, int) -> std::unique_ptr<SaidaImpressora> {
    if (porta.tipo == PortaImpressora::Tipo::Invalida) throw ErroSaida(FaseSaida::Abrir, porta.motivo);
    return std::make_unique<SaidaParaGravacao>(*this);
  };
}

}  // namespace pa::labels

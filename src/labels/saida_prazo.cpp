#include "labels/saida_prazo.h"

#include "labels/tempo_etapa.h"

#include <chrono>

namespace pa::labels {
namespace {

class SaidaComPrazo : public SaidaImpressora {
public:
  SaidaComPrazo(std::unique_ptr<SaidaImpressora> saida, std::function<bool()> vencida, bool& naoEnviada)
      : saida_(std::move(saida)), vencida_(std::move(vencida)), naoEnviada_(naoEnviada) {}

  void enviar(const QByteArray& bytes) override {
    // The next box may already stand under the printer: a late label would be stuck on it.
    if (vencida_ && vencida_()) {
      naoEnviada_ = true;
      return;
    }
    // Reaching the printer takes time too: asked again once it is reached.
    bool largada = false;
    saida_->definirAntesDosBytes([this, &largada] {
      largada = vencida_ && vencida_();
      return !largada;
    });
    const auto inicio = std::chrono::steady_clock::now();
    saida_->enviar(bytes);
    if (largada) {
      naoEnviada_ = true;
      return;
    }
    registrarTempoImpressora(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio));
  }
  QString semDestino() const override { return saida_->semDestino(); }

private:
  std::unique_ptr<SaidaImpressora> saida_;
  std::function<bool()> vencida_;
  bool& naoEnviada_;
};

}  // namespace

FabricaSaida fabricaComPrazo(FabricaSaida fabrica, std::function<bool()> vencida, bool& naoEnviada) {
  return [fabrica = std::move(fabrica), vencida = std::move(vencida), &naoEnviada](const PortaImpressora& porta, int tempoLimiteMs) {
    return std::unique_ptr<SaidaImpressora>(std::make_unique<SaidaComPrazo>(fabrica(porta, tempoLimiteMs), vencida, naoEnviada));
  };
}

}  // namespace pa::labels

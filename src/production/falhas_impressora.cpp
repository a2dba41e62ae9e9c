/*
 * Counts label refusals in a row and words the reason to stop the line.
 */
#include "production/falhas_impressora.h"

namespace pa::production {

QString FalhasImpressora::contar(const SinalSaude& sinal) {
  if (sinal.tipo == SinalSaude::Tipo::Respondeu) {
    seguidas_ = 0;
    return {};
  }
  if (sinal.tipo != SinalSaude::Tipo::Falhou) return {};
  ++seguidas_;
  // With a limit of 3, the third refusal and each later one return a reason.
  if (limite_ <= 0 || seguidas_ < limite_) return {};
  return kImpressoraRecusando + QStringLiteral(" (%1 seguidas): ").arg(seguidas_) + sinal.motivo;
}

}  // namespace pa::production

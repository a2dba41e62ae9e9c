#include "production/saude_equipamentos.h"

#include <algorithm>

namespace pa::production {

SaudeEquipamentos::SaudeEquipamentos(int limiteSemPeso) : limiteSemPeso_(std::max(1, limiteSemPeso)) {}

void SaudeEquipamentos::iniciar(const QList<Equipamento>& aplicaveis) {
  for (Equipamento e : kEquipamentos) {
    SaudeEquipamento& item = itens_[static_cast<std::size_t>(e)];
    // What a piece answered last stays true across runs; its state is learnt again.
    item = {aplicaveis.contains(e), EstadoSaude::Desconhecido, item.ultimaResposta, {}, 0};
  }
}

bool SaudeEquipamentos::aplicar(Equipamento e, const SinalSaude& sinal) {
  SaudeEquipamento& item = itens_[static_cast<std::size_t>(e)];
  if (!item.aplica) return false;
  const SaudeEquipamento antes = item;
  switch (sinal.tipo) {
    case SinalSaude::Tipo::Respondeu:
      // An answer ends a failure, and a weight the run of boxes without one.
      item.estado = EstadoSaude::Ok;
      item.motivo.clear();
      item.caixasSemPeso = 0;
      if (sinal.quando.isValid()) item.ultimaResposta = sinal.quando;
      break;
    case SinalSaude::Tipo::Falhou:
      item.estado = EstadoSaude::Falha;
      item.motivo = sinal.motivo;
      break;
    case SinalSaude::Tipo::SemPeso:
      // One box without weight may be the box's (nothing on the scale yet); several in a row are
      // the scale's.
      ++item.caixasSemPeso;
      // A scale already failing keeps the reason it failed for (a port that never opened).
      if (item.caixasSemPeso >= limiteSemPeso_ && item.estado != EstadoSaude::Falha) {
        item.estado = EstadoSaude::Falha;
        item.motivo = sinal.motivo;
      }
      break;
  }
  return item.estado != antes.estado || item.motivo != antes.motivo || item.ultimaResposta != antes.ultimaResposta ||
         item.caixasSemPeso != antes.caixasSemPeso;
}

QList<Equipamento> equipamentosDaLinha(QList<Equipamento> daFonte, bool impressora) {
  QList<Equipamento> lista{Equipamento::Banco};
  for (Equipamento e : daFonte)
    if (!lista.contains(e)) lista << e;
  if (impressora && !lista.contains(Equipamento::Impressora)) lista << Equipamento::Impressora;
  // Shown in one order whatever the source listed.
  std::sort(lista.begin(), lista.end());
  return lista;
}

}  // namespace pa::production

#pragma once

#include "db/query.h"
#include "production/ambiente_caixa.h"
#include "production/caixa.h"

namespace pa::production {

// Step 12: the box's production order and item, its dates and its piece control. Holds its
// prepared queries from one box to the next, never a box's data.
class OrdemProducao {
public:
  explicit OrdemProducao(const AmbienteCaixa& ambiente);

  // The order and item of the box, then its warehouse; sets vERRO when it has none.
  void ordemDaCaixa(Caixa& c);
  // The candidate orders of the box's product (session list key 9) and the first of them.
  void BuscaOrdemProducao(Caixa& c);
  void BuscaOrdemPrioridade(Caixa& c);
  // The order and item load: item state, limits, lot data, dates.
  void CarregaDadosOrdemProducao(Caixa& c);
  void CalculaDatasProducao(Caixa& c);
  // Whether the box's destination puts it under piece control (after the tare).
  void controlePecaDestino(Caixa& c);

private:
  const AmbienteCaixa& a_;
  db::Query Q_Parametros, Q_OrdemProducao, Q_Prioridade_OP, Q_OrdemProducaoDefault, Q_DetalhesProduto;
};

}  // namespace pa::production

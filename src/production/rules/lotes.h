#pragma once

#include "db/query.h"
#include "production/ambiente_caixa.h"
#include "production/caixa.h"

namespace pa::production {

// Step 14: the lot of a box whose destination separates lots, and its sample. Holds its prepared
// queries from one box to the next, never a box's data.
class Lotes {
public:
  explicit Lotes(const AmbienteCaixa& ambiente);

  // Decides the box's lot and sample and writes them (lot and pre-label rows, one transaction);
  // sets vERRO when the order's quantity or a sample stops the box (0018, 0020, 0021, 0022).
  void separacaoLote(Caixa& c);

private:
  const AmbienteCaixa& a_;
  db::Query Q_DestinoOP, Q_LoteSeparacao, Q_PreEtiquetaQtdAmostra, Q_InsereLoteSeparacao, Q_PreEtiqueta,
      Q_AlteraPreEtiqueta, Q_BuscaOPAtiva;
};

}  // namespace pa::production

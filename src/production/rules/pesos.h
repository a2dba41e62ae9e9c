#pragma once

#include "db/query.h"
#include "production/ambiente_caixa.h"
#include "production/caixa.h"

namespace pa::production {

// Steps 13: pieces, tare, weights and piece traceability. Holds its prepared queries from one box
// to the next, never a box's data.
class Pesos {
public:
  explicit Pesos(const AmbienteCaixa& ambiente);

  // Every tare field of the box, from its product, its order item and the company's parameters.
  void CalculaTara(Caixa& c);
  // Domestic boxes under piece control: no more pieces than entered the order (0017).
  void regraRastreabilidadePecas(Caixa& c);

private:
  const AmbienteCaixa& a_;
  db::Query Q_Tara, Q_ValidarEtiqueta;
};

// Piece limits of the order item (0010, 0011, 0012).
void regraPecas(Caixa& c);
// The net weight (gross less tare) against the item's limits or the product's standard weight
// (0008, 0009, 0015); a box inside the standard band is recorded at its standard weight.
void regraPesos(Caixa& c);

}  // namespace pa::production

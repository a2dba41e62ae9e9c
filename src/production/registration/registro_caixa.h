#pragma once

#include "db/query.h"
#include "labels/etiqueta.h"
#include "production/ambiente_caixa.h"
#include "production/caixa.h"
#include "production/registration/conclusao_caixa.h"
#include "production/registration/registro_producao.h"

#include <functional>

namespace pa::production {

// Step 15: an accepted box's number, record, order item, registered row and end-of-box record,
// then its label; and the labels of the line (the box's, a reprinted box's, the error label).
// Keeps no box's data.
class RegistroCaixa {
public:
  RegistroCaixa(const AmbienteCaixa& ambiente, LogProducao& log, ConclusaoCaixa& conclusao);

  // Sets vERRO when the box could not be registered (9992 without a number; kLeituraExpirada when
  // what is left of its answer deadline would not cover its label, so nothing is committed) or
  // its label did not print (9992, the box staying registered and owing its label).
  void registroCaixa(Caixa& c);
  void GeraEtiquetaCaixa(Caixa& c, int qtd);
  double BuscaLayoutEtiqueta(const Caixa& c);
  // The layout by the line's process (Operacao), for the product and order given; the company's
  // "inform the reprocess layout" flag picks the reprocess layout on "RP" lines.
  double layoutEtiqueta(const QString& Operacao, bool informarReprocesso, const QVariant& codigoProduto,
                        const QVariant& idTabelaPcp);
  // The station's part of a box label request (printer, factory code of the box's line).
  labels::TEtiqueta pedidoEtiquetaCaixa(const Caixa& c, int qtd) const;
  // Builds the request and prints it with the label job, waiting for its end; ERROR_9992 in vERRO
  // when the request could not be built or not every copy printed. A label the printer took
  // settles the box's label in its end-of-box record.
  void imprimeEtiquetaCaixa(Caixa& c, const std::function<labels::TEtiqueta()>& pedido);
  // The error label of a rejected box; false when it could not be printed. A label the printer
  // took is the printer's answer, as a box label's is (`c.impressora`).
  bool ImpressaoErro(Caixa& c, int qtd, double idiomaEtiqueta, const QString& numeroCaixa);

  LogProducao& log() { return log_; }
  const AmbienteCaixa& ambiente() const { return a_; }

private:
  const AmbienteCaixa& a_;
  LogProducao& log_;
  ConclusaoCaixa& conclusao_;
};

// Closes the box's order item once its planned quantity is produced (boxes or weight, as the item
// counts it).
void VerificaQuantidadeProduzida(db::Connection& conexao, const Caixa& c);

}  // namespace pa::production

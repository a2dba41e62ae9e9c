#pragma once

#include "db/query.h"
#include "production/ambiente_caixa.h"
#include "production/caixa.h"

#include <QString>
#include <optional>

namespace pa::production {

// What a registered box still owes, from its end-of-box record.
struct Pendencia {
  double idLoteEntrada = 0;
  bool etiqueta = false;  // the printer never took its label
  bool resposta = false;  // its controller was never told "200"
};

// The end-of-box record (tovra_pcp.conclusao_caixa): written in the box's own transaction, so a
// stored box always says what it still owes, and settled once the label printed and once the
// answer went out. Keeps its statements prepared from one box to the next; holds no box's data.
class ConclusaoCaixa {
public:
  explicit ConclusaoCaixa(const AmbienteCaixa& ambiente);

  // Inside the box's transaction: the box owes its label, and its answer when its source answers.
  void registrar(const Caixa& c, double idLoteEntrada);
  // The oldest box of the pre-label read (FNumeroCaixa) that still owes something, if any.
  std::optional<Pendencia> pendencia(const QString& FNumeroCaixa);

  // The settlements are bookkeeping after the fact: the label is on its box, the answer on its
  // way. They never throw: a session lost meanwhile gets them written once it is back (until then
  // the box reads as owing, and completing it again costs at most a second label), any other
  // failure is logged.
  void etiquetaImpressa(double idLoteEntrada, int copias);
  void respostaEnviada(double idLoteEntrada);

private:
  void quitar(db::Query& q, const QString& sql, double idLoteEntrada, const QVariant& copias);

  const AmbienteCaixa& a_;
  db::Query registra_;
  db::Query pendencia_;
  db::Query etiqueta_;
  db::Query resposta_;
};

}  // namespace pa::production

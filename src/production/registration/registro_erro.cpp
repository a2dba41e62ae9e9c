/*
 * Turns the state of a box into an outcome row, leaving null what the box did not reach; the error
 * path corrects that row's line and pre-label before logging it.
 */
#include "production/registration/registro_erro.h"

#include "production/erros_producao.h"
#include "production/rules/leitura_caixa.h"

namespace pa::production {

RegistroProducao registroDaCaixa(const Caixa& c, const QString& mensagem) {
  RegistroProducao r;
  r.idLinhaProducao = QVariant(qlonglong(c.vLinhaProducao));
  r.idPreEtiqueta = leitura::preEtiquetaParaRegistro(c.leitura);
  // An id of 0 means no box record, so the column stays null instead of pointing at record 0.
  if (c.vIdLoteEntrada > 0) r.idLoteEntrada = c.vIdLoteEntrada;
  if (c.datas.data_producao) r.dataProducao = QVariant::fromValue(*c.datas.data_producao);
  r.stringPlc = c.FRetorno();
  r.mensagemErro = mensagem;
  if (!c.ordem.numero_op.isEmpty()) r.idTabelaPcp = c.ordem.numero_op;
  return r;
}

QString inserirRegistroErro(LogProducao& log, const Caixa& c, qint64 linhaEstacao, const QString& mensagem) {
  RegistroProducao r = registroDaCaixa(c, mensagem);
  // registroDaCaixa has already stored the 0, so it is replaced before the insert.
  if (c.vLinhaProducao == 0) r.idLinhaProducao = QVariant(qlonglong(linhaEstacao));
  // A pre-label that does not exist, or digits read out of a piece of a message, name no pre-label.
  if (c.vERRO == erros::ERROR_0004 || c.leitura.incompleta) r.idPreEtiqueta = QVariant();
  return QString::number(log.inserir(r));
}

}  // namespace pa::production

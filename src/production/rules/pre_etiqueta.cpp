// The pre-label of the box and its line (worker thread).
#include "production/rules/pre_etiqueta.h"

#include "peripherals/conveyor_messages.h"
#include "production/erros_producao.h"
#include "production/sql_producao.h"

#include <utility>

namespace pa::production {

bool abreLinhaDaCaixa(Caixa& c, db::Query& Q_LinhaProducao, qint64 idLinha) {
  c.vLinhaProducao = idLinha;
  Q_LinhaProducao.setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(idLinha)));
  Q_LinhaProducao.open();
  db::Registro linha = db::Registro::daLinhaAtual(Q_LinhaProducao);
  // A line that is not running keeps the box on the line it was read at: its error label comes
  // from there, not from an empty record that names no layout.
  if (linha.isEmpty()) return false;
  c.linha = std::move(linha);
  c.vImprimiEtiquetaErro = c.linha.field(QStringLiteral("imprime_etiqueta_erro")).asInteger();
  return true;
}

bool preEtiquetaUtilizada(db::Query& Q_Aux, const Caixa& c) {
  Q_Aux.setSql(sql::preEtiquetaUtilizada());
  Q_Aux.setParam(QStringLiteral("id_pre_etiqueta"), peripherals::TextoParaNumero(c.FNumeroCaixa, 0));
  Q_Aux.open();
  const bool utilizada = !Q_Aux.eof();
  Q_Aux.close();
  return utilizada;
}

void verificaPreEtiqueta(Caixa& c, db::Query& Q_Aux, db::Query& Q_LinhaProducao) {
  Q_Aux.setSql(sql::preEtiquetaComEmpresa());
  Q_Aux.setParam(QStringLiteral("id_pre_etiqueta"), peripherals::TextoParaNumero(c.FNumeroCaixa, 0));
  Q_Aux.open();
  if (Q_Aux.eof()) {
    c.vERRO = erros::ERROR_0004;
    Q_Aux.close();
    return;
  }
  const qint64 linha = Q_Aux.field(QStringLiteral("id_linha_producao")).asInteger();
  c.codigoEmpresaPreEtiqueta = Q_Aux.value(QStringLiteral("codigo_empresa"));
  const bool amostraPendente = Q_Aux.field(QStringLiteral("amostra")).asString() == QLatin1String("S") &&
                               Q_Aux.field(QStringLiteral("data_coleta_amostra")).isNull();
  Q_Aux.close();

  if (!abreLinhaDaCaixa(c, Q_LinhaProducao, linha)) c.vERRO = erros::ERROR_0014;
  // A sample still owed outranks the line check: the box must go to the sampling table first.
  if (amostraPendente) c.vERRO = erros::ERROR_0018;
}

}  // namespace pa::production

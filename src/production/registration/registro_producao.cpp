/*
 * Writes outcome rows in two steps, drawing an id and then inserting under it. LogProducao runs
 * both steps on its own queries for each box, while the free functions let a caller keep the id
 * between them. A later update can replace the message of a row already written, found by that id.
 */
#include "production/registration/registro_producao.h"

#include "peripherals/conveyor_messages.h"
#include "production/sql_producao.h"

namespace pa::production {

qint64 inserirProducaoAutomatica(db::Query& aux, db::Query& insere, const RegistroProducao& r) {
  const qint64 id = proximoIdProducaoAutomatica(aux);
  inserirProducaoAutomatica(insere, id, r);
  return id;
}

namespace {

const QString& sqlSemResposta() {
  static const QString s = QStringLiteral(
      "update tovra_pcp.producao_automatica set mensagem_erro = :mensagem_erro where id_producao_automatica = :id_producao_automatica");
  return s;
}

}  // namespace

// Q_Aux starts without a statement because proximoIdProducaoAutomatica sets it on each call.
LogProducao::LogProducao(db::Connection& conexao)
    : Q_Aux(conexao), Q_InsereProducao_Automatica(conexao, sql::insereProducaoAutomatica()), semResposta_(conexao, sqlSemResposta()) {}

// Only the message changes; the rest of the row stays as inserted, and an id with no row updates
// nothing.
void LogProducao::marcarSemResposta(qint64 id, const QString& mensagem) {
  semResposta_.setParam(QStringLiteral("id_producao_automatica"), QVariant(id));
  semResposta_.setParam(QStringLiteral("mensagem_erro"), mensagem);
  semResposta_.execute();
}

qint64 proximoIdProducaoAutomatica(db::Query& aux) {
  aux.setSql(sql::proximoIdProducaoAutomatica());
  aux.open();
  // Read before close, while the result row is still open.
  const qint64 id = aux.field(QStringLiteral("id_producao_automatica")).asInteger();
  aux.close();
  return id;
}

void inserirProducaoAutomatica(db::Query& insere, qint64 id, const RegistroProducao& r) {
  // Set here as well, so that a query created without a statement, as in gravar, works too.
  insere.setSql(sql::insereProducaoAutomatica());
  insere.setParam(QStringLiteral("id_producao_automatica"), QVariant(qlonglong(id)));
  insere.setParam(QStringLiteral("id_linha_producao"), r.idLinhaProducao);
  insere.setParam(QStringLiteral("id_pre_etiqueta"), r.idPreEtiqueta);
  insere.setParam(QStringLiteral("id_lote_entrada"), r.idLoteEntrada);
  insere.setParam(QStringLiteral("data_producao"), r.dataProducao);
  // As received, with control characters written out: a NUL must not cut the stored text.
  insere.setParam(QStringLiteral("string_plc"), peripherals::textoVisivel(r.stringPlc));
  insere.setParam(QStringLiteral("mensagem_erro"), r.mensagemErro);
  insere.setParam(QStringLiteral("id_tabela_pcp"), r.idTabelaPcp);
  insere.execute();
}

}  // namespace pa::production

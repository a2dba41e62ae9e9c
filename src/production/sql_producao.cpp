/*
 * Holds the SQL text of the line and box queries, each built on its first call and then returned
 * by reference to the same static string. Nothing is executed here: callers prepare the text and
 * supply the binds. The log insert takes its id as a bind, so a number has to be drawn from the
 * sequence before it.
 */
#include "production/sql_producao.h"

namespace pa::production::sql {

// Every column is qualified with "l", so a statement using this list must give linha_producao that
// alias. The text has no "select" and no trailing comma.
const QString& colunasLinha() {
  static const QString s = QStringLiteral(
    "l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,\n"
    "       l.FORNECEDOR_ESTEIRA_AUTOMAT, l.UTILIZA_ESTEIRA_AUTOMATIZADA, l.ID_LAYOUT_PRE_ETQ_PRODUTO,\n"
    "       l.LAYOUT_PRE_ETQ_QUANTIDADE, l.TIPO_PROCESSO, l.CODIGO_FABRICA, l.DESATIVAR_CONTROLE_PC_PRODUZ,\n"
    "       l.PERMITE_SELECIONAR_OP, l.LOTE_ABATE_ETIQUETA_OP_DESTINO, l.INFORMAR_QTDE_PECAS,\n"
    "       l.POSSUI_ETAPAS_PRODUCAO, l.LOCALIZA_OP_SAID_PROD_CODBARRA, l.IDENTIFICA_PRODUTO_PRODUZIR,\n"
    "       l.PERMITE_ALT_DT_IMPRES_SD_PRD, l.ID_LAYOUT_ETQ_ENTRADA_DESOSSA, l.ID_LAYOUT_PRE_ETQ_ERRO,\n"
    "       l.IMPRIME_ETIQUETA_ERRO, l.timeout_pesagem, l.host_automatizacao, l.port_automatizacao");
  return s;
}

// Table u is not joined to l, so the line comes back once per assignment of the user: three
// assignments give three equal rows, none gives no row.
const QString& linhaProducao() {
  static const QString s = QStringLiteral("select ") + colunasLinha() + QStringLiteral(
    "\n  from tovra_pcp.linha_producao l\n"
    "     , tovra_fis.empresa e\n"
    "     , tovra_pcp.usuario_linha_producao u\n"
    " where l.codigo_empresa = e.codigo_empresa\n"
    "   and e.codigo_empresa in (select x.codigo_empresa from tovra.empresas_permitidas x)\n"
    "   and l.ativa = 1\n"
    "   and l.utiliza_esteira_automatizada = 1\n"
    "   and u.usuario = trim(session_user)\n"
    "   and l.id_linha_producao = :id_linha_producao");
  return s;
}

// Each run uses up a number, even if the transaction is rolled back, so gaps in the ids are
// normal.
const QString& proximoIdProducaoAutomatica() {
  static const QString s = QStringLiteral(" select nextval('tovra_pcp.sq_producao_automatica') id_producao_automatica");
  return s;
}

// The server's time to the whole second, truncated like SYSDATE: rounding would move a row made at
// 23:59:59.7 to the next day and out of its day's grid.
const QString& insereProducaoAutomatica() {
  static const QString s = QStringLiteral(
    "insert into tovra_pcp.producao_automatica\n"
    "  ( id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,\n"
    "    data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp )\n"
    "values\n"
    "  ( :id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao,\n"
    "    date_trunc('second', localtimestamp), session_user, :string_plc, :mensagem_erro, :id_tabela_pcp )");
  return s;
}

// Rows logged without a lot do not count, so a pre-label whose earlier attempts all left
// id_lote_entrada null is still unused.
const QString& preEtiquetaUtilizada() {
  static const QString s = QStringLiteral(
      " select id_lote_entrada from tovra_pcp.producao_automatica\n"
      "  where id_pre_etiqueta = :id_pre_etiqueta\n"
      "  and id_lote_entrada is not null");
  return s;
}

// The inner join drops a pre-label whose id_linha_producao is null or matches no line: the result
// is then empty, as for an unknown id.
const QString& preEtiquetaComEmpresa() {
  static const QString s = QStringLiteral(
      "select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra, l.codigo_empresa\n"
      "  from tovra_pcp.pre_Etiqueta pe, tovra_pcp.linha_producao l\n"
      " where l.id_linha_producao = pe.id_linha_producao\n"
      "   and pe.id_pre_etiqueta = :id_pre_etiqueta");
  return s;
}

}  // namespace pa::production::sql

#include "ui/window/sql_janela.h"

#include "production/sql_producao.h"

namespace pa::production::window::sql {

namespace {

// The user's active automated lines whose company is permitted, as the line list and the two
// conveyor checks select them.
const QString& linhasDoUsuario() {
  static const QString s = QStringLiteral(
    "  from tovra_pcp.linha_producao l\n"
    "     , tovra_fis.empresa e\n"
    "     , tovra_pcp.usuario_linha_producao u\n"
    " where l.codigo_empresa = e.codigo_empresa\n"
    "   and e.codigo_empresa in (select x.codigo_empresa from tovra.empresas_permitidas x)\n"
    "   and l.ativa = 1\n"
    "   and l.UTILIZA_ESTEIRA_AUTOMATIZADA = 1\n"
    "   and u.usuario = TRIM(session_user)\n"
    "   and u.Id_Linha_Producao = l.Id_Linha_Producao\n");
  return s;
}

QString linhasDoFornecedor(const QString& fornecedor) {
  return QStringLiteral(
             "select l.id_linha_producao, l.codigo_empresa, l.descricao, l.FORNECEDOR_ESTEIRA_AUTOMAT,\n"
             "       l.timeout_pesagem, l.host_automatizacao, l.port_automatizacao\n") +
         linhasDoUsuario() + QStringLiteral("   and l.FORNECEDOR_ESTEIRA_AUTOMAT = '") + fornecedor +
         QStringLiteral("'\n order by l.descricao, l.id_linha_producao");
}

}  // namespace

const QString& kEmpresa() {
  // Built on first use: the shared column list is another file's.
  static const QString texto = QStringLiteral(
    "select 0 id_linha_producao, 1 codigo_empresa, 'TODAS' descricao, null codigo_almoxarifado_producao,\n"
    "       null FORNECEDOR_ESTEIRA_AUTOMAT, 1 UTILIZA_ESTEIRA_AUTOMATIZADA, null ID_LAYOUT_PRE_ETQ_PRODUTO,\n"
    "       null LAYOUT_PRE_ETQ_QUANTIDADE, null TIPO_PROCESSO, null CODIGO_FABRICA, null DESATIVAR_CONTROLE_PC_PRODUZ,\n"
    "       null PERMITE_SELECIONAR_OP, null LOTE_ABATE_ETIQUETA_OP_DESTINO, null INFORMAR_QTDE_PECAS,\n"
    "       null POSSUI_ETAPAS_PRODUCAO, null LOCALIZA_OP_SAID_PROD_CODBARRA, null IDENTIFICA_PRODUTO_PRODUZIR,\n"
    "       null PERMITE_ALT_DT_IMPRES_SD_PRD, null ID_LAYOUT_ETQ_ENTRADA_DESOSSA, null ID_LAYOUT_PRE_ETQ_ERRO,\n"
    "       1 IMPRIME_ETIQUETA_ERRO, 7000 timeout_pesagem, null host_automatizacao, null port_automatizacao\n"
    "union\n"
    "select ") + production::sql::colunasLinha() + QStringLiteral("\n") + linhasDoUsuario() +
    QStringLiteral(" order by descricao");
  return texto;
}

// The pre-label side is outer-joined to the log row in the original; the filters on the log row
// make it an inner join, which the planner sees as well. The day is a range on data_criacao and the
// line test folds to "coalesce(line, 0) = :id_linha_producao" once the value is known, so the
// (line, day) and day indexes serve it. :ultimo keeps only the rows newer than those the grid
// already shows (the ids come from a sequence), so a refresh after a box reads one or two rows
// through the primary key however long the day is; :limite bounds what one refresh can bring.
// The box record and its order item are for the shift panel, which counts the same rows.
const QString& kMainTable() {
  static const QString s = QStringLiteral(
    "select pa.id_producao_automatica\n"
    "     , to_char(pa.id_pre_etiqueta, 'FM99999999999999999990') id_pre_etiqueta\n"
    "     , pa.id_linha_producao\n"
    "     , pa.data_criacao\n"
    "     , pa.mensagem_erro mensagem\n"
    "     , le.data_etiqueta\n"
    "     , coalesce(le.id_tabela_pcp, pa.id_tabela_pcp) op\n"
    "     , le.numero_caixa\n"
    "     , le.peso + case pr.tara_producao when 0 then le.tara_total else pr.tara_producao end peso\n"
    "     , case pr.tara_producao when 0 then le.tara_total else pr.tara_producao end tara\n"
    "     , coalesce(le.peso, pe.peso_liquido) peso_liquido\n"
    "     , pr.codigo_produto\n"
    "     , pr.descricao descproduto\n"
    "     , le.quantidade qtd_pecas\n"
    "     , pa.id_lote_entrada\n"
    "     , le.id_item_tabela_pcp\n"
    "  from tovra_pcp.pre_etiqueta pe\n"
    "  join tovra_ven.produto pr on pe.sequencial_produto = pr.sequencial_produto\n"
    "  left join tovra_pcp.producao_automatica pa on pa.id_pre_etiqueta = pe.id_pre_etiqueta\n"
    "  left join tovra_pcp.lote_entrada le on pa.id_lote_entrada = le.id_lote_entrada\n"
    " where pa.data_criacao >= :data_criacao\n"
    "   and pa.data_criacao < :data_criacao + interval '1 day'\n"
    "   and coalesce(pa.id_linha_producao,0) = case :id_linha_producao when 0 then coalesce(pa.id_linha_producao,0) else :id_linha_producao end\n"
    "   and pa.origem_automatica = 1\n"
    "   and pa.id_producao_automatica > :ultimo\n"
    "union\n"
    "select pa.id_producao_automatica\n"
    "     , null id_pre_etiqueta\n"
    "     , pa.id_linha_producao\n"
    "     , pa.data_criacao\n"
    "     , pa.mensagem_erro mensagem\n"
    "     , null data_etiqueta\n"
    "     , null op\n"
    "     , null numero_caixa\n"
    "     , null peso\n"
    "     , null tara\n"
    "     , null peso_liquido\n"
    "     , null codigo_produto\n"
    "     , null descproduto\n"
    "     , null qtd_pecas\n"
    "     , null id_lote_entrada\n"
    "     , null id_item_tabela_pcp\n"
    "  from tovra_pcp.producao_automatica pa\n"
    " where pa.id_pre_etiqueta is null\n"
    "   and pa.data_criacao >= :data_criacao\n"
    "   and pa.data_criacao < :data_criacao + interval '1 day'\n"
    "   and coalesce(pa.id_linha_producao,0) = case :id_linha_producao when 0 then coalesce(pa.id_linha_producao,0) else :id_linha_producao end\n"
    "   and pa.origem_automatica = 1\n"
    "   and pa.id_producao_automatica > :ultimo\n"
    " order by id_producao_automatica desc\n"
    " limit :limite");
  return s;
}

// Where the grid's newest rows of the day begin: the rows of the line and day with the latest
// creation times, walked backwards on the (line, day) index or, for "TODAS", on the day index
// (rows created in the same instant in id order). A row takes its id and its creation time in
// the same order, so every row above the answer's id is one of the day's newest :limite.
const QString& kInicioGrade() {
  static const QString s = QStringLiteral(
    "select coalesce(min(x.id_producao_automatica) - 1, 0) ultimo\n"
    "  from (select pa.id_producao_automatica\n"
    "          from tovra_pcp.producao_automatica pa\n"
    "         where pa.data_criacao >= :data_criacao\n"
    "           and pa.data_criacao < :data_criacao + interval '1 day'\n"
    "           and coalesce(pa.id_linha_producao,0) = case :id_linha_producao when 0 then coalesce(pa.id_linha_producao,0) else :id_linha_producao end\n"
    "           and pa.origem_automatica = 1\n"
    "         order by pa.data_criacao desc, pa.id_producao_automatica desc\n"
    "         limit :limite) x");
  return s;
}

const QString& kProcesso() {
  static const QString s = QStringLiteral(
    "select lp.ID_LINHA_PRODUCAO_PROCESSO\n"
    "     , lp.ID_LINHA_PRODUCAO\n"
    "     , lp.ID_PROCESSO\n"
    "     , p.DESCRICAO DESCRICAO_PROCESSO\n"
    "     , lp.SEQUENCIA\n"
    "     , lp.PESAGEM_ENTRADA\n"
    "     , case lp.PESAGEM_ENTRADA when 'A' then 'Automática' else 'Manual' end DESCRICAO_ENTRADA\n"
    "     , lp.PESAGEM_SAIDA\n"
    "     , case lp.PESAGEM_SAIDA when 'A' then 'Automática' else 'Manual' end DESCRICAO_SAIDA\n"
    "     , lp.AGRUPAR\n"
    "     , lp.IMPRIMIR_ETIQUETA\n"
    "     , lp.CODIGO_ALMOXARIFADO\n"
    "     , (select count(*)\n"
    "          from tovra_pcp.linha_producao_processo x\n"
    "         where x.ID_LINHA_PRODUCAO = lp.ID_LINHA_PRODUCAO\n"
    "           and x.AGRUPAR = lp.AGRUPAR) POSSUI_PROCESSO_IRMAO\n"
    "  from tovra_pcp.processo p\n"
    "     , tovra_pcp.linha_producao_processo lp\n"
    " where p.ID_PROCESSO = lp.ID_PROCESSO\n"
    "   and lp.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO\n"
    "   and lp.PESAGEM_SAIDA = 'M'\n"
    " order by lp.SEQUENCIA");
  return s;
}

const QString& kParametros() {
  static const QString s = QStringLiteral(
    "select p.*\n"
    "     , to_char(localtimestamp, 'HH24:MI') hora_transacao\n"
    "  from tovra_pcp.parametros p\n"
    " where p.codigo_empresa = :codigo_empresa");
  return s;
}

const QString& kParametrosProducao() {
  static const QString s = QStringLiteral(
    "select pb.*\n"
    "  from tovra_pcp.parametro_balanca pb\n"
    " where pb.codigo_empresa = :codigo_empresa\n"
    "   and pb.estacao = :NOME_ESTACAO");
  return s;
}

const QString& kValidaTodasLinhasAplipack() {
  static const QString s = linhasDoFornecedor(QStringLiteral("Aplipack"));
  return s;
}

const QString& kValidaTodasLinhasTorfresma() {
  static const QString s = linhasDoFornecedor(QStringLiteral("Torfresma"));
  return s;
}

}  // namespace pa::production::window::sql

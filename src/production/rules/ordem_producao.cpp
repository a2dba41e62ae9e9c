// The box's production order and item: the candidate search, the order and item load, the dates,
// the warehouse and the piece control of its destination (worker thread).
#include "module/rotinas.h"
#include "production/rules/consulta_caixa.h"
#include "production/erros_producao.h"
#include "production/rules/regras_caixa.h"
#include "production/rules/ordem_producao.h"

namespace pa::production {

namespace {

// The company's production parameters with the server's time of day, both from one time stamp.
const QString& sqlParametros() {
  // The one-row time stamp select is the left side of the join, so a row with the server time
  // comes back even for a company that has no parameters. In that case every column of p is null,
  // and the production day can still be read from the same row.
  static const QString s = QStringLiteral(
      "select p.*\n"
      "     , to_char(s.agora, 'HH24:MI') hora_transacao\n"
      "     , s.agora data_hora_transacao\n"
      "  from (select date_trunc('second', localtimestamp) agora) s\n"
      "  left join tovra_pcp.parametros p on p.codigo_empresa = :codigo_empresa");
  return s;
}

// Two searches in one, told apart by ordem: 1 is the order the company's parameters point to, 2
// the orders programmed on the line for the day in :data. Sorting by ordem first puts the default
// order ahead of any programmed one, whatever their priorities. With union all the same order can
// come back more than once, for example when the default order is also programmed for that day, or
// when several of its items are open.
const QString& sqlOrdemProducaoDefault() {
  // Two parameters switch their own filter off: product '0' matches every product and process 0
  // every process, because the column is then compared with itself. Process is wrapped in coalesce
  // on both sides, since null = null would drop the items without one. Where the company controls
  // production, the order must also be 'Iniciada'; its history must then be 'S' in the first
  // branch, while the second takes 'A' as well.
  static const QString s = QStringLiteral(
      "--Ordem de produção padrão (tovra_pcp.parametros)\n"
      "select x.id_tabela_pcp, x.id_item_tabela_pcp, x.generica, x.id_linha_producao, x.data_etiqueta\n"
      "  from (select 1 ordem, t.prioridade, i.prioridade_producao\n"
      "             , to_char(t.id_tabela_pcp, '000000000') id_tabela_pcp\n"
      "             , i.id_item_tabela_pcp\n"
      "             , case when t.data_programacao is null then 1 else 0 end generica\n"
      "             , t.id_linha_producao\n"
      "             , i.data_etiqueta\n"
      "          from tovra_pcp.parametros p\n"
      "             , tovra_pcp.tabela_pcp t\n"
      "             , tovra_pcp.item_tabela_pcp i\n"
      "             , tovra_ven.produto pr\n"
      "         where p.codigo_empresa = :codigo_empresa\n"
      "           and t.id_tabela_pcp = p.id_tabela_pcp\n"
      "           and i.id_tabela_pcp = t.id_tabela_pcp\n"
      "           and pr.sequencial_produto = i.sequencial_produto\n"
      "           and pr.codigo_produto = case when :codigo_produto = '0' then pr.codigo_produto else :codigo_produto::numeric end\n"
      "           and i.situacao not in ('C', 'P')\n"
      "           and i.situacao = 'A'\n"
      "           and t.situacao = 'A'\n"
      "           and t.id_linha_producao = :id_linha_producao\n"
      "           and coalesce(i.id_processo, 0) = case when :id_processo = 0 then coalesce(i.id_processo, 0) else :id_processo end\n"
      "           and (p.utiliza_controle_producao = 0\n"
      "                or (p.utiliza_controle_producao = 1\n"
      "                    and pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n"
      "                    and pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) = 'S'))\n"
      "        union all\n"
      "        select 2 ordem, t.prioridade, i.prioridade_producao\n"
      "             , to_char(t.id_tabela_pcp, '000000000') id_tabela_pcp\n"
      "             , i.id_item_tabela_pcp\n"
      "             , case when t.data_programacao is null then 1 else 0 end generica\n"
      "             , t.id_linha_producao\n"
      "             , i.data_etiqueta\n"
      "          from tovra_pcp.tabela_pcp t\n"
      "          join tovra_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao\n"
      "          left join tovra_pcp.parametros p on lp.codigo_empresa = p.codigo_empresa\n"
      "          join tovra_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
      "          join tovra_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
      "         where t.data_programacao = :data\n"
      "           and pr.codigo_produto = case when :codigo_produto = '0' then pr.codigo_produto else :codigo_produto::numeric end\n"
      "           and i.situacao not in ('C', 'P')\n"
      "           and i.situacao = 'A'\n"
      "           and t.situacao = 'A'\n"
      "           and t.id_linha_producao = :id_linha_producao\n"
      "           and coalesce(i.id_processo, 0) = case when :id_processo = 0 then coalesce(i.id_processo, 0) else :id_processo end\n"
      "           and (coalesce(p.utiliza_controle_producao, 0) = 0\n"
      "                or (p.utiliza_controle_producao = 1\n"
      "                    and pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n"
      "                    and pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) in ('A', 'S')))) x\n"
      " order by x.ordem, x.prioridade, x.prioridade_producao");
  return s;
}

// The wider search: it has no filter on the programmed day, so an open order of any date on the
// line qualifies. The product code has no '0' wildcard here and must match. An order that
// visualizaopturno does not show is left out, while a null answer counts as shown.
const QString& sqlPrioridadeOP() {
  // The 3 in the order by is the third column, data_ordem, so adding or moving a column before it
  // changes the sort. It breaks ties between equal priorities: an item labelled for yesterday
  // comes before one with no label date, which counts as today.
  static const QString s = QStringLiteral(
      "select to_char(i.id_tabela_pcp, '000000000') id_tabela_pcp\n"
      "     , t.prioridade\n"
      "     , coalesce(date_trunc('day', i.data_etiqueta), date_trunc('day', localtimestamp)) data_ordem\n"
      "     , i.id_item_tabela_pcp\n"
      "     , case when t.data_programacao is null then 1 else 0 end generica\n"
      "     , i.data_etiqueta\n"
      "     , t.descricao\n"
      "  from tovra_pcp.tabela_pcp t\n"
      "  join tovra_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao\n"
      "  join tovra_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
      "  join tovra_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
      "  left join tovra_pcp.parametros p on lp.codigo_empresa = p.codigo_empresa\n"
      " where i.situacao = 'A'\n"
      "   and t.situacao = 'A'\n"
      "   and pr.codigo_produto = :codigo_produto\n"
      "   and t.id_linha_producao = :id_linha_producao\n"
      "   and coalesce(i.id_processo, 0) = case when :id_processo = 0 then coalesce(i.id_processo, 0) else :id_processo end\n"
      "   and coalesce(pkg_linha_producao.visualizaopturno(t.id_tabela_pcp, lp.id_linha_producao, 'I'), 1) = 1\n"
      "   and (coalesce(p.utiliza_controle_producao, 0) = 0\n"
      "        or (p.utiliza_controle_producao = 1\n"
      "            and pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n"
      "            and pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) in ('A', 'S')))\n"
      " order by t.prioridade, i.prioridade_producao, 3");
  return s;
}

// The candidate orders (session list key 9), each with its selected item for the product or with
// empty item columns.
const QString& sqlOrdemProducao() {
  // row_number ranks the product's items across all listed orders together, not per order. With
  // orders 10 (priority 1) and 20 (priority 2) both holding the product, a line with
  // permite_selecionar_op = 0 keeps only the item of order 10, and order 20 comes back with null
  // item columns; with 1 both keep theirs. PostgreSQL sorts nulls last, so among orders of equal
  // priority the one carrying an item comes first, which matters because the caller uses the first
  // row.
  static const QString s = QStringLiteral(
      "select t.id_tabela_pcp\n"
      "     , t.id_tabela_pcp || ' - ' || t.descricao descricao\n"
      "     , t.operacao\n"
      "     , it.id_item_tabela_pcp, it.situacao, it.codigo_produto, it.prioridade_producao\n"
      "     , it.id_tabela_pcp id_tabela_pcp_item, it.codigo_almoxarifado, it.imprime_etiqueta_pallet\n"
      "     , it.id_layout_etiqueta_pallet, it.quantidade_produzida_pallet, it.unidade_produzida_pallet\n"
      "     , it.enderecar_automaticamente, it.id_endereco_almoxarifado, it.pallet_distinto, it.exige_etiqueta_interna\n"
      "  from tovra_pcp.tabela_pcp t\n"
      "  left join (select x.*\n"
      "               from (select i.id_item_tabela_pcp, i.situacao, pr.codigo_produto, i.prioridade_producao\n"
      "                          , i.id_tabela_pcp, m.codigo_almoxarifado, i.imprime_etiqueta_pallet\n"
      "                          , i.id_layout_etiqueta_pallet, i.quantidade_produzida_pallet\n"
      "                          , case when i.unidade_produzida_pallet = 'C' then 'Cx' else 'Kg' end unidade_produzida_pallet\n"
      "                          , coalesce(i.enderecar_automaticamente, 0) enderecar_automaticamente\n"
      "                          , i.id_endereco_almoxarifado, da.pallet_distinto, da.exige_etiqueta_interna\n"
      "                          , coalesce(lp.permite_selecionar_op, 0) permite_selecionar_op\n"
      "                          , row_number() over (order by t2.prioridade, i.prioridade_producao) ordem\n"
      "                       from tovra_pcp.item_tabela_pcp i\n"
      "                       join tovra_pcp.tabela_pcp t2 on t2.id_tabela_pcp = i.id_tabela_pcp\n"
      "                       join tovra_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
      "                       left join tovra_mat.material m on m.codigo_material = pr.codigo_material\n"
      "                       left join tovra_pcp.linha_producao lp on lp.id_linha_producao = t2.id_linha_producao\n"
      "                       left join tovra_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda\n"
      "                       left join tovra_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate\n"
      "                      where i.id_tabela_pcp in (select numero from tovra.clausula_in where chave = 9)\n"
      "                        and pr.codigo_produto = :codigo_produto\n"
      "                        and i.situacao <> 'C') x\n"
      "              where x.permite_selecionar_op = 1 or x.ordem = 1) it on it.id_tabela_pcp = t.id_tabela_pcp\n"
      " where t.id_tabela_pcp in (select numero from tovra.clausula_in where chave = 9)\n"
      "   and coalesce(pkg_linha_producao.visualizaopturno(t.id_tabela_pcp, t.id_linha_producao, 'I'), 1) = 1\n"
      " order by t.prioridade, it.prioridade_producao");
  return s;
}

// The product joined to one order item. The item side is a left join, so a product can come back
// with null order columns, and the item's own value wins over the product's where both exist
// (validity days, language, origin). Inside that subselect tovra_pec.ordem_producao is an inner
// join: an order without a row there leaves all the order columns null. The origin filter can
// remove the row altogether, which CarregaDadosOrdemProducao treats as an error.
const QString& sqlDetalhesProduto() {
  // Worked values: 100 to produce with a tolerance of 5 gives quantidade_produzir 105. For a gross
  // weight of 20, limite_peso is 2 with origin 'T' (20 - 18), 18 for an item without a minimum and
  // with a variation of 10 percent (20 - 2), and 6 without an item (20 - 14). data_validade counts
  // from the label date or the slaughter date as calcula_validade_sobre says, and is null when
  // that date or the number of days is missing.
  static const QString s = QStringLiteral(
      "select distinct p.sequencial_produto, p.codigo_produto, p.descricao, p.codigo_barra, p.id_embalagem\n"
      "     , p.permite_peso_padrao, p.tipo_peso_padrao\n"
      "     , coalesce(p.quantidade_embalagem, 0) quantidade_embalagem\n"
      "     , coalesce(p.embalagem_individual, 0) embalagem_individual\n"
      "     , coalesce(p.embalagem_coletiva, 0) embalagem_coletiva\n"
      "     , p.especie_volume, coalesce(p.peso_liquido, 0) peso_liquido, coalesce(p.peso_bruto, 0) peso_bruto\n"
      "     , p.tipo_classificacao, p.utiliza_gancheira, p.tara_gancheira, p.tara_carretilha\n"
      "     , p.valida_producao_peso_padrao, p.variacao_peso_padrao_minimo, p.variacao_peso_padrao_maximo\n"
      "     , m.id_layout_exp, l.origem\n"
      "     , op.id_tabela_pcp, op.id_item_tabela_pcp, op.id_ordem_venda, op.data_producao, op.operacao\n"
      "     , coalesce(op.qtd_minima_pecas, 0) qtd_minima_pecas, coalesce(op.qtd_maxima_pecas, 0) qtd_maxima_pecas\n"
      "     , op.quantidade_produzir\n"
      "     , coalesce(op.dias_validade, p.dias_validade) dias_validade\n"
      "     , coalesce(op.tipo_unidade_medida, 'U') tipo_unidade_medida\n"
      "     , coalesce(op.limite_minimo_peso, 0) limite_minimo_peso, coalesce(op.limite_maximo_peso, 0) limite_maximo_peso\n"
      "     , op.numero_lote, op.operacao_lote, op.id_parametro_lote\n"
      "     , coalesce(op.tara_ordem_producao, 0) tara_ordem_producao\n"
      "     , coalesce(op.id_idioma, le.id_idioma) id_idioma, op.data_etiqueta, coalesce(op.imprime_validade, 1) imprime_validade\n"
      "     , op.tara_embalagem_ordem, op.data_abate, op.dias_congelamento, op.sexo\n"
      "     , coalesce(op.lote_abate_etiqueta, 0) lote_abate_etiqueta, op.sif_op\n"
      "     , case when coalesce(p.calcula_validade_sobre, 'E') = 'E'\n"
      "            then op.data_etiqueta + coalesce(op.dias_validade, p.dias_validade) * interval '1 day'\n"
      "            else op.data_abate + coalesce(op.dias_validade, p.dias_validade) * interval '1 day' end data_validade\n"
      "     , case when coalesce(p.peso_bruto, 0) = 0 then 0\n"
      "            when l.origem = 'T' then p.peso_bruto - p.peso_bruto * 0.9\n"
      "            when op.id_item_tabela_pcp is not null\n"
      "              then coalesce(op.limite_minimo_peso, p.peso_bruto - p.peso_bruto * coalesce(op.percentual_variacao_embalagem, 0) / 100)\n"
      "            else p.peso_bruto - p.peso_bruto * 0.7 end limite_peso\n"
      "     , case when op.operacao = 'P' and (coalesce(p.exige_etiqueta_interna, 0) = 1 or coalesce(op.exige_etiqueta_interna, 0) = 1)\n"
      "            then 1 else 0 end exige_etiqueta_interna\n"
      "     , le.ativo\n"
      "  from tovra_ven.produto p\n"
      "  join tovra_ven.linha l on p.sequencial_linha = l.sequencial_linha\n"
      "  join tovra_mat.material m on p.codigo_material = m.codigo_material\n"
      "  left join tovra_ven.layout_exp le on m.id_layout_exp = le.id_layout_exp\n"
      "  left join (select i.sequencial_produto, i.id_tabela_pcp, i.id_item_tabela_pcp\n"
      "                  , coalesce(t.id_ordem_venda, i.id_ordem_venda) id_ordem_venda\n"
      "                  , i.data_producao, t.operacao, i.qtd_minima_pecas, i.qtd_maxima_pecas\n"
      "                  , i.quantidade_produzir + i.quantidade_produzir * coalesce(i.tolerancia, 0) / 100 quantidade_produzir\n"
      "                  , i.dias_validade, i.tipo_unidade_medida, i.limite_minimo_peso, i.limite_maximo_peso\n"
      "                  , i.percentual_variacao_embalagem, pl.numero_lote, pl.operacao_lote, i.id_parametro_lote\n"
      "                  , i.tara_ordem_producao, i.id_idioma, i.data_etiqueta, i.imprime_validade\n"
      "                  , i.tara_embalagem tara_embalagem_ordem, i.data_abate, i.dias_congelamento, i.sexo\n"
      "                  , t.lote_abate_etiqueta, ordp.sif sif_op, i.origem, da.exige_etiqueta_interna\n"
      "               from tovra_pcp.item_tabela_pcp i\n"
      "               left join tovra_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp\n"
      "               join tovra_pec.ordem_producao ordp on ordp.id_tabela_pcp = i.id_tabela_pcp\n"
      "               left join tovra_pcp.parametro_lote pl on pl.id_parametro_lote = i.id_parametro_lote\n"
      "               left join tovra_ven.ordem_venda ov on ov.id_ordem_venda = coalesce(t.id_ordem_venda, i.id_ordem_venda)\n"
      "               left join tovra_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate\n"
      "              where i.id_tabela_pcp = :ordem_producao\n"
      "                and i.id_item_tabela_pcp = :id_item_tabela_pcp) op on p.sequencial_produto = op.sequencial_produto\n"
      " where p.codigo_produto = :codigo_produto\n"
      "   and coalesce(op.origem, l.origem) = :origem");
  return s;
}

// Reads the item's state by its id alone, apart from the details query, so an item that the order
// search accepted is looked at once more before its data is used.
const QString& sqlSituacaoItem() {
  static const QString s = QStringLiteral(
      "select i.situacao, i.quantidade_produzida, i.id_processo\n"
      "  from tovra_pcp.item_tabela_pcp i, tovra_ven.produto p\n"
      " where i.sequencial_produto = p.sequencial_produto\n"
      "   and i.id_item_tabela_pcp = :id_item_tabela_pcp");
  return s;
}

// The destination for an item without a sales order. It takes no parameter and has no order by, so
// the caller relies on the first row that matches both conditions.
const QString& sqlDestinoMercadoInterno() {
  // The two literals are joined without a line break; the blanks at the start of the second keep
  // the alias DA apart from WHERE.
  static const QString s = QStringLiteral(
      "SELECT /*PRG# 4902*/        UTILIZA_CONTROLE_PECA       ,DATA_PRODUCAO_DATA_ABATE   FROM TOVRA_PEC.DESTINO_ABATE DA"
      "  WHERE DA.MERCADO_INTERNO = 1    AND DA.TIPO_DESTINO = 'D' ");
  return s;
}

// The destination named by the item's sales order. The join is an inner one, so a sales order
// without a destination gives no row, and controlePecaDestino then leaves the piece control off.
const QString& sqlDestinoOrdemVenda() {
  static const QString s = QStringLiteral(
      "SELECT /*PRG# 4902*/        UTILIZA_CONTROLE_PECA       ,DATA_PRODUCAO_DATA_ABATE   FROM TOVRA_PEC.DESTINO_ABATE DA,"
      "        TOVRA_VEN.ORDEM_VENDA OV  WHERE OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE    AND OV.ID_ORDEM_VENDA   = :ID_ORDEM_VENDA");
  return s;
}

// Pieces still traceable to the raw material that entered the item's order.
std::optional<DataHora> dataOpcional(const db::Field& f) {
  // Keeps a missing date apart from a converted one, so that callers can test for it and fall back
  // to another source.
  if (f.isNull()) return std::nullopt;
  return f.asDataHora();
}

// Tells null from 0, a difference that asFloat alone would not hand on to the validity
// calculation.
std::optional<double> numeroOpcional(const db::Field& f) {
  if (f.isNull()) return std::nullopt;
  return f.asFloat();
}

// The product origin a line's process type stands for; empty when it stands for none.
QString origemDoProcesso(const QString& tipoProcesso) {
  // "D" is the one type whose origin has another letter; the four below are their own origin.
  if (tipoProcesso == QLatin1String("D")) return QStringLiteral("P");
  if (tipoProcesso == QLatin1String("E") || tipoProcesso == QLatin1String("M") || tipoProcesso == QLatin1String("I") ||
      tipoProcesso == QLatin1String("T"))
    return tipoProcesso;
  // Also reached by "RP" and "RC". An empty result therefore does not mean refusal by itself;
  // ordemDaCaixa asks origemPelaOrdem as well.
  return {};
}

// Reprocess ("RP") and reclassification ("RC") lines work products of every origin: each box takes
// the origin of its own order item, or its product's when the item names none.
bool origemPelaOrdem(const QString& tipoProcesso) {
  return tipoProcesso == QLatin1String("RP") || tipoProcesso == QLatin1String("RC");
}

// The item id is tested in the join condition and not in the where clause, so a product still
// returns a row with its line's origin when the item is not found. The preference, item first and
// product line second, is the same as in the origin filter of the details query.
const QString& sqlOrigemDoItem() {
  static const QString s = QStringLiteral(
      "select coalesce(i.origem, l.origem) origem\n"
      "  from tovra_ven.produto p\n"
      "  join tovra_ven.linha l on l.sequencial_linha = p.sequencial_linha\n"
      "  left join tovra_pcp.item_tabela_pcp i on i.sequencial_produto = p.sequencial_produto\n"
      "                                       and i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
      " where p.codigo_produto = :codigo_produto");
  return s;
}

}  // namespace

// All five queries share the environment's connection. The candidate list under key 9 belongs to
// the session, so the query that reads it has to run on the connection that filled it.
OrdemProducao::OrdemProducao(const AmbienteCaixa& ambiente)
    : a_(ambiente), Q_Parametros(ambiente.conexao), Q_OrdemProducao(ambiente.conexao), Q_Prioridade_OP(ambiente.conexao),
      Q_OrdemProducaoDefault(ambiente.conexao), Q_DetalhesProduto(ambiente.conexao) {}

// Entry point for a box: it settles the process type and origin, has CarregaDadosOrdemProducao
// find the order and load item, limits and dates, and picks the warehouse last. Failures are
// reported through c.vERRO, and a refused box leaves before the warehouse is set.
void OrdemProducao::ordemDaCaixa(Caixa& c) {
  OrdemCaixa& o = c.ordem;
  o.Operacao = c.linha.field(QStringLiteral("tipo_processo")).asString();
  // Holds the line's process type, not the product origin derived from it. For a "D" line v_origem
  // is "D" while Origem is "P"; the lot test further on reads v_origem.
  o.v_origem = o.Operacao;
  // An "RE" line, or a process type that stands for no product origin, has no order search of
  // its own: such a box gets no order at all.
  const QString origem = origemDoProcesso(o.Operacao);
  // Traced: "D" gives origin "P" and passes; "RP" gives an empty origin but passes through
  // origemPelaOrdem; an unknown type gives an empty origin and is refused with 0006.
  if (o.Operacao == QLatin1String("RE") || (origem.isEmpty() && !origemPelaOrdem(o.Operacao))) {
    a_.Monitoragem(QStringLiteral("Linha de tipo de processo \"%1\" sem busca de ordem de produção: caixa recusada").arg(o.Operacao));
    c.vERRO = erros::ERROR_0006;
    return;
  }
  o.Origem = origem;  // empty for "RP" and "RC" until the box's order is known
  CarregaDadosOrdemProducao(c);
  if (!c.aceita()) return;

  // Warehouse, from this box's own order load.
  const double almoxProcesso = a_.contexto.processo.field(QStringLiteral("CODIGO_ALMOXARIFADO")).asFloat();
  const db::Field almoxLinha = c.linha.field(QStringLiteral("codigo_almoxarifado_producao"));
  if (almoxProcesso > 0) o.codigo_almoxarifado = almoxProcesso;
  else if (!almoxLinha.isNull()) o.codigo_almoxarifado = almoxLinha.asFloat();
  else o.codigo_almoxarifado = o.ordemProducao.field(QStringLiteral("codigo_almoxarifado")).asFloat();
}

// Finds the box's order in two stages. One of two searches gives candidate ids, which go into the
// session list under key 9; sqlOrdemProducao then reads that list, ranks the items of the product
// and its first row becomes o.ordemProducao. The method also leaves o.parametros and
// o.diaProducaoCaixa behind, and CalculaDatasProducao needs both.
void OrdemProducao::BuscaOrdemProducao(Caixa& c) {
  OrdemCaixa& o = c.ordem;
  if (o.Operacao == QLatin1String("RE")) return;
  // The queries outlive the box, so a result set from the previous one may still be open here.
  Q_Prioridade_OP.close();
  Q_OrdemProducaoDefault.close();
  const QVariant empresa = a_.contexto.linha.value(QStringLiteral("codigo_empresa"));

  // The production day: date and hour from one server time stamp.
  usarSql(Q_Parametros, sqlParametros());
  Q_Parametros.setParam(QStringLiteral("codigo_empresa"), empresa);
  Q_Parametros.open();
  o.parametros = db::Registro::daLinhaAtual(Q_Parametros);
  // This day selects the programmed orders through :data below, and is later the production date
  // of an item that has none of its own.
  o.diaProducaoCaixa = regras::diaProducao(o.parametros.field(QStringLiteral("data_hora_transacao")).asDataHora(),
                                           o.parametros.field(QStringLiteral("hora_inicio_dia")).asString());

  // A process id of 0 makes both searches accept items of any process.
  const QVariant idProcesso = a_.contexto.processo.field(QStringLiteral("id_processo")).asFloat();
  const QVariant linha = QVariant(qlonglong(c.vLinhaProducao));
  usarSql(Q_OrdemProducaoDefault, sqlOrdemProducaoDefault());
  Q_OrdemProducaoDefault.setParam(QStringLiteral("codigo_empresa"), empresa);
  // An empty code becomes "0", which the statement reads as any product.
  Q_OrdemProducaoDefault.setParam(QStringLiteral("codigo_produto"), c.FCodigoProduto.isEmpty() ? QStringLiteral("0") : c.FCodigoProduto);
  Q_OrdemProducaoDefault.setParam(QStringLiteral("data"), QVariant::fromValue(o.diaProducaoCaixa));
  Q_OrdemProducaoDefault.setParam(QStringLiteral("id_linha_producao"), linha);
  Q_OrdemProducaoDefault.setParam(QStringLiteral("id_processo"), idProcesso);
  Q_OrdemProducaoDefault.open();

  // The list has to be emptied before this box's ids go in; ids kept from an earlier box would
  // compete as candidates in sqlOrdemProducao.
  module::LimpaClausulaIn(a_.conexao, 9);
  db::Query* candidatos = nullptr;
  if (!Q_OrdemProducaoDefault.eof() && !Q_OrdemProducaoDefault.field(QStringLiteral("id_tabela_pcp")).isNull() &&
      o.Operacao != QLatin1String("I")) {
    // A default or programmed order wins over the wider search, except on "I" lines, which go to
    // the priority search even when this query found something.
    candidatos = &Q_OrdemProducaoDefault;
  } else {
    usarSql(Q_Prioridade_OP, sqlPrioridadeOP());
    Q_Prioridade_OP.setParam(QStringLiteral("id_linha_producao"), linha);
    Q_Prioridade_OP.setParam(QStringLiteral("codigo_produto"), c.FCodigoProduto);
    Q_Prioridade_OP.setParam(QStringLiteral("id_processo"), idProcesso);
    Q_Prioridade_OP.open();
    // A second try with the trimmed code. It may find nothing either; the list then stays empty,
    // sqlOrdemProducao returns no row and the box ends with 0006.
    if (Q_Prioridade_OP.eof() || Q_Prioridade_OP.field(QStringLiteral("id_tabela_pcp")).isNull()) BuscaOrdemPrioridade(c);
    candidatos = &Q_Prioridade_OP;
  }
  for (candidatos->first(); !candidatos->eof(); candidatos->next()) {
    // The ids come as text padded with zeros to nine digits and are turned back into numbers for
    // the list. Repeated ids do not multiply the result, since the list is only read through "in".
    const db::Field id = candidatos->field(QStringLiteral("id_tabela_pcp"));
    if (!id.isNull()) module::InsereClausulaIn(a_.conexao, 9, id.asFloat());
  }
  candidatos->first();

  usarSql(Q_OrdemProducao, sqlOrdemProducao());
  Q_OrdemProducao.setParam(QStringLiteral("codigo_produto"), c.FCodigoProduto);
  Q_OrdemProducao.open();
  Q_OrdemProducao.first();
  o.ordemProducao = db::Registro::daLinhaAtual(Q_OrdemProducao);
  // An id of 0 stands for no order found.
  if (o.ordemProducao.field(QStringLiteral("ID_TABELA_PCP")).asFloat() == 0) c.vERRO = erros::ERROR_0006;
}

void OrdemProducao::BuscaOrdemPrioridade(Caixa& c) {
  // Again with the product code as read, the line and process as the search above set them.
  Q_Prioridade_OP.close();
  // The trimmed code is the only change from the first try, so this helps just when the code has
  // blanks around it, as " 1234 " becoming "1234". The other parameters keep their values on the
  // prepared query, which is why this method must run after BuscaOrdemProducao has set them.
  Q_Prioridade_OP.setParam(QStringLiteral("codigo_produto"), c.FCodigoProduto.trimmed());
  Q_Prioridade_OP.open();
}

// Loads what the box needs from its order, in a fixed sequence: order search, origin, product
// details, item state, lot, limits, dates and validity. Each step reads what the earlier ones
// stored in c.ordem or c.datas, and an error returns at once with the later fields not set by this
// call.
void OrdemProducao::CarregaDadosOrdemProducao(Caixa& c) {
  OrdemCaixa& o = c.ordem;
  const QString& codigoProduto = c.FCodigoProduto;
  // Leaves without setting vERRO, so the absence of an error does not prove that an order was
  // loaded.
  if (codigoProduto.isEmpty() || codigoProduto == QLatin1String("0")) return;
  BuscaOrdemProducao(c);
  usarSql(Q_DetalhesProduto, sqlDetalhesProduto());
  Q_DetalhesProduto.close();

  o.idTabelaPcp = o.ordemProducao.field(QStringLiteral("ID_TABELA_PCP")).asFloat();
  // BuscaOrdemProducao returns no value, so the id is tested here before it is used as a
  // parameter. This also stops the method when that search left early.
  if (o.idTabelaPcp == 0) {
    c.vERRO = erros::ERROR_0006;
    return;
  }
  o.numero_op = o.ordemProducao.field(QStringLiteral("ID_TABELA_PCP")).asString();
  o.idItemTabelaPcp = o.ordemProducao.field(QStringLiteral("ID_ITEM_TABELA_PCP")).asFloat();
  Q_DetalhesProduto.setParam(QStringLiteral("ORDEM_PRODUCAO"), o.idTabelaPcp);
  Q_DetalhesProduto.setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), o.idItemTabelaPcp);
  Q_DetalhesProduto.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
  // On these lines the origin is known only once the item is, and it must be set before the
  // details query runs, because that query filters on it.
  if (origemPelaOrdem(o.Operacao)) {
    db::Query origem(a_.conexao, sqlOrigemDoItem());
    origem.setParam(QStringLiteral("id_item_tabela_pcp"), o.idItemTabelaPcp);
    origem.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    origem.open();
    o.Origem = origem.field(QStringLiteral("origem")).asString();
  }
  Q_DetalhesProduto.setParam(QStringLiteral("ORIGEM"), o.Origem);
  Q_DetalhesProduto.open();
  o.detalhesProduto = db::Registro::daLinhaAtual(Q_DetalhesProduto);
  const db::Registro& d = o.detalhesProduto;

  // Item state.
  db::Query item(a_.conexao, sqlSituacaoItem());
  // Uses the id from the details row, so the state checked belongs to the item whose data is about
  // to be applied.
  item.setParam(QStringLiteral("id_item_tabela_pcp"), QVariant(qlonglong(d.field(QStringLiteral("id_item_tabela_pcp")).asInteger())));
  item.open();
  // The order search already skips items in state 'C'; this later read can still catch one that
  // was cancelled after it was chosen.
  if (item.field(QStringLiteral("situacao")).asString() == QLatin1String("C")) {
    c.vERRO = erros::ERROR_0016;
    return;
  }
  o.vIdProcesso = item.field(QStringLiteral("id_processo")).asFloat();
  o.idioma_padrao = d.field(QStringLiteral("id_idioma")).asFloat();
  o.FSequencialProduto = d.field(QStringLiteral("sequencial_produto")).asString();

  if (d.isEmpty()) {
    // Neither limits nor dates: such a box must not run on towards registration.
    a_.Monitoragem(QStringLiteral("Produto %1 sem detalhes para a ordem %2 e origem %3").arg(codigoProduto, o.numero_op, o.Origem));
    c.vERRO = erros::ERROR_9999;
    return;
  }
  // An item without a lot parameter carries no lot data.
  if (o.Operacao != QLatin1String("RE") && o.v_origem != QLatin1String("T") && !d.field(QStringLiteral("id_parametro_lote")).isNull()) {
    // The test above looks at the line's process type, not the product origin: a box on an "RP"
    // line whose item has origin "T" still takes its lot data.
    o.parametro_lote = d.field(QStringLiteral("id_parametro_lote")).asFloat();
    o.numero_lote = d.field(QStringLiteral("numero_lote")).asString();
  }
  // The details query turns a missing limit into 0, so 0 is how limitesPeso gets to know that the
  // order sets none; the gross weight is passed along with them.
  const regras::LimitesPeso limites = regras::limitesPeso(d.field(QStringLiteral("limite_minimo_peso")).asFloat(),
                                                          d.field(QStringLiteral("limite_maximo_peso")).asFloat(),
                                                          d.field(QStringLiteral("peso_bruto")).asFloat());
  o.peso_minimo = limites.minimo;
  o.peso_maximo = limites.maximo;
  // Piece limits come as 0 when the order sets none.
  o.peca_minima = d.field(QStringLiteral("qtd_minima_pecas")).asFloat();
  o.peca_maxima = d.field(QStringLiteral("qtd_maxima_pecas")).asFloat();
  // Must come before the validity below, which takes datas.p_data as an input.
  CalculaDatasProducao(c);

  std::optional<double> diasProduto;
  // Here the origin of the product counts, unlike in the lot test: an "RP" box whose item has
  // origin "T" falls under this rule.
  const bool reOuT = o.Operacao == QLatin1String("RE") || o.Origem == QLatin1String("T");
  const auto diasValidade = numeroOpcional(d.field(QStringLiteral("dias_validade")));
  const auto validadeItem = dataOpcional(d.field(QStringLiteral("data_validade")));
  if (!reOuT && !validadeItem && !(diasValidade && *diasValidade > 0)) {
    // The extra lookup runs only when the order gives nothing to work with. With no data_validade
    // and 0 or null days the product's own days are fetched; with 30 days, or with a date already
    // computed, diasProduto stays empty.
    diasProduto = numeroOpcional(db::Field(module::BuscaValor(a_.conexao, QStringLiteral("TOVRA_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                                                              QStringLiteral("CODIGO_PRODUTO"),
                                                              d.field(QStringLiteral("CODIGO_PRODUTO")).asFloat())));
  }
  c.datas.data_Validade = regras::dataValidade(reOuT, validadeItem, diasValidade, c.datas.p_data, diasProduto);
  o.sexo = d.field(QStringLiteral("sexo")).asString();
}

// Fills c.datas by falling back from the item's dates to the production day or the server time. It
// needs parametros and diaProducaoCaixa from the order search and detalhesProduto from the details
// query, so it cannot run before them.
void OrdemProducao::CalculaDatasProducao(Caixa& c) {
  const db::Registro& d = c.ordem.detalhesProduto;
  DatasCaixa& datas = c.datas;
  c.ordem.tipo_movimento = c.ordem.parametros.field(QStringLiteral("producao")).asFloat();
  const auto dataItem = dataOpcional(d.field(QStringLiteral("data_producao")));
  datas.data_producao = dataItem ? *dataItem : c.ordem.diaProducaoCaixa;
  const auto abate = dataOpcional(d.field(QStringLiteral("DATA_ABATE")));
  // Without a slaughter date on the item the current server time stands in for it, taken from the
  // database and not from the local clock.
  datas.data_abate = abate ? *abate : module::DataHoraServidor(a_.conexao);
  const auto etiqueta = dataOpcional(d.field(QStringLiteral("data_etiqueta")));
  // The printed date tries the label date, then the item's production date, then the production
  // day. With the first two null and a production day of 5 March, 5 March is printed.
  datas.data_impressa = etiqueta ? etiqueta : (dataItem ? dataItem : datas.data_producao);
  // Drops the time of day, so that validity is counted from a whole date. The optional always
  // holds a value here, as it was assigned above.
  datas.p_data = datas.data_producao->soData();
}

// Decides whether the box's pieces are controlled, from the destination of its order. It reads
// detalhesProduto, so the order must have been loaded first.
void OrdemProducao::controlePecaDestino(Caixa& c) {
  const db::Registro& d = c.ordem.detalhesProduto;
  // Set before any return, so that each early exit below means control off and not a value left
  // from before.
  c.ordem.utilizaControlePC = false;
  if (d.field(QStringLiteral("OPERACAO")).asString() != QLatin1String("P")) return;
  // Only "no destination" turns the control off: a failing statement is a fault like any other.
  const db::Field ordemVenda = d.field(QStringLiteral("ID_ORDEM_VENDA"));
  db::Query q(a_.conexao);
  // Without a sales order the internal market destination decides; otherwise the sales order's own
  // destination does.
  if (ordemVenda.isNull()) {
    q.setSql(sqlDestinoMercadoInterno());
  } else {
    q.setSql(sqlDestinoOrdemVenda());
    q.setParam(QStringLiteral("ID_ORDEM_VENDA"), ordemVenda.asFloat());
  }
  q.open();
  if (q.eof()) return;
  c.ordem.utilizaControlePC = q.field(QStringLiteral("UTILIZA_CONTROLE_PECA")).asFloat() == 1 &&
                              c.linha.field(QStringLiteral("DESATIVAR_CONTROLE_PC_PRODUZ")).asFloat() == 0;
}

}  // namespace pa::production

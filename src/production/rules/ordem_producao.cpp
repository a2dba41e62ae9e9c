// The box's production order and item: the candidate search, the order and item load, the dates,
// the piece rules and piece traceability, and the closing of a produced item (worker thread).
#include "module/rotinas.h"
#include "production/rules/consulta_caixa.h"
#include "production/erros_producao.h"
#include "production/rules/regras_caixa.h"
#include "production/worker/tthread_leitura.h"

namespace pa::production {

namespace {

// The company's production parameters with the server's time of day, both from one time stamp.
const QString& sqlParametros() {
  static const QString s = QStringLiteral(
      "select p.*\n"
      "     , to_char(s.agora, 'HH24:MI') hora_transacao\n"
      "     , s.agora data_hora_transacao\n"
      "  from (select date_trunc('second', localtimestamp) agora) s\n"
      "  left join tovra_pcp.parametros p on p.codigo_empresa = :codigo_empresa");
  return s;
}

const QString& sqlOrdemProducaoDefault() {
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

const QString& sqlPrioridadeOP() {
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

const QString& sqlDetalhesProduto() {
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

const QString& sqlSituacaoItem() {
  static const QString s = QStringLiteral(
      "select i.situacao, i.quantidade_produzida, i.id_processo\n"
      "  from tovra_pcp.item_tabela_pcp i, tovra_ven.produto p\n"
      " where i.sequencial_produto = p.sequencial_produto\n"
      "   and i.id_item_tabela_pcp = :id_item_tabela_pcp");
  return s;
}

const QString& sqlDestinoMercadoInterno() {
  static const QString s = QStringLiteral(
      "SELECT /*PRG# 4902*/        UTILIZA_CONTROLE_PECA       ,DATA_PRODUCAO_DATA_ABATE   FROM TOVRA_PEC.DESTINO_ABATE DA"
      "  WHERE DA.MERCADO_INTERNO = 1    AND DA.TIPO_DESTINO = 'D' ");
  return s;
}

const QString& sqlDestinoOrdemVenda() {
  static const QString s = QStringLiteral(
      "SELECT /*PRG# 4902*/        UTILIZA_CONTROLE_PECA       ,DATA_PRODUCAO_DATA_ABATE   FROM TOVRA_PEC.DESTINO_ABATE DA,"
      "        TOVRA_VEN.ORDEM_VENDA OV  WHERE OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE    AND OV.ID_ORDEM_VENDA   = :ID_ORDEM_VENDA");
  return s;
}

// Pieces still traceable to the raw material that entered the item's order.
const QString& sqlValidarEtiqueta() {
  static const QString s = QStringLiteral(
      "SELECT /*PRG# 8214*/\n"
      "       ROUND(QUANTIDADE_PC_ENTRADA_CONV - (QUANTIDADE_PC_SAIDA_PRODUTO + QUANTIDADE_PC_SAIDA_GRUPO + QUANTIDADE_PC_COMPOSICAO), 2) QUANTIDADE_PC_RESTANTE\n"
      "  FROM (SELECT COALESCE(I.FATOR_RASTREABILIDADE_DESOSSA, 1) * (\n"
      "                 (SELECT COALESCE(SUM(PD.QUANTIDADE), 0)\n"
      "                    FROM TOVRA_PCP.ORDEM_PRODUCAO OPP\n"
      "                    JOIN TOVRA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OPP.ID_ORDEM_PRODUCAO\n"
      "                    JOIN TOVRA_PCP.LINHA_PRODUCAO LD ON LD.ID_LINHA_PRODUCAO = PD.ID_LINHA_PRODUCAO AND LD.TIPO_PROCESSO = 'D'\n"
      "                   WHERE OPP.ID_TABELA_PCP = I.ID_TABELA_PCP\n"
      "                     AND (PD.SEQUENCIAL_PRODUTO IN (SELECT G2.SEQUENCIAL_PRODUTO FROM TOVRA_PCP.GRUPO_MATERIA_PRIMA G1\n"
      "                                                     JOIN TOVRA_PCP.GRUPO_MATERIA_PRIMA G2 ON G2.ID_GRUPO = G1.ID_GRUPO\n"
      "                                                    WHERE G1.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)\n"
      "                          OR NOT EXISTS (SELECT 1 FROM TOVRA_PCP.GRUPO_MATERIA_PRIMA G3\n"
      "                                          WHERE G3.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO)))\n"
      "               + (SELECT COUNT(*)\n"
      "                    FROM TOVRA_PEC.LOTE_ABATE LA\n"
      "                    JOIN TOVRA_PEC.ORDEM_COMPRA_GADO OCG ON OCG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO\n"
      "                    JOIN TOVRA_PEC.CARCACA_PESAGEM CP ON CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE\n"
      "                    JOIN TOVRA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = CP.ID_REGISTRO_ABATE\n"
      "                    JOIN TOVRA_PCP.LINHA_PRODUCAO LM ON LM.ID_LINHA_PRODUCAO = CP.ID_LINHA_PRODUCAO AND LM.TIPO_PROCESSO = 'M'\n"
      "                    JOIN TOVRA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = COALESCE(\n"
      "                           (SELECT OV.ID_DESTINO_ABATE FROM TOVRA_VEN.ORDEM_VENDA OV WHERE OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA),\n"
      "                           (SELECT MIN(DI.ID_DESTINO_ABATE) FROM TOVRA_PEC.DESTINO_ABATE DI\n"
      "                             WHERE DI.MERCADO_INTERNO = 1 AND DI.TIPO_DESTINO = 'D'))\n"
      "                   WHERE LA.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
      "                     AND LA.DATA_ABATE = T.DATA_PROGRAMACAO\n"
      "                     AND ((COALESCE(DA.MODELO_RASTREABILIDADE, 'N') = 'N' AND CP.RESULTADO_CLASSIFICACAO IN ('EX', 'NR'))\n"
      "                          OR (DA.MODELO_RASTREABILIDADE IN ('S', 'B') AND CP.RESULTADO_CLASSIFICACAO = 'EX')))\n"
      "              ) QUANTIDADE_PC_ENTRADA_CONV\n"
      "             , (SELECT COALESCE(SUM(LE.QUANTIDADE), 0) FROM TOVRA_PCP.LOTE_ENTRADA LE\n"
      "                 WHERE LE.ID_TABELA_PCP = I.ID_TABELA_PCP AND LE.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) QUANTIDADE_PC_SAIDA_PRODUTO\n"
      "             , ROUND(COALESCE((SELECT SUM(CASE WHEN COALESCE(IO.FATOR_RASTREABILIDADE_DESOSSA, 1) = 0 THEN LE.QUANTIDADE\n"
      "                                              ELSE LE.QUANTIDADE / COALESCE(IO.FATOR_RASTREABILIDADE_DESOSSA, 1) END)\n"
      "                                 FROM TOVRA_PCP.GRUPO_MATERIA_PRIMA G1\n"
      "                                 JOIN TOVRA_PCP.GRUPO_MATERIA_PRIMA G2 ON G2.ID_GRUPO = G1.ID_GRUPO\n"
      "                                  AND G2.SEQUENCIAL_PRODUTO <> G1.SEQUENCIAL_PRODUTO\n"
      "                                 JOIN TOVRA_PCP.LOTE_ENTRADA LE ON LE.ID_TABELA_PCP = I.ID_TABELA_PCP\n"
      "                                  AND LE.SEQUENCIAL_PRODUTO = G2.SEQUENCIAL_PRODUTO\n"
      "                                 LEFT JOIN TOVRA_PCP.ITEM_TABELA_PCP IO ON IO.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP\n"
      "                                WHERE G1.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0)\n"
      "                    * COALESCE(I.FATOR_RASTREABILIDADE_DESOSSA, 1), 2) QUANTIDADE_PC_SAIDA_GRUPO\n"
      "             , COALESCE((SELECT MAX(S.QTD) FROM (SELECT SUM(LE.QUANTIDADE) QTD\n"
      "                                                  FROM TOVRA_PCP.FAMILIA_COMPOSICAO_PRODUTO F\n"
      "                                                  JOIN TOVRA_PCP.LOTE_ENTRADA LE ON LE.ID_TABELA_PCP = I.ID_TABELA_PCP\n"
      "                                                   AND LE.SEQUENCIAL_PRODUTO = F.SEQUENCIAL_PRODUTO_COMPOSICAO\n"
      "                                                 WHERE F.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
      "                                                 GROUP BY LE.SEQUENCIAL_PRODUTO) S), 0)\n"
      "             + COALESCE((SELECT SUM(LE.QUANTIDADE)\n"
      "                           FROM TOVRA_PCP.GRUPO_MATERIA_PRIMA G1\n"
      "                           JOIN TOVRA_PCP.FAMILIA_COMPOSICAO_PRODUTO F ON F.ID_GRUPO = G1.ID_GRUPO\n"
      "                           JOIN TOVRA_PCP.LOTE_ENTRADA LE ON LE.ID_TABELA_PCP = I.ID_TABELA_PCP\n"
      "                            AND LE.SEQUENCIAL_PRODUTO = F.SEQUENCIAL_PRODUTO_COMPOSICAO\n"
      "                          WHERE G1.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0) QUANTIDADE_PC_COMPOSICAO\n"
      "          FROM TOVRA_PCP.ITEM_TABELA_PCP I\n"
      "          JOIN TOVRA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = I.ID_TABELA_PCP\n"
      "          JOIN TOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
      "         WHERE I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP\n"
      "           AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO) X");
  return s;
}

const QString& sqlQuantidadeProduzida() {
  static const QString s = QStringLiteral(
      "select /*PRG# 4902*/ coalesce(i.quantidade_produzir, 0) quantidade_produzir\n"
      "     , (select count(*) from tovra_pcp.lote_entrada le\n"
      "         where le.id_item_tabela_pcp = i.id_item_tabela_pcp and le.producao = 1) quantidade_caixas\n"
      "     , (select coalesce(sum(le.peso), 0) from tovra_pcp.lote_entrada le\n"
      "         where le.id_item_tabela_pcp = i.id_item_tabela_pcp and le.producao = 1) quantidade_peso\n"
      "  from tovra_pcp.item_tabela_pcp i, tovra_ven.produto p\n"
      " where i.sequencial_produto = p.sequencial_produto\n"
      "   and i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
      "   and p.codigo_produto = :codigo_produto");
  return s;
}

const QString& sqlConcluiItem() {
  static const QString s = QStringLiteral(
      " update /*PRG# 4902*/ tovra_pcp.item_tabela_pcp \n"
      "    set situacao = 'C' \n"
      "  where id_item_tabela_pcp = :id_item_tabela_pcp \n"
      "    and sequencial_produto = :sequencial_produto ");
  return s;
}

std::optional<DataHora> dataOpcional(const db::Field& f) {
  if (f.isNull()) return std::nullopt;
  return f.asDataHora();
}

std::optional<double> numeroOpcional(const db::Field& f) {
  if (f.isNull()) return std::nullopt;
  return f.asFloat();
}

// The product origin a line's process type stands for; empty when it stands for none.
QString origemDoProcesso(const QString& tipoProcesso) {
  if (tipoProcesso == QLatin1String("D")) return QStringLiteral("P");
  if (tipoProcesso == QLatin1String("E") || tipoProcesso == QLatin1String("M") || tipoProcesso == QLatin1String("I") ||
      tipoProcesso == QLatin1String("T"))
    return tipoProcesso;
  return {};
}

// Reprocess ("RP") and reclassification ("RC") lines work products of every origin: each box takes
// the origin of its own order item, or its product's when the item names none.
bool origemPelaOrdem(const QString& tipoProcesso) {
  return tipoProcesso == QLatin1String("RP") || tipoProcesso == QLatin1String("RC");
}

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

void TThreadLeitura::criaQuerysCaixa() {
  for (auto* q : {&Q_Parametros, &Q_DetalhesProduto, &Q_OrdemProducao, &Q_Prioridade_OP, &Q_OrdemProducaoDefault, &Q_Tara,
                  &Q_ValidarEtiqueta, &Q_DestinoOP, &Q_LoteSeparacao, &Q_PreEtiquetaQtdAmostra, &Q_InsereLoteSeparacao,
                  &Q_PreEtiqueta, &Q_AlteraPreEtiqueta, &Q_BuscaOPAtiva})
    *q = std::make_unique<db::Query>(conexao_);
}

void TThreadLeitura::liberaQuerysCaixa() {
  for (auto* q : {&Q_Parametros, &Q_DetalhesProduto, &Q_OrdemProducao, &Q_Prioridade_OP, &Q_OrdemProducaoDefault, &Q_Tara,
                  &Q_ValidarEtiqueta, &Q_DestinoOP, &Q_LoteSeparacao, &Q_PreEtiquetaQtdAmostra, &Q_InsereLoteSeparacao,
                  &Q_PreEtiqueta, &Q_AlteraPreEtiqueta, &Q_BuscaOPAtiva})
    q->reset();
}

void TThreadLeitura::ordemDaCaixa() {
  Operacao = Q_LinhaProducao->field(QStringLiteral("tipo_processo")).asString();
  v_origem = Operacao;
  producao = reprocessa = reimpressao = false;
  if (utiliza_rendimento.isNull() || utiliza_rendimento.toString().isEmpty()) {
    const QVariant v = module::ValorConfiguracao(conexao_, QStringLiteral("utiliza_rendimento"));
    utiliza_rendimento = v.isNull() ? QVariant(0) : v;
  }
  // An "RE" line, or a process type that stands for no product origin, has no order search of
  // its own: the previous box's order and origin must never carry over to this box.
  const QString origem = origemDoProcesso(Operacao);
  if (Operacao == QLatin1String("RE") || (origem.isEmpty() && !origemPelaOrdem(Operacao))) {
    Monitoragem(QStringLiteral("Linha de tipo de processo \"%1\" sem busca de ordem de produção: caixa recusada").arg(Operacao));
    vERRO = erros::ERROR_0006;
    return;
  }
  Origem = origem;  // empty for "RP" and "RC" until the box's order is known
  CarregaDadosOrdemProducao(FCodigoProduto);
  if (!vERRO.isEmpty()) return;

  // Warehouse, from this box's own order load.
  const double almoxProcesso = contexto_.processo.field(QStringLiteral("CODIGO_ALMOXARIFADO")).asFloat();
  const db::Field almoxLinha = Q_LinhaProducao->field(QStringLiteral("codigo_almoxarifado_producao"));
  if (almoxProcesso > 0) codigo_almoxarifado = almoxProcesso;
  else if (!almoxLinha.isNull()) codigo_almoxarifado = almoxLinha.asFloat();
  else codigo_almoxarifado = Q_OrdemProducao->field(QStringLiteral("codigo_almoxarifado")).asFloat();
}

void TThreadLeitura::BuscaOrdemProducao(const QString& codigoProduto) {
  if (Operacao == QLatin1String("RE")) return;
  Q_Prioridade_OP->close();
  Q_OrdemProducaoDefault->close();

  // The production day: date and hour from one server time stamp.
  usarSql(*Q_Parametros, sqlParametros());
  Q_Parametros->setParam(QStringLiteral("codigo_empresa"), contexto_.linha.value(QStringLiteral("codigo_empresa")));
  Q_Parametros->open();
  diaProducaoCaixa = regras::diaProducao(Q_Parametros->field(QStringLiteral("data_hora_transacao")).asDataHora(),
                                         Q_Parametros->field(QStringLiteral("hora_inicio_dia")).asString());

  const QVariant idProcesso = contexto_.processo.field(QStringLiteral("id_processo")).asFloat();
  const QString produto = (codigoProduto.isEmpty() || FCodigoProduto.isEmpty()) ? QStringLiteral("0") : codigoProduto;
  usarSql(*Q_OrdemProducaoDefault, sqlOrdemProducaoDefault());
  Q_OrdemProducaoDefault->setParam(QStringLiteral("codigo_empresa"), contexto_.linha.value(QStringLiteral("codigo_empresa")));
  Q_OrdemProducaoDefault->setParam(QStringLiteral("codigo_produto"), produto);
  Q_OrdemProducaoDefault->setParam(QStringLiteral("data"), QVariant::fromValue(diaProducaoCaixa));
  Q_OrdemProducaoDefault->setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(vLinhaProducao)));
  Q_OrdemProducaoDefault->setParam(QStringLiteral("id_processo"), idProcesso);
  Q_OrdemProducaoDefault->open();

  module::LimpaClausulaIn(conexao_, 9);
  db::Query* candidatos = nullptr;
  if (!Q_OrdemProducaoDefault->eof() && !Q_OrdemProducaoDefault->field(QStringLiteral("id_tabela_pcp")).isNull() &&
      Operacao != QLatin1String("I")) {
    generica = Q_OrdemProducaoDefault->field(QStringLiteral("generica")).asFloat();
    candidatos = Q_OrdemProducaoDefault.get();
  } else {
    usarSql(*Q_Prioridade_OP, sqlPrioridadeOP());
    Q_Prioridade_OP->setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(vLinhaProducao)));
    Q_Prioridade_OP->setParam(QStringLiteral("codigo_produto"), FCodigoProduto);
    Q_Prioridade_OP->setParam(QStringLiteral("id_processo"), idProcesso);
    Q_Prioridade_OP->open();
    if (!Q_Prioridade_OP->eof() && !Q_Prioridade_OP->field(QStringLiteral("id_tabela_pcp")).isNull())
      generica = Q_Prioridade_OP->field(QStringLiteral("generica")).asFloat();
    else
      BuscaOrdemPrioridade();
    candidatos = Q_Prioridade_OP.get();
  }
  for (candidatos->first(); !candidatos->eof(); candidatos->next()) {
    const db::Field id = candidatos->field(QStringLiteral("id_tabela_pcp"));
    if (!id.isNull()) module::InsereClausulaIn(conexao_, 9, id.asFloat());
  }
  candidatos->first();

  usarSql(*Q_OrdemProducao, sqlOrdemProducao());
  Q_OrdemProducao->setParam(QStringLiteral("codigo_produto"), FCodigoProduto);
  Q_OrdemProducao->open();
  Q_OrdemProducao->first();
  if (Q_OrdemProducao->field(QStringLiteral("ID_TABELA_PCP")).asFloat() == 0) vERRO = erros::ERROR_0006;
}

void TThreadLeitura::BuscaOrdemPrioridade() {
  Q_Prioridade_OP->close();
  Q_Prioridade_OP->setParam(QStringLiteral("codigo_produto"), FCodigoProduto.trimmed());
  Q_Prioridade_OP->open();
  if (!Q_Prioridade_OP->eof() && !Q_Prioridade_OP->field(QStringLiteral("id_tabela_pcp")).isNull())
    generica = Q_Prioridade_OP->field(QStringLiteral("generica")).asFloat();
}

void TThreadLeitura::CarregaDadosOrdemProducao(const QString& codigoProduto) {
  if (codigoProduto.isEmpty() || codigoProduto == QLatin1String("0")) return;
  BuscaOrdemProducao(codigoProduto);
  usarSql(*Q_DetalhesProduto, sqlDetalhesProduto());
  Q_DetalhesProduto->close();

  const double ordem = Q_OrdemProducao->field(QStringLiteral("ID_TABELA_PCP")).asFloat();
  if (ordem == 0) {
    Q_DetalhesProduto->setParam(QStringLiteral("ORDEM_PRODUCAO"), 0.0);
    vERRO = erros::ERROR_0006;
    return;
  }
  Q_DetalhesProduto->setParam(QStringLiteral("ORDEM_PRODUCAO"), ordem);
  numero_op = Q_OrdemProducao->field(QStringLiteral("ID_TABELA_PCP")).asString();
  vERRO.clear();
  Q_DetalhesProduto->setParam(QStringLiteral("ID_ITEM_TABELA_PCP"),
                              Q_OrdemProducao->field(QStringLiteral("ID_ITEM_TABELA_PCP")).asFloat());
  Q_DetalhesProduto->setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
  if (origemPelaOrdem(Operacao)) {
    db::Query origem(conexao_, sqlOrigemDoItem());
    origem.setParam(QStringLiteral("id_item_tabela_pcp"), Q_OrdemProducao->field(QStringLiteral("ID_ITEM_TABELA_PCP")).asFloat());
    origem.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    origem.open();
    Origem = origem.field(QStringLiteral("origem")).asString();
  }
  Q_DetalhesProduto->setParam(QStringLiteral("ORIGEM"), Origem);
  Q_DetalhesProduto->open();

  // Item state.
  db::Query item(conexao_, sqlSituacaoItem());
  item.setParam(QStringLiteral("id_item_tabela_pcp"),
                QVariant(qlonglong(Q_DetalhesProduto->field(QStringLiteral("id_item_tabela_pcp")).asInteger())));
  item.open();
  if (item.field(QStringLiteral("situacao")).asString() == QLatin1String("C")) {
    vERRO = erros::ERROR_0016;
    return;
  }
  vIdProcesso = item.field(QStringLiteral("id_processo")).asFloat();
  idioma_padrao = Q_DetalhesProduto->field(QStringLiteral("id_idioma")).asFloat();
  FSequencialProduto = Q_DetalhesProduto->field(QStringLiteral("sequencial_produto")).asString();

  // An item without a lot parameter carries no lot data, never the previous box's.
  parametro_lote = 0;
  operacao_lote.clear();
  numero_lote.clear();

  if (Q_DetalhesProduto->eof()) {
    // Neither limits nor dates: such a box must not run on towards registration.
    Monitoragem(QStringLiteral("Produto %1 sem detalhes para a ordem %2 e origem %3").arg(codigoProduto, numero_op, Origem));
    vERRO = erros::ERROR_9999;
    return;
  }
  if (Operacao != QLatin1String("RE") && v_origem != QLatin1String("T") &&
      !Q_DetalhesProduto->field(QStringLiteral("id_parametro_lote")).isNull()) {
    parametro_lote = Q_DetalhesProduto->field(QStringLiteral("id_parametro_lote")).asFloat();
    operacao_lote = Q_DetalhesProduto->field(QStringLiteral("operacao_lote")).asString();
    numero_lote = Q_DetalhesProduto->field(QStringLiteral("numero_lote")).asString();
  }
  const regras::LimitesPeso limites = regras::limitesPeso(Q_DetalhesProduto->field(QStringLiteral("limite_minimo_peso")).asFloat(),
                                                          Q_DetalhesProduto->field(QStringLiteral("limite_maximo_peso")).asFloat(),
                                                          Q_DetalhesProduto->field(QStringLiteral("peso_bruto")).asFloat());
  peso_minimo = limites.minimo;
  peso_maximo = limites.maximo;
  peca_minima = Q_DetalhesProduto->field(QStringLiteral("qtd_minima_pecas")).asFloat();
  peca_maxima = Q_DetalhesProduto->field(QStringLiteral("qtd_maxima_pecas")).asFloat();
  CalculaDatasProducao();

  std::optional<double> diasProduto;
  const bool reOuT = Operacao == QLatin1String("RE") || Origem == QLatin1String("T");
  const auto diasValidade = numeroOpcional(Q_DetalhesProduto->field(QStringLiteral("dias_validade")));
  const auto validadeItem = dataOpcional(Q_DetalhesProduto->field(QStringLiteral("data_validade")));
  if (!reOuT && !validadeItem && !(diasValidade && *diasValidade > 0)) {
    diasProduto = numeroOpcional(db::Field(module::BuscaValor(conexao_, QStringLiteral("TOVRA_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                                                              QStringLiteral("CODIGO_PRODUTO"),
                                                              Q_DetalhesProduto->field(QStringLiteral("CODIGO_PRODUTO")).asFloat())));
  }
  data_Validade = regras::dataValidade(reOuT, validadeItem, diasValidade, p_data, diasProduto);
  sexo = Q_DetalhesProduto->field(QStringLiteral("sexo")).asString();

  CalculaTara();
  controlePecaDestino();
}

void TThreadLeitura::CalculaDatasProducao() {
  tipo_movimento = Q_Parametros->field(QStringLiteral("producao")).asFloat();
  const auto dataItem = dataOpcional(Q_DetalhesProduto->field(QStringLiteral("data_producao")));
  data_producao = dataItem ? *dataItem : diaProducaoCaixa;
  const auto abate = dataOpcional(Q_DetalhesProduto->field(QStringLiteral("DATA_ABATE")));
  data_abate = abate ? *abate : module::DataHoraServidor(conexao_);
  const auto etiqueta = dataOpcional(Q_DetalhesProduto->field(QStringLiteral("data_etiqueta")));
  data_impressa = etiqueta ? etiqueta : (dataItem ? dataItem : data_producao);
  p_data = data_producao->soData();
}

void TThreadLeitura::controlePecaDestino() {
  utilizaControlePC = false;
  if (Q_DetalhesProduto->field(QStringLiteral("OPERACAO")).asString() != QLatin1String("P")) return;
  // Only "no destination" turns the control off: a failing statement is a fault like any other.
  const db::Field ordemVenda = Q_DetalhesProduto->field(QStringLiteral("ID_ORDEM_VENDA"));
  db::Query q(conexao_);
  if (ordemVenda.isNull()) {
    q.setSql(sqlDestinoMercadoInterno());
  } else {
    q.setSql(sqlDestinoOrdemVenda());
    q.setParam(QStringLiteral("ID_ORDEM_VENDA"), ordemVenda.asFloat());
  }
  q.open();
  if (q.eof()) return;
  utilizaControlePC = q.field(QStringLiteral("UTILIZA_CONTROLE_PECA")).asFloat() == 1 &&
                      Q_LinhaProducao->field(QStringLiteral("DESATIVAR_CONTROLE_PC_PRODUZ")).asFloat() == 0;
}

void TThreadLeitura::regraPecas() { vERRO = regras::regraPecas(FPecas, peca_minima, peca_maxima); }

void TThreadLeitura::regraRastreabilidadePecas() {
  if (FCodigoProduto.trimmed().isEmpty() || !utilizaControlePC) return;
  usarSql(*Q_ValidarEtiqueta, sqlValidarEtiqueta());
  Q_ValidarEtiqueta->setParam(QStringLiteral("CODIGO_PRODUTO"), FCodigoProduto.trimmed());
  Q_ValidarEtiqueta->setParam(QStringLiteral("ID_ITEM_TABELA_PCP"),
                              Q_OrdemProducao->field(QStringLiteral("ID_ITEM_TABELA_PCP")).asFloat());
  Q_ValidarEtiqueta->open();
  if (Q_ValidarEtiqueta->eof()) return;
  const double pecas = static_cast<double>(regras::pecasLidas(FPecas).value_or(0));
  if (pecas > Q_ValidarEtiqueta->field(QStringLiteral("QUANTIDADE_PC_RESTANTE")).asFloat()) vERRO = erros::ERROR_0017;
}

void TThreadLeitura::VerificaQuantidadeProduzida() {
  const double item = Q_OrdemProducao->field(QStringLiteral("ID_ITEM_TABELA_PCP")).asFloat();
  db::Query q(conexao_, sqlQuantidadeProduzida());
  q.setParam(QStringLiteral("id_item_tabela_pcp"), item);
  // The product the order load ran with: the box's own code.
  q.setParam(QStringLiteral("codigo_produto"), Q_DetalhesProduto->param(QStringLiteral("CODIGO_PRODUTO")));
  q.open();
  if (q.eof()) return;
  const bool unidades = Q_DetalhesProduto->field(QStringLiteral("tipo_unidade_medida")).asString() == QLatin1String("U");
  const double produzido = q.field(unidades ? QStringLiteral("quantidade_caixas") : QStringLiteral("quantidade_peso")).asFloat();
  if (q.field(QStringLiteral("quantidade_produzir")).asFloat() > produzido) return;
  db::Query fecha(conexao_, sqlConcluiItem());
  fecha.setParam(QStringLiteral("id_item_tabela_pcp"), item);
  fecha.setParam(QStringLiteral("sequencial_produto"), Q_DetalhesProduto->field(QStringLiteral("sequencial_produto")).asFloat());
  fecha.execute();
}

}  // namespace pa::production

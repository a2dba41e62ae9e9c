// The box's pieces, tare, net weight and piece traceability (worker thread).
#include "production/rules/consulta_caixa.h"
#include "production/erros_producao.h"
#include "production/rules/pesos.h"

namespace pa::production {

namespace {

// One row per product code. The left joins keep the product when it has no packaging or no order
// item, and coalesce turns the gaps into 0. The external packaging weight is the item's
// tara_ordem_producao, or emb.peso when that is null or 0. tara_embalagem_prg adds the item's two
// tares, so without an item it is 0, which sends taraCalculada to tara_total.
const QString& sqlTara() {
  // Built once and shared, so the returned reference stays valid for every box.
  static const QString s = QStringLiteral(
      "select /*PRG# 4902*/ coalesce(emb.utiliza_embalagem_plastica, 0) utiliza_embalagem_plastica\n"
      "     , coalesce(emb.peso_embalagem_plastica, 0) peso_embalagem_plastica\n"
      "     , coalesce(case when coalesce(i.tara_ordem_producao, 0) = 0 then emb.peso else i.tara_ordem_producao end, 0) peso_embalagem\n"
      "     , coalesce(p.quantidade_embalagem, 0) quantidade_embalagem\n"
      "     , coalesce(p.embalagem_individual, 0) embalagem_individual\n"
      "     , coalesce(p.embalagem_coletiva, 0) embalagem_coletiva\n"
      "     , coalesce(i.tara_embalagem, 0) + coalesce(i.tara_ordem_producao, 0) tara_embalagem_prg\n"
      "     , coalesce(i.tara_embalagem, tovra_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, i.tara_ordem_producao)\n"
      "                                  - coalesce(case when coalesce(i.tara_ordem_producao, 0) = 0 then emb.peso\n"
      "                                                  else i.tara_ordem_producao end, 0)) tara_embalagem\n"
      "     , tovra_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, 0) tara_total\n"
      "  from tovra_ven.produto p\n"
      "  left join tovra_ven.embalagem emb on emb.id_embalagem = p.id_embalagem\n"
      "  left join tovra_pcp.item_tabela_pcp i on i.sequencial_produto = p.sequencial_produto\n"
      "                                       and i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
      " where p.codigo_produto = :codigo_produto");
  return s;
}


// Pieces still available to the order item: entries times the item's factor, less three outputs.
// Entries are deboning pieces weighed for the item's table plus carcasses of its company and date
// whose classification suits the destination. Outputs of other products in the group are divided
// by their own factor and multiplied by this one. With factor 2, 100 entered make 200; 60 of the
// product, 30 of a group product with factor 1 (60 here) and 10 in compositions leave 70.
const QString& sqlValidarEtiqueta() {
  // A null factor counts as 1. A factor of 0 on a group product's item would divide by zero, so
  // its quantity is taken undivided.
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


}  // namespace

// Both queries share the connection of ambiente and get their SQL in the methods. a_ is a
// reference, so ambiente must outlive this object.
Pesos::Pesos(const AmbienteCaixa& ambiente) : a_(ambiente), Q_Tara(ambiente.conexao), Q_ValidarEtiqueta(ambiente.conexao) {}

// Needs the product details, order item and parameters already in c.ordem, and must run before
// regraPesos, which subtracts the p_tara left here.
void Pesos::CalculaTara(Caixa& c) {
  // Cleared before the early return, so a box without product details ends with a zero tare, and
  // regraPesos then takes its gross weight as net.
  c.tara = {};
  usarSql(Q_Tara, sqlTara());
  // The query object lives on from box to box, so the last result is closed before new parameters
  // are set.
  Q_Tara.close();
  const db::Registro& d = c.ordem.detalhesProduto;
  if (d.isEmpty()) return;

  // This box's own piece count, or none: never the previous box's.
  const auto pecas = regras::pecasLidas(c.FPecas);
  // A reading of "12" binds 12; blank, "0", a negative count or text that is no number binds null,
  // so the gross weight function never receives a zero or negative count.
  Q_Tara.setParam(QStringLiteral("p_qtd_pc"), pecas && *pecas > 0 ? QVariant(qlonglong(*pecas)) : QVariant());
  Q_Tara.setParam(QStringLiteral("codigo_produto"), d.value(QStringLiteral("CODIGO_PRODUTO")));
  // An id that matches no item still yields a row, because the item is left joined: its tares
  // count as 0 and the packaging weight comes from emb.
  Q_Tara.setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), c.ordem.ordemProducao.value(QStringLiteral("id_item_tabela_pcp")));
  Q_Tara.open();

  const db::Registro& parametros = c.ordem.parametros;
  // Gathers the query row, the product and the company's parameters into one plain struct, so that
  // the arithmetic in taraCalculada needs no database.
  regras::EntradaTara e;
  e.utilizaEmbalagemPlastica = Q_Tara.field(QStringLiteral("utiliza_embalagem_plastica")).asFloat();
  e.pesoEmbalagemPlastica = Q_Tara.field(QStringLiteral("peso_embalagem_plastica")).asFloat();
  e.pesoEmbalagem = Q_Tara.field(QStringLiteral("PESO_EMBALAGEM")).asFloat();
  e.taraEmbalagemPrg = Q_Tara.field(QStringLiteral("tara_embalagem_prg")).asFloat();
  e.taraEmbalagem = Q_Tara.field(QStringLiteral("tara_embalagem")).asFloat();
  e.taraTotal = Q_Tara.field(QStringLiteral("TARA_TOTAL")).asFloat();
  e.tipoClassificacao = d.field(QStringLiteral("tipo_classificacao")).asString();
  // The product's trolley and hook tares travel beside the company's; taraCalculada prefers the
  // product's when it is above 0.
  e.taraCarretilhaProduto = d.field(QStringLiteral("tara_carretilha")).asFloat();
  e.utilizaGancheira = d.field(QStringLiteral("utiliza_gancheira")).asFloat();
  e.taraGancheiraProduto = d.field(QStringLiteral("tara_gancheira")).asFloat();
  e.taraCarretilhaParametro = parametros.field(QStringLiteral("tara_carretilha")).asFloat();
  e.taraGancheiraParametro = parametros.field(QStringLiteral("tara_gancheira")).asFloat();
  c.tara = regras::taraCalculada(e);
}

// Sets vERRO only on a rejection and never clears it, so an earlier message survives a box that
// passes here. regraPecas and regraPesos do overwrite it, so the caller must look at vERRO before
// running one of them afterwards.
void Pesos::regraRastreabilidadePecas(Caixa& c) {
  // utilizaControlePC must be decided before this call; without it, or without a product code, the
  // box passes and no query runs.
  if (c.FCodigoProduto.trimmed().isEmpty() || !c.ordem.utilizaControlePC) return;
  usarSql(Q_ValidarEtiqueta, sqlValidarEtiqueta());
  Q_ValidarEtiqueta.setParam(QStringLiteral("CODIGO_PRODUTO"), c.FCodigoProduto.trimmed());
  Q_ValidarEtiqueta.setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), c.ordem.idItemTabelaPcp);
  Q_ValidarEtiqueta.open();
  // No row means that the item and the product code do not belong together; the box then gets no
  // error from this rule.
  if (Q_ValidarEtiqueta.eof()) return;
  // An unreadable count is taken as 0 here, since regraPecas is the rule that reports it (0010).
  // Even 0 pieces are rejected when the remainder is already negative.
  const double pecas = static_cast<double>(regras::pecasLidas(c.FPecas).value_or(0));
  // Using up the remainder exactly is allowed: with 70 left, 70 pieces pass and 71 give 0017.
  if (pecas > Q_ValidarEtiqueta.field(QStringLiteral("QUANTIDADE_PC_RESTANTE")).asFloat()) c.vERRO = erros::ERROR_0017;
}

// Assigns vERRO in either case, so a passing box has any earlier message cleared. With limits 1
// and 10, "12" gives 0012 and "5" leaves it empty.
void regraPecas(Caixa& c) { c.vERRO = regras::regraPecas(c.FPecas, c.ordem.peca_minima, c.ordem.peca_maxima); }

// Run once per box, after CalculaTara: Peso_Gravar comes in gross and is replaced by the net
// weight, so a second call would take the tare off twice. vERRO is overwritten, with an empty text
// when the weight passes.
void regraPesos(Caixa& c) {
  const db::Registro& d = c.ordem.detalhesProduto;
  // Rounded to the gram before either rule sees it, so the weight that is checked is also the one
  // that is stored.
  c.Peso_Gravar = regras::aoGrama(c.Peso_Gravar - c.tara.p_tara);
  // Both conditions are needed; a product that allows a standard weight but has a type other than
  // "V" goes to the range rule below.
  if (d.field(QStringLiteral("permite_peso_padrao")).asFloat() == 1 &&
      d.field(QStringLiteral("tipo_peso_padrao")).asString() == QLatin1String("V")) {
    // With a standard of 20 kg and variations of 0.5 and 0.3 the band is 19.5 to 20.3 kg. A net
    // weight of 19.8 is stored as 20; 19.4 stays 19.4 and gives 0015.
    regras::PesoPadrao padrao;
    padrao.pesoLiquido = d.field(QStringLiteral("peso_liquido")).asFloat();
    padrao.variacaoMinima = d.field(QStringLiteral("variacao_peso_padrao_minimo")).asFloat();
    padrao.variacaoMaxima = d.field(QStringLiteral("variacao_peso_padrao_maximo")).asFloat();
    const regras::ResultadoPesoPadrao r = regras::regraPesoPadrao(c.Peso_Gravar, padrao);
    // Keeps the weighed net weight, because the next assignment may replace it with the standard
    // one.
    c.vPesoPadraoReal = r.pesoReal;
    c.Peso_Gravar = r.pesoGravar;
    c.vERRO = r.erro;
    // The order item's limits are not applied to a box judged by its standard weight.
    return;
  }
  // No fallback is applied to the limits at this point: a maximum of 0 would reject every box, so
  // c.ordem must already hold usable limits.
  c.vERRO = regras::regraFaixaPeso(c.Peso_Gravar, regras::LimitesPeso{c.ordem.peso_minimo, c.ordem.peso_maximo});
}

}  // namespace pa::production

// The box's tare, its net weight and the two weight rules (worker thread).
#include "production/rules/consulta_caixa.h"
#include "production/rules/regras_caixa.h"
#include "production/worker/tthread_leitura.h"

namespace pa::production {

namespace {

const QString& sqlTara() {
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

}  // namespace

void TThreadLeitura::CalculaTara() {
  p_tara = p_pesoCarretilha = p_pesoGancheira = peso_embalagem_externa = tara_embalagem = peso_embalagem_agregado =
      taraAgregada = 0;
  usarSql(*Q_Tara, sqlTara());
  Q_Tara->close();
  if (!Q_DetalhesProduto->isOpen()) return;

  // This box's own piece count, or none: never the previous box's.
  const auto pecas = regras::pecasLidas(FPecas);
  Q_Tara->setParam(QStringLiteral("p_qtd_pc"), pecas && *pecas > 0 ? QVariant(qlonglong(*pecas)) : QVariant());
  Q_Tara->setParam(QStringLiteral("codigo_produto"), Q_DetalhesProduto->value(QStringLiteral("CODIGO_PRODUTO")));
  Q_Tara->setParam(QStringLiteral("ID_ITEM_TABELA_PCP"), Q_OrdemProducao->value(QStringLiteral("id_item_tabela_pcp")));
  Q_Tara->open();

  regras::EntradaTara e;
  e.utilizaEmbalagemPlastica = Q_Tara->field(QStringLiteral("utiliza_embalagem_plastica")).asFloat();
  e.pesoEmbalagemPlastica = Q_Tara->field(QStringLiteral("peso_embalagem_plastica")).asFloat();
  e.pesoEmbalagem = Q_Tara->field(QStringLiteral("PESO_EMBALAGEM")).asFloat();
  e.taraEmbalagemPrg = Q_Tara->field(QStringLiteral("tara_embalagem_prg")).asFloat();
  e.taraEmbalagem = Q_Tara->field(QStringLiteral("tara_embalagem")).asFloat();
  e.taraTotal = Q_Tara->field(QStringLiteral("TARA_TOTAL")).asFloat();
  e.tipoClassificacao = Q_DetalhesProduto->field(QStringLiteral("tipo_classificacao")).asString();
  e.taraCarretilhaProduto = Q_DetalhesProduto->field(QStringLiteral("tara_carretilha")).asFloat();
  e.utilizaGancheira = Q_DetalhesProduto->field(QStringLiteral("utiliza_gancheira")).asFloat();
  e.taraGancheiraProduto = Q_DetalhesProduto->field(QStringLiteral("tara_gancheira")).asFloat();
  e.taraCarretilhaParametro = Q_Parametros->field(QStringLiteral("tara_carretilha")).asFloat();
  e.taraGancheiraParametro = Q_Parametros->field(QStringLiteral("tara_gancheira")).asFloat();
  const regras::Tara t = regras::taraCalculada(e);
  vUtilizaEmbalagemPlastica = t.vUtilizaEmbalagemPlastica;
  peso_embalagem_externa = t.peso_embalagem_externa;
  tara_embalagem = t.tara_embalagem;
  peso_embalagem_agregado = t.peso_embalagem_agregado;
  taraAgregada = t.taraAgregada;
  p_pesoCarretilha = t.p_pesoCarretilha;
  p_pesoGancheira = t.p_pesoGancheira;
  p_tara = t.p_tara;
}

void TThreadLeitura::regraPesos() {
  Peso_Gravar = Peso_Gravar - p_tara;
  if (Q_DetalhesProduto->field(QStringLiteral("permite_peso_padrao")).asFloat() == 1 &&
      Q_DetalhesProduto->field(QStringLiteral("tipo_peso_padrao")).asString() == QLatin1String("V")) {
    regras::PesoPadrao padrao;
    padrao.pesoLiquido = Q_DetalhesProduto->field(QStringLiteral("peso_liquido")).asFloat();
    padrao.variacaoMinima = Q_DetalhesProduto->field(QStringLiteral("variacao_peso_padrao_minimo")).asFloat();
    padrao.variacaoMaxima = Q_DetalhesProduto->field(QStringLiteral("variacao_peso_padrao_maximo")).asFloat();
    const regras::ResultadoPesoPadrao r = regras::regraPesoPadrao(Peso_Gravar, padrao);
    vPesoPadraoReal = r.pesoReal;
    pesopadraoMinimo = r.minimo;
    pesopadraoMaximo = r.maximo;
    Peso_Gravar = r.pesoGravar;
    vERRO = r.erro;
    return;
  }
  vERRO = regras::regraFaixaPeso(Peso_Gravar, regras::LimitesPeso{peso_minimo, peso_maximo});
}

}  // namespace pa::production

// Registration of an accepted box: its number, its record, the order item, the registered row
// and its label; and the error label of a rejected box (worker thread).
#include "production/registration/registro_caixa.h"

#include "core/formato.h"
#include "db/transacao.h"
#include "db/value_codec.h"
#include "labels/gera_etiqueta.h"
#include "labels/numero_caixa.h"
#include "labels/tempo_etapa.h"
#include "module/rotinas.h"
#include "production/erros_producao.h"
#include "production/registration/trava_caixa.h"
#include "production/rules/leitura_caixa.h"

namespace pa::production {

namespace {

const QString& sqlProximoIdLoteEntrada() {
  static const QString s = QStringLiteral(" select nextval('tovra_pcp.sq_lote_entrada') id_lote_entrada");
  return s;
}

const QString& sqlEspecieMovimento() {
  static const QString s = QStringLiteral(
      "select codigo_especie from tovra_mat.tipo_movimentacao where codigo_tipo_movimentacao = :producao");
  return s;
}

// Q_InsereLoteEntrada
const QString& sqlInsereLoteEntrada() {
  static const QString s = QStringLiteral(
      "insert into tovra_pcp.lote_entrada\n"
      "  ( id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,\n"
      "    especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via,\n"
      "    reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa,\n"
      "    data_etiqueta, usuario_criacao, id_idioma, data_impressa, sexo, origem, nome_terminal,\n"
      "    id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote, id_linha_producao, codigo_sif,\n"
      "    utiliza_processo_producao, peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda,\n"
      "    data_abate, peso_padrao_real, id_processo )\n"
      "values\n"
      "  ( :id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,\n"
      "    :especie_movimento, :data_validade, :quantidade, '1', :tara_total, 0, 0,\n"
      "    :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado, :tara_embalagem, :tara_caixa,\n"
      "    date_trunc('second', localtimestamp), session_user, :id_idioma, :data_impressa, :sexo, :origem, :nome_terminal,\n"
      "    :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote, :id_linha_producao, :codigo_sif,\n"
      "    0, 0, 0, 0, :id_ordem_venda,\n"
      "    cast(:data_abate as date), nullif(cast(:peso_padrao_real as numeric), 0), nullif(cast(:id_processo as numeric), 0) )");
  return s;
}

// Q_Layout_Ordem
const QString& sqlLayoutOrdem() {
  static const QString s = QStringLiteral(
      "select /*PRG# 4902*/ case when :layout_reprocesso = 'S' then i.id_layout_exp_reprocesso else i.id_layout_exp end id_layout_exp\n"
      "     , i.id_idioma, i.id_layout_exp_reprocesso\n"
      "     , case when :layout_reprocesso = 'S' then le.ativo else l.ativo end ativo\n"
      "  from tovra_pcp.item_tabela_pcp i\n"
      "  join tovra_ven.produto p on i.sequencial_produto = p.sequencial_produto\n"
      "  left join tovra_ven.layout_exp l on i.id_layout_exp = l.id_layout_exp\n"
      "  left join tovra_ven.layout_exp le on i.id_layout_exp_reprocesso = le.id_layout_exp\n"
      " where p.codigo_produto = :codigo_produto\n"
      "   and i.id_tabela_pcp = :id_tabela_pcp");
  return s;
}

// Q_Layout: the layout of the product's material.
const QString& sqlLayout() {
  static const QString s = QStringLiteral(
      "SELECT /*PRG# 4902*/ M.ID_LAYOUT_EXP, L.ID_IDIOMA, L.ATIVO\n"
      "  FROM TOVRA_VEN.PRODUTO P, TOVRA_MAT.MATERIAL M, TOVRA_VEN.LAYOUT_EXP L\n"
      " WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
      "   AND M.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP\n"
      "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
  return s;
}

// The item's boxes and weight come from its running total (kept by the box records' triggers in
// the registering transaction, this box included): one row however many boxes the item has.
const QString& sqlQuantidadeProduzida() {
  static const QString s = QStringLiteral(
      "select /*PRG# 4902*/ coalesce(i.quantidade_produzir, 0) quantidade_produzir\n"
      "     , (select coalesce(sum(te.quantidade_caixas), 0) from tovra_pcp.total_item_tabela_pcp te\n"
      "         where te.id_item_tabela_pcp = i.id_item_tabela_pcp) quantidade_caixas\n"
      "     , (select coalesce(sum(te.quantidade_peso), 0) from tovra_pcp.total_item_tabela_pcp te\n"
      "         where te.id_item_tabela_pcp = i.id_item_tabela_pcp) quantidade_peso\n"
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


QVariant dataOuNulo(const std::optional<DataHora>& d) { return d ? QVariant::fromValue(*d) : QVariant(); }

double numeroOuZero(const QString& texto) { return numeroDoTextoOpcional(texto.trimmed()).value_or(0.0); }

}  // namespace

RegistroCaixa::RegistroCaixa(const AmbienteCaixa& ambiente, LogProducao& log, ConclusaoCaixa& conclusao)
    : a_(ambiente), log_(log), conclusao_(conclusao) {}

void RegistroCaixa::registroCaixa(Caixa& c) {
  const OrdemCaixa& o = c.ordem;
  const DatasCaixa& datas = c.datas;
  db::Connection& conexao = a_.conexao;
  // Species of the production movement; nothing found leaves it empty.
  QString v_especieMovimento;
  {
    db::Query especie(conexao, sqlEspecieMovimento());
    especie.setParam(QStringLiteral("producao"), o.tipo_movimento);
    especie.open();
    v_especieMovimento = especie.eof() ? QString() : especie.field(QStringLiteral("codigo_especie")).asString();
  }

  // The number comes from a sequence and is never rolled back, so it is drawn before the
  // transaction. A box without a number stops here, before anything is written: a box record and
  // a label that carry no number (or one no box has) are worse than a rejected box.
  a_.Monitoragem(QStringLiteral("Gerando Numero Caixa"));
  labels::TEtiqueta pedidoNumero;
  pedidoNumero.idLinhaProducao = double(c.vLinhaProducao);
  const QString numeroCaixa = labels::GeraNumeroCaixa(a_.conexao, pedidoNumero);
  a_.Monitoragem(QStringLiteral("Gerado Numero Caixa:") + numeroCaixa);
  if (numeroCaixa.trimmed().isEmpty()) {
    c.vERRO = erros::ERROR_9992;
    return;
  }

  const QVariant ordem = o.idTabelaPcp;
  const QVariant item = o.idItemTabelaPcp;
  const double sifParametros = o.parametros.field(QStringLiteral("sif")).asFloat();

  // Box id, box record, order item, registered row and end-of-box record are one transaction: a
  // session lost half-way leaves no box behind whose pre-label still looks unused, so the next
  // reading of the pre-label can neither register the box twice nor be refused for a box that
  // does not exist; and a box that is stored always says what it still owes.
  double idLoteEntrada = 0;
  // Held from before the COMMIT until the box is answered: a station reading the pre-label
  // meanwhile must not take the box for one that owes its label or answer and settle them twice.
  std::shared_ptr<TravaCaixa> trava;
  {
    db::Transacao transacao(conexao);
    {
      db::Query id(conexao, sqlProximoIdLoteEntrada());
      id.open();
      idLoteEntrada = id.field(QStringLiteral("id_lote_entrada")).asFloat();
    }
    trava = std::make_shared<TravaCaixa>(conexao, idLoteEntrada);

    db::Query insere(conexao, sqlInsereLoteEntrada());
    insere.setParam(QStringLiteral("id_lote_entrada"), idLoteEntrada);
    insere.setParam(QStringLiteral("numero_caixa"), numeroCaixa);
    insere.setParam(QStringLiteral("data_producao"), dataOuNulo(datas.data_producao));
    insere.setParam(QStringLiteral("sequencial_produto"), o.FSequencialProduto.toDouble());
    insere.setParam(QStringLiteral("peso"), db::pesoExato(c.Peso_Gravar));
    insere.setParam(QStringLiteral("tipo_movimento"), o.tipo_movimento);
    insere.setParam(QStringLiteral("especie_movimento"), v_especieMovimento);
    insere.setParam(QStringLiteral("data_validade"), dataOuNulo(datas.data_Validade));
    insere.setParam(QStringLiteral("quantidade"), numeroOuZero(c.FPecas));
    insere.setParam(QStringLiteral("tara_total"), db::pesoExato(c.tara.p_tara));
    // Neither a reprocessed nor a reprinted box: the line registers what it produces.
    insere.setParam(QStringLiteral("reprocessamento"), 0.0);
    insere.setParam(QStringLiteral("reimpressao"), 0.0);
    insere.setParam(QStringLiteral("codigo_almoxarifado"), o.codigo_almoxarifado);
    insere.setParam(QStringLiteral("tara_embalagem"), db::pesoExato(c.tara.tara_embalagem));
    insere.setParam(QStringLiteral("tara_caixa"), db::pesoExato(c.tara.peso_embalagem_externa));
    insere.setParam(QStringLiteral("id_idioma"), o.idioma_padrao);
    insere.setParam(QStringLiteral("data_impressa"), dataOuNulo(datas.data_impressa));
    insere.setParam(QStringLiteral("sexo"), o.sexo);
    insere.setParam(QStringLiteral("origem"), o.Origem);
    insere.setParam(QStringLiteral("nome_terminal"), a_.contexto.nomeEstacao);
    insere.setParam(QStringLiteral("id_tabela_pcp"), ordem);
    insere.setParam(QStringLiteral("id_item_tabela_pcp"), item);
    insere.setParam(QStringLiteral("id_parametro_lote"), o.parametro_lote);
    insere.setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(c.vLinhaProducao)));
    insere.setParam(QStringLiteral("codigo_sif"),
                    sifParametros > 0 ? QVariant(sifParametros) : o.detalhesProduto.value(QStringLiteral("sif_op")));
    insere.setParam(QStringLiteral("id_ordem_venda"), o.detalhesProduto.value(QStringLiteral("id_ordem_venda")));
    insere.setParam(QStringLiteral("data_abate"), dataOuNulo(datas.data_abate));
    insere.setParam(QStringLiteral("peso_padrao_real"), db::pesoExato(c.vPesoPadraoReal));
    insere.setParam(QStringLiteral("id_processo"), o.vIdProcesso);
    insere.execute();

    if (c.fonte.fechaItemProduzido) VerificaQuantidadeProduzida(conexao, c);

    RegistroProducao r;
    r.idLinhaProducao = QVariant(qlonglong(c.vLinhaProducao));
    r.idPreEtiqueta = leitura::preEtiquetaParaRegistro(c.FRetorno());
    r.idLoteEntrada = idLoteEntrada;
    r.dataProducao = dataOuNulo(datas.data_producao);
    r.stringPlc = c.FRetorno();
    r.mensagemErro = QStringLiteral("Gerado Lote Entrada");
    if (!o.numero_op.isEmpty()) r.idTabelaPcp = o.numero_op;
    log_.inserir(r);
    conclusao_.registrar(c, idLoteEntrada);
    // Its label and answer come after the COMMIT: when what is left of the answer deadline cannot
    // cover them, the box would stand registered and labelled while its controller has moved on,
    // and the next box would get its answer. Left uncommitted, everything above rolls back.
    if (!c.leitura.prazo.cobre(labels::tempoEtapaEtiqueta(1))) {
      c.vERRO = kLeituraExpirada;
      return;
    }
    transacao.commit();
  }
  // Only a committed box has an id that rows may carry.
  c.trava = std::move(trava);
  c.vIdLoteEntrada = idLoteEntrada;
  c.numeroCaixa = numeroCaixa;
  // The COMMIT itself can outlast the deadline (a standby that holds it): the label would come out
  // on whatever box stands under the printer by now. The box owes it, and gets it when read again.
  if (c.leitura.prazo.vencido()) {
    c.vERRO = kLeituraExpirada;
    return;
  }

  GeraEtiquetaCaixa(c, 1);
}

double RegistroCaixa::BuscaLayoutEtiqueta(const Caixa& c) {
  const db::Registro& d = c.ordem.detalhesProduto;
  const bool informarReprocesso = c.ordem.Operacao != QLatin1String("RE") &&
                                  c.ordem.parametros.field(QStringLiteral("informar_layout_reprocesso")).asFloat() == 1;
  return layoutEtiqueta(c.ordem.Operacao, informarReprocesso, d.value(QStringLiteral("codigo_produto")),
                        d.value(QStringLiteral("id_tabela_pcp")));
}

double RegistroCaixa::layoutEtiqueta(const QString& Operacao, bool informarReprocesso, const QVariant& codigoProduto,
                                     const QVariant& idTabelaPcp) {
  if (Operacao != QLatin1String("RE")) {
    const bool reprocesso = informarReprocesso && Operacao == QLatin1String("RP");
    db::Query ordem(a_.conexao, sqlLayoutOrdem());
    ordem.setParam(QStringLiteral("layout_reprocesso"), reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
    ordem.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    ordem.setParam(QStringLiteral("id_tabela_pcp"), idTabelaPcp);
    ordem.open();
    if (!ordem.eof()) return ordem.field(QStringLiteral("id_layout_exp")).asFloat();
  }
  db::Query layout(a_.conexao, sqlLayout());
  layout.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
  layout.open();
  if (layout.eof() || layout.field(QStringLiteral("ATIVO")).asFloat() == 0) return 0;
  return layout.field(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
}

labels::TEtiqueta RegistroCaixa::pedidoEtiquetaCaixa(const Caixa& c, int qtd) const {
  labels::TEtiqueta etq;
  etq.qtdEtiquetas = qtd;
  etq.numeroCaixa = c.numeroCaixa;
  etq.usaSpoolImpressora = false;
  etq.portaImpressora = a_.contexto.parametrosProducao.field(QStringLiteral("PORTA_IMPRESSORA_1")).asString();
  etq.codigoFabricaCodBar = c.linha.field(QStringLiteral("codigo_fabrica")).asString();
  return etq;
}

void RegistroCaixa::GeraEtiquetaCaixa(Caixa& c, int qtd) {
  if (c.FCodigoProduto.trimmed().isEmpty()) return;
  const OrdemCaixa& o = c.ordem;
  const db::Registro& d = o.detalhesProduto;
  imprimeEtiquetaCaixa(c, [&] {
    labels::TEtiqueta etq = pedidoEtiquetaCaixa(c, qtd);
    etq.dataProducao = c.datas.data_producao.value_or(DataHora{});
    etq.dataImpressa = c.datas.p_data;
    etq.numeroLote = numeroOuZero(o.numero_lote);
    etq.pesoLiquido = c.Peso_Gravar;
    etq.pesoBruto = regras::aoGrama(c.Peso_Gravar + c.tara.taraAgregada);
    etq.idIdioma = o.idioma_padrao;
    etq.idLayoutImpressao = BuscaLayoutEtiqueta(c);
    etq.taraEmbalagem = c.tara.tara_embalagem;
    etq.taraCaixa = c.tara.peso_embalagem_externa;
    etq.idLinhaProducao = double(c.vLinhaProducao);
    etq.dataValidade = dataOuNulo(c.datas.data_Validade);
    const db::Field abate = d.field(QStringLiteral("data_abate"));
    if (o.Operacao != QLatin1String("RE") && o.Origem != QLatin1String("T") && !abate.isNull())
      etq.dataAbate = QVariant::fromValue(abate.asDataHora());
    etq.idTabelaPcp = d.value(QStringLiteral("ID_TABELA_PCP"));
    etq.idItemTabelaPcp = d.value(QStringLiteral("ID_ITEM_TABELA_PCP"));
    etq.sequencialProduto = d.field(QStringLiteral("sequencial_produto")).asFloat();
    etq.codigoProduto = d.field(QStringLiteral("codigo_produto")).asString();
    // The label shows the pieces the box was registered with.
    etq.qtdPC = int(numeroOuZero(c.FPecas));
    return etq;
  });
}

void RegistroCaixa::imprimeEtiquetaCaixa(Caixa& c, const std::function<labels::TEtiqueta()>& pedido) {
  try {
    labels::TEtiqueta etq = pedido();
    // Past its deadline the next box may stand under the printer: the label waits for its box.
    etq.vencida = [prazo = c.leitura.prazo] { return prazo.vencido(); };
    a_.Monitoragem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
    const auto v_gera_etiqueta = labels::TGeraEtiquetaTesteira::CriarEtq(a_.conexao, etq);
    a_.Monitoragem(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
    v_gera_etiqueta->aguardarTermino();
    for (const QString& aviso : v_gera_etiqueta->avisosLayout()) a_.Monitoragem(aviso);
    // A label that did not reach the printer whole is a failed box for the line, though the box
    // stays registered; one held back for the deadline is owed, and the reading expired.
    if (v_gera_etiqueta->naoEnviadaPorPrazo()) c.vERRO = kLeituraExpirada;
    else if (!v_gera_etiqueta->todasImpressas()) c.vERRO = erros::ERROR_9992;
    else if (c.vIdLoteEntrada > 0) conclusao_.etiquetaImpressa(c.vIdLoteEntrada, v_gera_etiqueta->copiasImpressas());
    if (const QString falha = v_gera_etiqueta->falhaImpressora(); !falha.isEmpty()) c.impressora = SinalSaude::falhou(falha);
    else if (v_gera_etiqueta->copiasImpressas() > 0) c.impressora = SinalSaude::respondeu();
  } catch (const std::exception& e) {
    a_.Monitoragem(QStringLiteral("Etiqueta da caixa: ") + QString::fromUtf8(e.what()));
    c.vERRO = erros::ERROR_9992;
  }
}

bool RegistroCaixa::ImpressaoErro(Caixa& c, int qtd, double idiomaEtiqueta, const QString& numeroCaixa) {
  try {
    labels::TEtiqueta etq;
    etq.usaSpoolImpressora = true;
    etq.qtdEtiquetas = qtd;
    etq.numeroCaixa = numeroCaixa;
    etq.portaImpressora = a_.contexto.parametrosProducao.field(QStringLiteral("PORTA_IMPRESSORA_1")).asString().trimmed();
    etq.idLayoutImpressao = c.linha.field(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO")).asFloat();
    etq.codigoEmpresa = module::EmpresaAtual(a_.conexao);
    etq.idIdioma = idiomaEtiqueta != 0 ? idiomaEtiqueta : 14.0;
    // A refused box gone past its deadline is off the printer: its error label would land on the next.
    etq.vencida = [prazo = c.leitura.prazo] { return prazo.vencido(); };
    auto job = labels::TGeraEtiquetaTesteira::CriarEtq(a_.conexao, etq);
    job->aguardarTermino();
    if (job->copiasImpressas() > 0 && !c.impressora) c.impressora = SinalSaude::respondeu();
    for (const QString& aviso : job->avisosLayout()) a_.Monitoragem(aviso);
    return true;
  } catch (const std::exception& e) {
    a_.Monitoragem(QStringLiteral("Etiqueta de erro: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

void VerificaQuantidadeProduzida(db::Connection& conexao, const Caixa& c) {
  const db::Registro& d = c.ordem.detalhesProduto;
  db::Query q(conexao, sqlQuantidadeProduzida());
  q.setParam(QStringLiteral("id_item_tabela_pcp"), c.ordem.idItemTabelaPcp);
  // The product the order load ran with: the box's own code.
  q.setParam(QStringLiteral("codigo_produto"), c.FCodigoProduto);
  q.open();
  if (q.eof()) return;
  const bool unidades = d.field(QStringLiteral("tipo_unidade_medida")).asString() == QLatin1String("U");
  const double produzido = q.field(unidades ? QStringLiteral("quantidade_caixas") : QStringLiteral("quantidade_peso")).asFloat();
  if (q.field(QStringLiteral("quantidade_produzir")).asFloat() > produzido) return;
  db::Query fecha(conexao, sqlConcluiItem());
  fecha.setParam(QStringLiteral("id_item_tabela_pcp"), c.ordem.idItemTabelaPcp);
  fecha.setParam(QStringLiteral("sequencial_produto"), d.field(QStringLiteral("sequencial_produto")).asFloat());
  fecha.execute();
}

}  // namespace pa::production

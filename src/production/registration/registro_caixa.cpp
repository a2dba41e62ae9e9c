// Registration of an accepted box: its number, its record, the order item, the registered row
// and its label; and the error label of a rejected box (worker thread).
#include "core/formato.h"
#include "db/query.h"
#include "db/transacao.h"
#include "labels/etiqueta.h"
#include "labels/gera_etiqueta.h"
#include "labels/numero_caixa.h"
#include "module/rotinas.h"
#include "production/erros_producao.h"
#include "production/rules/leitura_caixa.h"
#include "production/registration/registro_producao.h"
#include "production/worker/tthread_leitura.h"

namespace pa::production {

namespace {

const QString kProximoIdLoteEntrada =
    QStringLiteral(" select nextval('tovra_pcp.sq_lote_entrada') id_lote_entrada");

const QString kEspecieMovimento = QStringLiteral(
    "select codigo_especie from tovra_mat.tipo_movimentacao where codigo_tipo_movimentacao = :producao");

// Q_InsereLoteEntrada
const QString kInsereLoteEntrada = QStringLiteral(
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

// Q_Layout_Ordem
const QString kLayoutOrdem = QStringLiteral(
    "select /*PRG# 4902*/ case when :layout_reprocesso = 'S' then i.id_layout_exp_reprocesso else i.id_layout_exp end id_layout_exp\n"
    "     , i.id_idioma, i.id_layout_exp_reprocesso\n"
    "     , case when :layout_reprocesso = 'S' then le.ativo else l.ativo end ativo\n"
    "  from tovra_pcp.item_tabela_pcp i\n"
    "  join tovra_ven.produto p on i.sequencial_produto = p.sequencial_produto\n"
    "  left join tovra_ven.layout_exp l on i.id_layout_exp = l.id_layout_exp\n"
    "  left join tovra_ven.layout_exp le on i.id_layout_exp_reprocesso = le.id_layout_exp\n"
    " where p.codigo_produto = :codigo_produto\n"
    "   and i.id_tabela_pcp = :id_tabela_pcp");

// Q_Layout: the layout of the product's material.
const QString kLayout = QStringLiteral(
    "SELECT /*PRG# 4902*/ M.ID_LAYOUT_EXP, L.ID_IDIOMA, L.ATIVO\n"
    "  FROM TOVRA_VEN.PRODUTO P, TOVRA_MAT.MATERIAL M, TOVRA_VEN.LAYOUT_EXP L\n"
    " WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
    "   AND M.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP\n"
    "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");

QVariant dataOuNulo(const std::optional<DataHora>& d) { return d ? QVariant::fromValue(*d) : QVariant(); }

double numeroOuZero(const QString& texto) { return numeroDoTextoOpcional(texto.trimmed()).value_or(0.0); }

}  // namespace

void TThreadLeitura::registroCaixa() {
  // Species of the production movement; nothing found leaves it empty.
  {
    db::Query especie(conexao_, kEspecieMovimento);
    especie.setParam(QStringLiteral("producao"), tipo_movimento);
    especie.open();
    v_especieMovimento = especie.eof() ? QString() : especie.field(QStringLiteral("codigo_especie")).asString();
  }

  // The number comes from a sequence and is never rolled back, so it is drawn before the
  // transaction. A box without a number stops here, before anything is written: a box record and
  // a label that carry no number (or one no box has) are worse than a rejected box.
  Monitoragem(QStringLiteral("Gerando Numero Caixa"));
  labels::TEtiqueta pedidoNumero;
  pedidoNumero.idLinhaProducao = double(vLinhaProducao);
  const QString numeroCaixa = labels::GeraNumeroCaixa(conexao_, pedidoNumero);
  Monitoragem(QStringLiteral("Gerado Numero Caixa:") + numeroCaixa);
  if (numeroCaixa.trimmed().isEmpty()) {
    vERRO = erros::ERROR_9992;
    return;
  }

  const QVariant ordem = Q_DetalhesProduto->param(QStringLiteral("ORDEM_PRODUCAO"));
  const QVariant item = Q_DetalhesProduto->param(QStringLiteral("ID_ITEM_TABELA_PCP"));
  const double sifParametros = Q_Parametros->field(QStringLiteral("sif")).asFloat();

  // Box id, box record, order item and registered row are one transaction: a session lost
  // half-way leaves no box behind whose pre-label still looks unused, so the next reading of the
  // pre-label can neither register the box twice nor be refused for a box that does not exist.
  double idLoteEntrada = 0;
  {
    db::Transacao transacao(conexao_);
    Q_Aux->setSql(kProximoIdLoteEntrada);
    Q_Aux->open();
    idLoteEntrada = Q_Aux->field(QStringLiteral("id_lote_entrada")).asFloat();
    Q_Aux->close();

    db::Query insere(conexao_, kInsereLoteEntrada);
    insere.setParam(QStringLiteral("id_lote_entrada"), idLoteEntrada);
    insere.setParam(QStringLiteral("numero_caixa"), numeroCaixa);
    insere.setParam(QStringLiteral("data_producao"), dataOuNulo(data_producao));
    insere.setParam(QStringLiteral("sequencial_produto"), FSequencialProduto.toDouble());
    insere.setParam(QStringLiteral("peso"), Peso_Gravar);
    insere.setParam(QStringLiteral("tipo_movimento"), tipo_movimento);
    insere.setParam(QStringLiteral("especie_movimento"), v_especieMovimento);
    insere.setParam(QStringLiteral("data_validade"), dataOuNulo(data_Validade));
    insere.setParam(QStringLiteral("quantidade"), numeroOuZero(FPecas));
    insere.setParam(QStringLiteral("tara_total"), p_tara);
    insere.setParam(QStringLiteral("reprocessamento"), reprocessa ? 1.0 : 0.0);
    insere.setParam(QStringLiteral("reimpressao"), reimpressao ? 1.0 : 0.0);
    insere.setParam(QStringLiteral("codigo_almoxarifado"), codigo_almoxarifado);
    insere.setParam(QStringLiteral("tara_embalagem"), tara_embalagem);
    insere.setParam(QStringLiteral("tara_caixa"), peso_embalagem_externa);
    insere.setParam(QStringLiteral("id_idioma"), idioma_padrao);
    insere.setParam(QStringLiteral("data_impressa"), dataOuNulo(data_impressa));
    insere.setParam(QStringLiteral("sexo"), sexo);
    insere.setParam(QStringLiteral("origem"), Origem);
    insere.setParam(QStringLiteral("nome_terminal"), contexto_.nomeEstacao);
    insere.setParam(QStringLiteral("id_tabela_pcp"), ordem);
    insere.setParam(QStringLiteral("id_item_tabela_pcp"), item);
    insere.setParam(QStringLiteral("id_parametro_lote"), parametro_lote);
    insere.setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(vLinhaProducao)));
    insere.setParam(QStringLiteral("codigo_sif"),
                    sifParametros > 0 ? QVariant(sifParametros) : Q_DetalhesProduto->value(QStringLiteral("sif_op")));
    insere.setParam(QStringLiteral("id_ordem_venda"), Q_DetalhesProduto->value(QStringLiteral("id_ordem_venda")));
    insere.setParam(QStringLiteral("data_abate"), dataOuNulo(data_abate));
    insere.setParam(QStringLiteral("peso_padrao_real"), vPesoPadraoReal);
    insere.setParam(QStringLiteral("id_processo"), vIdProcesso);
    insere.execute();

    if (fonte_->perfil().fechaItemProduzido) VerificaQuantidadeProduzida();

    RegistroProducao r;
    r.idLinhaProducao = QVariant(qlonglong(vLinhaProducao));
    r.idPreEtiqueta = leitura::preEtiquetaParaRegistro(FRetorno);
    r.idLoteEntrada = idLoteEntrada;
    r.dataProducao = dataOuNulo(data_producao);
    r.stringPlc = FRetorno;
    r.mensagemErro = QStringLiteral("Gerado Lote Entrada");
    if (!numero_op.isEmpty()) r.idTabelaPcp = numero_op;
    inserirProducaoAutomatica(*Q_Aux, *Q_InsereProducao_Automatica, r);
    // The controller has given up on this box: registered now, it would stand without its answer
    // and the next box would get it. Left uncommitted, everything above rolls back.
    if (prazoVencido()) {
      vERRO = kLeituraExpirada;
      return;
    }
    transacao.commit();
  }
  // Only a committed box has an id that rows may carry.
  vIdLoteEntrada = idLoteEntrada;

  GeraEtiquetaCaixa(1, numeroCaixa);
}

double TThreadLeitura::BuscaLayoutEtiqueta() {
  const bool detalhes = Q_DetalhesProduto && Q_DetalhesProduto->isOpen() && !Q_DetalhesProduto->eof();
  const bool informarReprocesso =
      Operacao != QLatin1String("RE") && Q_Parametros->field(QStringLiteral("informar_layout_reprocesso")).asFloat() == 1;
  return layoutEtiqueta(informarReprocesso, detalhes ? Q_DetalhesProduto->value(QStringLiteral("codigo_produto")) : QVariant(),
                        detalhes ? Q_DetalhesProduto->value(QStringLiteral("id_tabela_pcp")) : QVariant());
}

double TThreadLeitura::layoutEtiqueta(bool informarReprocesso, const QVariant& codigoProduto, const QVariant& idTabelaPcp) {
  if (Operacao != QLatin1String("RE")) {
    const bool reprocesso = informarReprocesso && Operacao == QLatin1String("RP");
    db::Query ordem(conexao_, kLayoutOrdem);
    ordem.setParam(QStringLiteral("layout_reprocesso"), reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
    ordem.setParam(QStringLiteral("codigo_produto"), codigoProduto);
    ordem.setParam(QStringLiteral("id_tabela_pcp"), idTabelaPcp);
    ordem.open();
    if (!ordem.eof()) return ordem.field(QStringLiteral("id_layout_exp")).asFloat();
  }
  db::Query layout(conexao_, kLayout);
  layout.setParam(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
  layout.open();
  if (layout.eof() || layout.field(QStringLiteral("ATIVO")).asFloat() == 0) return 0;
  return layout.field(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
}

labels::TEtiqueta TThreadLeitura::pedidoEtiquetaCaixa(int qtd, const QString& numeroCaixa) const {
  labels::TEtiqueta etq;
  etq.qtdEtiquetas = qtd;
  etq.numeroCaixa = numeroCaixa;
  etq.usaSpoolImpressora = false;
  etq.portaImpressora = contexto_.parametrosProducao.field(QStringLiteral("PORTA_IMPRESSORA_1")).asString();
  etq.codigoFabricaCodBar = Q_LinhaProducao->field(QStringLiteral("codigo_fabrica")).asString();
  return etq;
}

void TThreadLeitura::GeraEtiquetaCaixa(int qtd, const QString& numeroCaixa) {
  if (FCodigoProduto.trimmed().isEmpty()) return;
  imprimeEtiquetaCaixa([&] {
    labels::TEtiqueta etq = pedidoEtiquetaCaixa(qtd, numeroCaixa);
    etq.dataProducao = data_producao.value_or(DataHora{});
    etq.dataImpressa = p_data;
    etq.numeroLote = numeroOuZero(numero_lote);
    etq.pesoLiquido = Peso_Gravar;
    etq.pesoBruto = Peso_Gravar + taraAgregada;
    etq.idIdioma = idioma_padrao;
    etq.idLayoutImpressao = BuscaLayoutEtiqueta();
    etq.taraEmbalagem = tara_embalagem;
    etq.taraCaixa = peso_embalagem_externa;
    etq.idLinhaProducao = double(vLinhaProducao);
    etq.dataValidade = dataOuNulo(data_Validade);
    const db::Field abate = Q_DetalhesProduto->field(QStringLiteral("data_abate"));
    if (Operacao != QLatin1String("RE") && Origem != QLatin1String("T") && !abate.isNull())
      etq.dataAbate = QVariant::fromValue(abate.asDataHora());
    etq.idTabelaPcp = Q_DetalhesProduto->value(QStringLiteral("ID_TABELA_PCP"));
    etq.idItemTabelaPcp = Q_DetalhesProduto->value(QStringLiteral("ID_ITEM_TABELA_PCP"));
    etq.sequencialProduto = Q_DetalhesProduto->field(QStringLiteral("sequencial_produto")).asFloat();
    etq.codigoProduto = Q_DetalhesProduto->field(QStringLiteral("codigo_produto")).asString();
    // The label shows the pieces the box was registered with.
    etq.qtdPC = int(numeroOuZero(FPecas));
    return etq;
  });
}

void TThreadLeitura::imprimeEtiquetaCaixa(const std::function<labels::TEtiqueta()>& pedido) {
  try {
    const labels::TEtiqueta etq = pedido();
    Monitoragem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
    v_gera_etiqueta = labels::TGeraEtiquetaTesteira::CriarEtq(conexao_, etq);
    Monitoragem(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
    v_gera_etiqueta->aguardarTermino();
    // A label that did not reach the printer whole is a failed box for the line, though the box
    // stays registered.
    if (!v_gera_etiqueta->todasImpressas()) vERRO = erros::ERROR_9992;
  } catch (const std::exception& e) {
    Monitoragem(QStringLiteral("Etiqueta da caixa: ") + QString::fromUtf8(e.what()));
    vERRO = erros::ERROR_9992;
  }
}

bool TThreadLeitura::ImpressaoErro(int qtd, double idiomaEtiqueta, const QString& numeroCaixa) {
  try {
    labels::TEtiqueta etq;
    etq.usaSpoolImpressora = true;
    etq.qtdEtiquetas = qtd;
    etq.numeroCaixa = numeroCaixa;
    etq.portaImpressora = contexto_.parametrosProducao.field(QStringLiteral("PORTA_IMPRESSORA_1")).asString().trimmed();
    etq.idLayoutImpressao = Q_LinhaProducao->field(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO")).asFloat();
    etq.codigoEmpresa = module::EmpresaAtual(conexao_);
    etq.idIdioma = idiomaEtiqueta != 0 ? idiomaEtiqueta : 14.0;
    auto job = labels::TGeraEtiquetaTesteira::CriarEtq(conexao_, etq);
    job->aguardarTermino();
    return true;
  } catch (const std::exception& e) {
    Monitoragem(QStringLiteral("Etiqueta de erro: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace pa::production

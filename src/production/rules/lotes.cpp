// Lot separation and sampling of a box whose destination separates lots (worker thread).
//
// Several stations work the same product and production date at once. So the lot decision and
// the lot and pre-label writes of one box run in one transaction that first takes an advisory
// lock on the product and production date: the next station's box of that product decides only
// after this one's writes are committed. Everything the decision reads and writes belongs to the
// product and date (its lots, their pre-labels, the orders' weight of the product, the box's own
// pre-label), with one exception: lots are numbered across the products of a date. Opening a
// lot therefore also takes the date's lock, after the product's (always in that order, so two
// stations never hold one each), until its number is committed; joining a lot, what nearly every
// box does, never waits on another product.
#include "db/transacao.h"
#include "db/value_codec.h"
#include "module/rotinas.h"
#include "production/rules/consulta_caixa.h"
#include "production/erros_producao.h"
#include "production/rules/lotes.h"
#include "production/rules/regras_caixa.h"

namespace pa::production {

namespace {

const QString& sqlDestinoOP() {
  static const QString s = QStringLiteral(
      "select d.id_destino_abate, d.sigla, d.utiliza_separacao_lote, d.qtde_maxima_kg_lote, d.formatacao_lote\n"
      "     , d.tempo_parada_lote, d.coleta_primeira_caixa_lote, d.coleta_ultima_caixa_lote\n"
      "     , d.coleta_aleatoria_caixa_lote, d.qtde_caixa_coleta_lote, d.utiliza_coleta_lote\n"
      "     , d.controle_lote_por_op, d.programado_op, t.id_familia\n"
      "     , case when it.tipo_unidade_medida = 'P' then it.quantidade_produzir\n"
      "            else it.quantidade_produzir * pr.peso_liquido end quantidade_produzir\n"
      "  from tovra_pec.destino_abate d\n"
      "     , tovra_ven.ordem_venda ov\n"
      "     , tovra_pcp.item_tabela_pcp it\n"
      "     , tovra_pcp.tabela_pcp t\n"
      "     , tovra_ven.produto pr\n"
      " where d.id_destino_abate = ov.id_destino_abate\n"
      "   and pr.sequencial_produto = it.sequencial_produto\n"
      "   and it.id_ordem_venda = ov.id_ordem_venda\n"
      "   and t.id_tabela_pcp = it.id_tabela_pcp\n"
      "   and it.id_tabela_pcp = :id_tabela_pcp\n"
      "   and it.sequencial_produto = :sequencial_produto");
  return s;
}

// The current lot of the product on the date (id 0), or the lot with that id.
const QString& sqlLoteSeparacao() {
  static const QString s = QStringLiteral(
      "select l.*\n"
      "  from tovra_pcp.lote_separacao l\n"
      " where :id_lote_separacao = 0\n"
      "   and l.id_lote_separacao = (select max(x.id_lote_separacao)\n"
      "                                from tovra_pcp.lote_separacao x\n"
      "                               where x.data_lote >= :data_lote\n"
      "                                 and x.data_lote < :data_lote + interval '1 day'\n"
      "                                 and x.sequencial_produto = :sequencial_produto)\n"
      "union all\n"
      "select l.*\n"
      "  from tovra_pcp.lote_separacao l\n"
      " where l.id_lote_separacao = :id_lote_separacao");
  return s;
}

const QString& sqlPreEtiquetaQtdAmostra() {
  static const QString s = QStringLiteral(
      "select count(p.amostra) qtd_amostras\n"
      "  from tovra_pcp.pre_etiqueta p\n"
      " where p.amostra = 'S'\n"
      "   and p.id_lote_separacao = :id_lote_separacao");
  return s;
}

// The pre-labels of the lots of a production date, newest first, with their lot's totals. The
// lots are matched on their own date: a box read after midnight but before the day's start hour
// belongs to the previous production day, whatever day its pre-label was written.
const QString& sqlPreEtiqueta() {
  static const QString s = QStringLiteral(
      "SELECT X.*\n"
      "  FROM (SELECT T.ID_PRE_ETIQUETA, T.ID_LOTE_SEPARACAO, T.ID_TABELA_PCP, T.PESO_LIQUIDO, T.TARA, T.PECAS\n"
      "             , T.SEQUENCIA_ETIQUETA, T.AMOSTRA, T.AMOSTRA_AUTOMATICA, T.DATA_SEPARACAO_AMOSTRA\n"
      "             , T.USER_SEPARACAO_AMOSTRA, T.ULTIMA_ETIQUETA_LOTE, T.DATA_CRIACAO\n"
      "             , S.DATA_LOTE, S.SEQUENCIA_LOTE\n"
      "             , SUM(T.PESO_LIQUIDO) OVER (PARTITION BY S.ID_LOTE_SEPARACAO) TOTAL_PESO_LIQUIDO\n"
      "             , MAX(T.SEQUENCIA_ETIQUETA) OVER (PARTITION BY S.ID_LOTE_SEPARACAO) ULTIMA_SEQUENCIA\n"
      "             , SUM(T.AMOSTRA_AUTOMATICA) OVER (PARTITION BY S.ID_LOTE_SEPARACAO) TOTAL_AMOSTRA_AUTOMATICA\n"
      "             , ROUND(SUM(T.PESO_LIQUIDO) OVER (PARTITION BY S.ID_LOTE_SEPARACAO)\n"
      "                     / COUNT(*) OVER (PARTITION BY S.ID_LOTE_SEPARACAO), 2) MEDIA_PESO_LIQUIDO\n"
      "             , CASE WHEN T.AMOSTRA = 'S' THEN 'Pesagem Selecionada para Amostra' END DESCRICAO_AMOSTRA\n"
      "             , PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(S.DATA_LOTE, PR.CODIGO_PRODUTO, S.SEQUENCIA_LOTE, D.FORMATACAO_LOTE) ETIQUETA_LOTE\n"
      "             , D.QTDE_MAXIMA_KG_LOTE, D.QTDE_CAIXA_COLETA_LOTE, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO\n"
      "             , TO_CHAR(T.DATA_CRIACAO, 'HH24:MI') HORA_CRIACAO\n"
      "             , LPAD(PR.CODIGO_PRODUTO::TEXT, 9, '0') || LPAD(T.ID_PRE_ETIQUETA::TEXT, 10, '0') ETIQUETA\n"
      "          FROM TOVRA_PCP.LOTE_SEPARACAO S\n"
      "          JOIN TOVRA_PCP.PRE_ETIQUETA T ON T.ID_LOTE_SEPARACAO = S.ID_LOTE_SEPARACAO\n"
      "          JOIN TOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO\n"
      "          LEFT JOIN TOVRA_PCP.ITEM_TABELA_PCP IT ON IT.ID_TABELA_PCP = T.ID_TABELA_PCP\n"
      "                                                AND IT.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO\n"
      "          LEFT JOIN TOVRA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA\n"
      "          LEFT JOIN TOVRA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE\n"
      "         WHERE S.DATA_LOTE >= :DATA_PRODUCAO\n"
      "           AND S.DATA_LOTE < :DATA_PRODUCAO + INTERVAL '1 day'\n"
      "           AND (:SEQUENCIAL_PRODUTO = 0 OR S.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)\n"
      "           AND (:ID_PRE_ETIQUETA = 0 OR T.ID_PRE_ETIQUETA = :ID_PRE_ETIQUETA)\n"
      "           AND (:ID_TABELA_PCP = 0 OR T.ID_TABELA_PCP = :ID_TABELA_PCP)\n"
      "           AND (:ID_LOTE_SEPARACAO = 0 OR S.ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO)) X\n"
      " ORDER BY X.SEQUENCIA_LOTE DESC, X.SEQUENCIA_ETIQUETA DESC");
  return s;
}

const QString& sqlBuscaOPAtiva() {
  static const QString s = QStringLiteral(
      "select t.id_tabela_pcp\n"
      "     , t.id_tabela_pcp || ' - ' || t.descricao OP\n"
      "     , t.descricao, t.prioridade, t.data_fechamento, t.usuario_fechamento, t.data_encerramento\n"
      "     , h.situacao situacao_op\n"
      "     , it.quantidade_produzir, d.programado_op, d.qtde_maxima_kg_lote\n"
      "     , coalesce(pe.peso_liquido, 0) peso_liquido\n"
      "     , d.qtde_maxima_kg_lote - coalesce(pe.peso_liquido, 0) restante\n"
      "  from tovra_pcp.tabela_pcp t\n"
      "  left join lateral (select hh.situacao from tovra_pcp.historico_horas_tabela_pcp hh\n"
      "                      where hh.id_tabela_pcp = t.id_tabela_pcp\n"
      "                      order by hh.data_inicio desc nulls last limit 1) h on true\n"
      "  join tovra_pcp.item_tabela_pcp it on it.id_tabela_pcp = t.id_tabela_pcp\n"
      "  join tovra_ven.ordem_venda ov on ov.id_ordem_venda = it.id_ordem_venda\n"
      "  join tovra_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate\n"
      "  left join lateral (select sum(p.peso_liquido) peso_liquido from tovra_pcp.pre_etiqueta p\n"
      "                      where p.id_tabela_pcp = t.id_tabela_pcp\n"
      "                        and p.sequencial_produto = :sequencial_produto\n"
      "                        and p.id_lote_separacao is not null) pe on true\n"
      " where it.sequencial_produto = :sequencial_produto\n"
      "   and ov.id_destino_abate = :id_destino_abate\n"
      "   and t.id_linha_producao = :id_linha_producao\n"
      "   and t.data_programacao = :data_producao\n"
      "   and not exists (select 1 from tovra_pcp.pre_etiqueta u\n"
      "                    where u.id_tabela_pcp = t.id_tabela_pcp\n"
      "                      and u.sequencial_produto = :sequencial_produto\n"
      "                      and u.ultima_etiqueta_lote = 1)");
  return s;
}

const QString& sqlAtualizaLote() {
  static const QString s = QStringLiteral(
      " UPDATE TOVRA_PCP.LOTE_SEPARACAO \n"
      "    SET PESO_PRODUZIDO = :PESO_PRODUZIDO\n"
      "      , SITUACAO       = :SITUACAO\n"
      "  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO ");
  return s;
}

const QString& sqlFechaLote() {
  static const QString s = QStringLiteral(
      " UPDATE TOVRA_PCP.LOTE_SEPARACAO SET SITUACAO = 'F'\n"
      "  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO ");
  return s;
}

const QString& sqlMaiorSequenciaLote() {
  static const QString s = QStringLiteral(
      " select max(l.sequencia_lote) sequencia_lote from tovra_pcp.lote_separacao l"
      " where l.data_lote >= :data_lote and l.data_lote < :data_lote + interval '1 day'");
  return s;
}

const QString& sqlInsereLoteSeparacao() {
  static const QString s = QStringLiteral(
      "insert into tovra_pcp.lote_separacao\n"
      "  ( id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, sequencia_lote,\n"
      "    peso_limite_lote, peso_produzido, total_amostras, situacao )\n"
      "values\n"
      "  ( :id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto, :sequencia_lote,\n"
      "    :peso_limite_lote, :peso_produzido, :total_amostras, :situacao )");
  return s;
}

const QString& sqlAlteraPreEtiqueta() {
  static const QString s = QStringLiteral(
      "update tovra_pcp.pre_etiqueta\n"
      "   set peso_liquido           = :peso_liquido\n"
      "     , tara                   = :tara\n"
      "     , pecas                  = :pecas\n"
      "     , id_lote_separacao      = :id_lote_separacao\n"
      "     , data_criacao           = :data_criacao\n"
      "     , sequencia_etiqueta     = :sequencia_etiqueta\n"
      "     , amostra                = :amostra\n"
      "     , amostra_automatica     = :amostra_automatica\n"
      "     , user_separacao_amostra = :user_separacao_amostra\n"
      "     , data_separacao_amostra = :data_separacao_amostra\n"
      "     , ultima_etiqueta_lote   = :ultima_etiqueta_lote\n"
      "     , id_tabela_pcp          = :id_tabela_pcp\n"
      " where id_pre_etiqueta = :id_pre_etiqueta");
  return s;
}

// The lot numbers of one production date, across products and every session.
const QString& sqlTravaDataLote() {
  static const QString s = QStringLiteral("select pg_advisory_xact_lock(:chave_lote)");
  return s;
}

// The lot decisions of one product on one production date, across every session. The two-key
// form keeps these keys apart from the date's single key.
const QString& sqlTravaProdutoDataLote() {
  static const QString s =
      QStringLiteral("select pg_advisory_xact_lock(cast(:dia_lote as integer), cast(:produto_lote as integer))");
  return s;
}

double num(const db::Query& q, const char* coluna) { return q.field(QString::fromLatin1(coluna)).asFloat(); }

// Inside the caller's transaction, until it ends: the lock every lot decision of the product on
// the production date takes first.
void travaLoteProdutoData(db::Connection& conexao, double sequencialProduto, const DataHora& diaLote) {
  const QDate dia = diaLote.data();
  db::Query trava(conexao, sqlTravaProdutoDataLote());
  trava.setParam(QStringLiteral("dia_lote"), QVariant(dia.year() * 10000 + dia.month() * 100 + dia.day()));
  // Product numbers past the integer range share a key with another product: they would only
  // wait on each other, never decide at once.
  trava.setParam(QStringLiteral("produto_lote"), QVariant(qint32(quint32(qlonglong(sequencialProduto)))));
  trava.open();
}

// Inside the caller's transaction, until it ends: the lot numbers of the production date, taken
// by a box that opens a lot, after its product's lock.
void travaNumeracaoLoteData(db::Connection& conexao, const DataHora& diaLote) {
  const QDate dia = diaLote.data();
  db::Query trava(conexao, sqlTravaDataLote());
  trava.setParam(QStringLiteral("chave_lote"),
                 QVariant(qlonglong(490200000000LL + dia.year() * 10000LL + dia.month() * 100LL + dia.day())));
  trava.open();
}

}  // namespace

Lotes::Lotes(const AmbienteCaixa& ambiente)
    : a_(ambiente), Q_DestinoOP(ambiente.conexao), Q_LoteSeparacao(ambiente.conexao), Q_PreEtiquetaQtdAmostra(ambiente.conexao),
      Q_InsereLoteSeparacao(ambiente.conexao), Q_PreEtiqueta(ambiente.conexao), Q_AlteraPreEtiqueta(ambiente.conexao),
      Q_BuscaOPAtiva(ambiente.conexao) {}

void Lotes::separacaoLote(Caixa& c) {
  const QVariant ordem = c.ordem.idTabelaPcp;
  const double produto = c.ordem.FSequencialProduto.toDouble();
  const std::optional<DataHora>& data_producao = c.datas.data_producao;
  const DataHora diaLote = data_producao ? data_producao->soData() : c.ordem.diaProducaoCaixa;
  const double peso = c.Peso_Gravar;
  QString& vERRO = c.vERRO;

  // 1. Destination.
  usarSql(Q_DestinoOP, sqlDestinoOP());
  Q_DestinoOP.setParam(QStringLiteral("id_tabela_pcp"), ordem);
  Q_DestinoOP.setParam(QStringLiteral("sequencial_produto"), produto);
  Q_DestinoOP.open();
  if (Q_DestinoOP.eof() || num(Q_DestinoOP, "UTILIZA_SEPARACAO_LOTE") != 1) return;
  regras::DestinoLote d;
  d.tempoParadaLote = num(Q_DestinoOP, "TEMPO_PARADA_LOTE");
  d.quantidadeProduzir = num(Q_DestinoOP, "QUANTIDADE_PRODUZIR");
  const bool controlePorOP = num(Q_DestinoOP, "CONTROLE_LOTE_POR_OP") == 1;
  d.controlePorOP = controlePorOP;
  d.pesoLimiteNovoLote = controlePorOP ? d.quantidadeProduzir : num(Q_DestinoOP, "QTDE_MAXIMA_KG_LOTE");
  d.coletaPrimeira = num(Q_DestinoOP, "COLETA_PRIMEIRA_CAIXA_LOTE");
  d.coletaUltima = num(Q_DestinoOP, "COLETA_ULTIMA_CAIXA_LOTE");
  d.coletaAleatoria = num(Q_DestinoOP, "COLETA_ALEATORIA_CAIXA_LOTE");
  d.qtdeCaixaColeta = num(Q_DestinoOP, "QTDE_CAIXA_COLETA_LOTE");
  d.utilizaColeta = num(Q_DestinoOP, "UTILIZA_COLETA_LOTE");

  db::Transacao transacao(a_.conexao);
  travaLoteProdutoData(a_.conexao, produto, diaLote);
  const DataHora agora = module::DataHoraServidor(a_.conexao);

  // 2. Current lot, its samples, and its newest pre-label with the totals of the whole lot: the
  // lot is shared by every order and station of the product and date, so its weight, positions
  // and samples are counted over all of its pre-labels, never over one order's.
  usarSql(Q_LoteSeparacao, sqlLoteSeparacao());
  Q_LoteSeparacao.setParam(QStringLiteral("id_lote_separacao"), 0.0);
  Q_LoteSeparacao.setParam(QStringLiteral("data_lote"), QVariant::fromValue(diaLote));
  Q_LoteSeparacao.setParam(QStringLiteral("sequencial_produto"), produto);
  Q_LoteSeparacao.open();
  regras::LoteCorrente l;
  l.id = num(Q_LoteSeparacao, "ID_LOTE_SEPARACAO");
  l.pesoLimite = num(Q_LoteSeparacao, "PESO_LIMITE_LOTE");
  l.pesoProduzido = num(Q_LoteSeparacao, "PESO_PRODUZIDO");
  l.totalAmostras = num(Q_LoteSeparacao, "TOTAL_AMOSTRAS");

  usarSql(Q_PreEtiquetaQtdAmostra, sqlPreEtiquetaQtdAmostra());
  Q_PreEtiquetaQtdAmostra.setParam(QStringLiteral("id_lote_separacao"), l.id);
  Q_PreEtiquetaQtdAmostra.open();
  const double q = num(Q_PreEtiquetaQtdAmostra, "qtd_amostras");

  auto abrePreEtiqueta = [&](double idPreEtiqueta, double idLote) {
    usarSql(Q_PreEtiqueta, sqlPreEtiqueta());
    Q_PreEtiqueta.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), produto);
    Q_PreEtiqueta.setParam(QStringLiteral("ID_PRE_ETIQUETA"), idPreEtiqueta);
    Q_PreEtiqueta.setParam(QStringLiteral("ID_TABELA_PCP"), 0.0);
    Q_PreEtiqueta.setParam(QStringLiteral("ID_LOTE_SEPARACAO"), idLote);
    Q_PreEtiqueta.setParam(QStringLiteral("DATA_PRODUCAO"), QVariant::fromValue(diaLote));
    Q_PreEtiqueta.open();
  };
  regras::UltimaPreEtiqueta p;
  if (l.id != 0) {
    abrePreEtiqueta(0, l.id);
    p.existe = !Q_PreEtiqueta.eof();
    p.idTabelaPcp = num(Q_PreEtiqueta, "ID_TABELA_PCP");
    p.totalPesoLiquido = num(Q_PreEtiqueta, "TOTAL_PESO_LIQUIDO");
    p.ultimaSequencia = num(Q_PreEtiqueta, "ULTIMA_SEQUENCIA");
    p.totalAmostraAutomatica = num(Q_PreEtiqueta, "TOTAL_AMOSTRA_AUTOMATICA");
    p.media = num(Q_PreEtiqueta, "MEDIA_PESO_LIQUIDO");
    p.dataCriacao = Q_PreEtiqueta.field(QStringLiteral("DATA_CRIACAO")).asDataHora();
  }

  // This pre-label as it stands in a lot of the date (B); none when it never was in one. Its
  // weight already counts in its lot and its order when it is read again (a collected sample).
  const double idPreEtiqueta = c.FNumeroCaixa.toDouble();
  abrePreEtiqueta(idPreEtiqueta, 0.0);
  const bool temB = !Q_PreEtiqueta.eof();
  const double totalB = num(Q_PreEtiqueta, "TOTAL_PESO_LIQUIDO");
  const double loteB = num(Q_PreEtiqueta, "ID_LOTE_SEPARACAO");
  const double pesoB = num(Q_PreEtiqueta, "PESO_LIQUIDO");
  const double ordemB = num(Q_PreEtiqueta, "ID_TABELA_PCP");
  const QVariant amostraAutomaticaB = Q_PreEtiqueta.value(QStringLiteral("AMOSTRA_AUTOMATICA"));
  const QVariant dataSeparacaoB = Q_PreEtiqueta.value(QStringLiteral("DATA_SEPARACAO_AMOSTRA"));
  const QVariant userSeparacaoB = Q_PreEtiqueta.value(QStringLiteral("USER_SEPARACAO_AMOSTRA"));

  // 3. Order control: nothing is written for a box it stops.
  const double minhaOrdem = ordem.toDouble();
  if (controlePorOP) {
    // Under order control a lot holds one order's boxes; the weight of this order in it, without
    // this pre-label's own earlier weight.
    const double pesoOrdemNoLote =
        p.existe && p.idTabelaPcp == minhaOrdem ? p.totalPesoLiquido - (temB && loteB == l.id ? pesoB : 0) : 0;
    const double pesoProprioNaOrdem = temB && ordemB == minhaOrdem ? pesoB : 0;
    if (l.id != 0 && regras::emGramas(pesoOrdemNoLote + peso) > regras::emGramas(d.quantidadeProduzir))
      vERRO = erros::ERROR_0021;
    if (vERRO.isEmpty()) {
      usarSql(Q_BuscaOPAtiva, sqlBuscaOPAtiva());
      Q_BuscaOPAtiva.setParam(QStringLiteral("id_destino_abate"), Q_DestinoOP.value(QStringLiteral("ID_DESTINO_ABATE")));
      Q_BuscaOPAtiva.setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(c.vLinhaProducao)));
      Q_BuscaOPAtiva.setParam(QStringLiteral("sequencial_produto"), produto);
      Q_BuscaOPAtiva.setParam(QStringLiteral("data_producao"), QVariant::fromValue(diaLote));
      Q_BuscaOPAtiva.open();
      for (Q_BuscaOPAtiva.first(); !Q_BuscaOPAtiva.eof(); Q_BuscaOPAtiva.next()) {
        if (num(Q_BuscaOPAtiva, "ID_TABELA_PCP") == minhaOrdem &&
            regras::emGramas(num(Q_BuscaOPAtiva, "RESTANTE") + pesoProprioNaOrdem - peso) < 0) {
          vERRO = erros::ERROR_0021;
          break;
        }
      }
    }
    if (vERRO.isEmpty()) {
      for (Q_BuscaOPAtiva.first(); !Q_BuscaOPAtiva.eof(); Q_BuscaOPAtiva.next()) {
        const double restante = num(Q_BuscaOPAtiva, "RESTANTE");
        if (restante - p.media > 0 && num(Q_BuscaOPAtiva, "peso_liquido") > 0 &&
            num(Q_BuscaOPAtiva, "ID_TABELA_PCP") != minhaOrdem) {
          vERRO = mensagemFaltaPesarOP(Q_BuscaOPAtiva.field(QStringLiteral("ID_TABELA_PCP")).asString(), restante);
          break;
        }
      }
    }
    if (!vERRO.isEmpty()) return;  // rolled back: nothing was written
  }

  const auto pecas = regras::pecasLidas(c.FPecas);
  Q_AlteraPreEtiqueta.setSql(sqlAlteraPreEtiqueta());
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("peso_liquido"), db::pesoExato(peso));
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("tara"), db::pesoExato(c.tara.p_tara));
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("pecas"), QVariant(qlonglong(pecas.value_or(0))));
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("data_criacao"), QVariant::fromValue(agora));
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("id_tabela_pcp"), ordem);
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("id_pre_etiqueta"), idPreEtiqueta);

  if (temB) {
    // A pre-label read again (a collected sample) stays where it is: its lot already carries its
    // weight, so the lot takes only the difference, and its sample is not drawn a second time.
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("id_lote_separacao"), loteB);
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("sequencia_etiqueta"), Q_PreEtiqueta.value(QStringLiteral("SEQUENCIA_ETIQUETA")));
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("amostra"), Q_PreEtiqueta.value(QStringLiteral("AMOSTRA")));
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("amostra_automatica"), amostraAutomaticaB);
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("data_separacao_amostra"), dataSeparacaoB);
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("user_separacao_amostra"), userSeparacaoB);
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("ultima_etiqueta_lote"), Q_PreEtiqueta.value(QStringLiteral("ULTIMA_ETIQUETA_LOTE")));
    Q_LoteSeparacao.close();
    Q_LoteSeparacao.setParam(QStringLiteral("id_lote_separacao"), loteB);
    Q_LoteSeparacao.open();
    db::Query atualiza(a_.conexao, sqlAtualizaLote());
    atualiza.setParam(QStringLiteral("PESO_PRODUZIDO"), db::pesoExato(num(Q_LoteSeparacao, "PESO_PRODUZIDO") - pesoB + peso));
    atualiza.setParam(QStringLiteral("SITUACAO"), Q_LoteSeparacao.value(QStringLiteral("SITUACAO")));
    atualiza.setParam(QStringLiteral("ID_LOTE_SEPARACAO"), loteB);
    atualiza.execute();
    Q_AlteraPreEtiqueta.execute();
    transacao.commit();
    return;
  }

  // 4. Lot decision, and the sampling it leads to, before anything is written.
  regras::DecisaoLote decisao = regras::decideLote(d, l, q, p, peso, agora, minhaOrdem);
  const double amostrasNoLote = decisao.novoLote ? 0 : q;  // a new lot starts with no sample taken
  const regras::Amostra amostra = regras::decideAmostra(d, decisao, p.media);
  if (amostra == regras::Amostra::SemColeta) {
    vERRO = erros::ERROR_0018;  // rejected before any write
    return;
  }

  double idLote = l.id;
  if (!decisao.novoLote) {
    // 5. Joining.
    db::Query atualiza(a_.conexao, sqlAtualizaLote());
    atualiza.setParam(QStringLiteral("PESO_PRODUZIDO"), db::pesoExato(l.pesoProduzido + peso));
    atualiza.setParam(QStringLiteral("SITUACAO"), decisao.fecha ? QStringLiteral("F") : QStringLiteral("A"));
    atualiza.setParam(QStringLiteral("ID_LOTE_SEPARACAO"), l.id);
    atualiza.execute();
  } else {
    // 6. Opening a new lot.
    db::Query fecha(a_.conexao, sqlFechaLote());
    fecha.setParam(QStringLiteral("ID_LOTE_SEPARACAO"), l.id);
    fecha.execute();
    travaNumeracaoLoteData(a_.conexao, diaLote);
    db::Query maior(a_.conexao, sqlMaiorSequenciaLote());
    maior.setParam(QStringLiteral("data_lote"), QVariant::fromValue(diaLote));
    maior.open();
    const double sequenciaLote = maior.field(QStringLiteral("sequencia_lote")).asFloat() + 1;
    idLote = module::ProximoValorSequencia(a_.conexao, QStringLiteral("TOVRA_PCP.SQ_LOTE_SEPARACAO"));
    usarSql(Q_InsereLoteSeparacao, sqlInsereLoteSeparacao());
    Q_InsereLoteSeparacao.setParam(QStringLiteral("id_lote_separacao"), idLote);
    Q_InsereLoteSeparacao.setParam(QStringLiteral("codigo_empresa"), c.codigoEmpresaPreEtiqueta);
    Q_InsereLoteSeparacao.setParam(QStringLiteral("data_lote"), QVariant::fromValue(data_producao.value_or(diaLote)));
    Q_InsereLoteSeparacao.setParam(QStringLiteral("sequencial_produto"), produto);
    Q_InsereLoteSeparacao.setParam(QStringLiteral("sequencia_lote"), sequenciaLote);
    Q_InsereLoteSeparacao.setParam(QStringLiteral("peso_limite_lote"), db::pesoExato(decisao.lote.pesoLimite));
    Q_InsereLoteSeparacao.setParam(QStringLiteral("peso_produzido"), db::pesoExato(peso));
    Q_InsereLoteSeparacao.setParam(QStringLiteral("total_amostras"), decisao.lote.totalAmostras);
    Q_InsereLoteSeparacao.setParam(QStringLiteral("situacao"), QStringLiteral("A"));
    Q_InsereLoteSeparacao.execute();
    decisao.lote.id = idLote;
  }

  // 7. Pre-label, with its sample (8) and whether it is the lot's last label (9).
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("id_lote_separacao"), idLote);
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("sequencia_etiqueta"), decisao.sequencia);
  if (amostra == regras::Amostra::Sim) {
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("amostra"), QStringLiteral("S"));
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("amostra_automatica"), QVariant(qlonglong(1)));
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("data_separacao_amostra"), QVariant::fromValue(agora));
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("user_separacao_amostra"), module::UsuarioAtual(a_.conexao));
    vERRO = erros::ERROR_0020;
  } else {
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("amostra"), QStringLiteral("N"));
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("amostra_automatica"), amostraAutomaticaB);
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("data_separacao_amostra"), dataSeparacaoB);
    Q_AlteraPreEtiqueta.setParam(QStringLiteral("user_separacao_amostra"), userSeparacaoB);
  }
  const bool ultima = regras::ultimaEtiquetaLote(d, decisao, amostrasNoLote, p.media, totalB, peso);
  Q_AlteraPreEtiqueta.setParam(QStringLiteral("ultima_etiqueta_lote"), QVariant(qlonglong(ultima ? 1 : 0)));
  Q_AlteraPreEtiqueta.execute();
  transacao.commit();
}

}  // namespace pa::production

// A registered box whose label did not print, read again: it gets its own label (worker thread).
//
// The box is committed before its label is printed, so a printer that fails leaves a box whose
// pre-label reads as used and that has no label. What marks it is already in the log: its label
// failure rows carry its box id, and no reprint row of that box follows. Being rows, the mark is
// seen by every station and survives any restart, and the ERP's box record needs no new column.
#include "production/registration/etiqueta_pendente.h"

#include "core/formato.h"
#include "labels/etiqueta.h"
#include "peripherals/conveyor_messages.h"
#include "production/erros_producao.h"
#include "production/rules/leitura_caixa.h"
#include "production/rules/pre_etiqueta.h"
#include "production/registration/registro_producao.h"

namespace pa::production {

namespace {

const QString kEtiquetaReimpressa = QStringLiteral("Etiqueta Reimpressa");

// The pre-label's box that still owes its label. A fault row of a label failure starts with the
// same text, so a prefix is compared.
const QString& sqlCaixaSemEtiqueta() {
  static const QString s = QStringLiteral(
      "select pa.id_lote_entrada\n"
      "  from tovra_pcp.producao_automatica pa\n"
      " where pa.id_pre_etiqueta = :id_pre_etiqueta\n"
      "   and pa.id_lote_entrada is not null\n"
      "   and starts_with(pa.mensagem_erro, :sem_etiqueta)\n"
      "   and not exists (select 1 from tovra_pcp.producao_automatica r\n"
      "                    where r.id_pre_etiqueta = pa.id_pre_etiqueta\n"
      "                      and r.id_lote_entrada = pa.id_lote_entrada\n"
      "                      and r.mensagem_erro = :reimpressa)\n"
      " order by pa.id_producao_automatica\n"
      " limit 1");
  return s;
}

// What the box's label shows, from its record as it was registered.
const QString& sqlEtiquetaDaCaixa() {
  static const QString s = QStringLiteral(
      "select le.numero_caixa, le.data_producao, le.data_validade, le.peso, le.quantidade, le.tara_embalagem\n"
      "     , le.tara_caixa, le.id_idioma, le.id_tabela_pcp, le.id_item_tabela_pcp, le.id_linha_producao\n"
      "     , le.sequencial_produto, le.origem, p.codigo_produto, pl.numero_lote, i.data_abate data_abate_item\n"
      "     , case when coalesce(emb.utiliza_embalagem_plastica, 0) = 1 then coalesce(le.tara_caixa, 0) else 0 end tara_agregada\n"
      "     , coalesce(pr.informar_layout_reprocesso, 0) informar_layout_reprocesso\n"
      "  from tovra_pcp.lote_entrada le\n"
      "  join tovra_ven.produto p on p.sequencial_produto = le.sequencial_produto\n"
      "  left join tovra_ven.embalagem emb on emb.id_embalagem = p.id_embalagem\n"
      "  left join tovra_pcp.parametro_lote pl on pl.id_parametro_lote = le.id_parametro_lote\n"
      "  left join tovra_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = le.id_item_tabela_pcp\n"
      "  left join tovra_pcp.linha_producao lp on lp.id_linha_producao = le.id_linha_producao\n"
      "  left join tovra_pcp.parametros pr on pr.codigo_empresa = lp.codigo_empresa\n"
      " where le.id_lote_entrada = :id_lote_entrada");
  return s;
}

const QString& sqlTravaCaixa() {
  static const QString s = QStringLiteral("select pg_try_advisory_lock(:chave) obtida");
  return s;
}

const QString& sqlLiberaCaixa() {
  static const QString s = QStringLiteral("select pg_advisory_unlock(:chave)");
  return s;
}

// Held while one station reprints a box, across the label job's statements (which run on the
// module's session from the job's thread, so no transaction of this thread may stay open over
// them). Session-wide, so a lost session lets it go. Negative keys: the lot decisions lock
// positive ones.
class TravaCaixa {
public:
  TravaCaixa(db::Connection& conexao, double idLoteEntrada) : conexao_(conexao), chave_(-qlonglong(idLoteEntrada)) {
    db::Query q(conexao_, sqlTravaCaixa());
    q.setParam(QStringLiteral("chave"), QVariant(chave_));
    q.open();
    obtida_ = q.value(QStringLiteral("obtida")).toBool();
  }
  ~TravaCaixa() {
    if (!obtida_) return;
    try {
      db::Query q(conexao_, sqlLiberaCaixa());
      q.setParam(QStringLiteral("chave"), QVariant(chave_));
      q.open();
    } catch (...) {
      // The session is gone, and the lock with it.
    }
  }
  TravaCaixa(const TravaCaixa&) = delete;
  TravaCaixa& operator=(const TravaCaixa&) = delete;
  bool obtida() const { return obtida_; }

private:
  db::Connection& conexao_;
  qlonglong chave_;
  bool obtida_ = false;
};

QVariant dataOuNulo(const db::Field& f) { return f.isNull() ? QVariant() : QVariant::fromValue(f.asDataHora()); }

}  // namespace

std::optional<double> caixaSemEtiqueta(db::Connection& conexao, const QString& FNumeroCaixa) {
  db::Query q(conexao, sqlCaixaSemEtiqueta());
  q.setParam(QStringLiteral("id_pre_etiqueta"), peripherals::TextoParaNumero(FNumeroCaixa, 0));
  q.setParam(QStringLiteral("sem_etiqueta"), erros::ERROR_9992);
  q.setParam(QStringLiteral("reimpressa"), kEtiquetaReimpressa);
  q.open();
  if (q.eof()) return std::nullopt;
  return q.field(QStringLiteral("id_lote_entrada")).asFloat();
}

bool reimprimeEtiquetaPendente(Caixa& c, RegistroCaixa& registro, db::Query& Q_LinhaProducao) {
  db::Connection& conexao = Q_LinhaProducao.connection();
  const std::optional<double> caixa = caixaSemEtiqueta(conexao, c.FNumeroCaixa);
  if (!caixa) return false;
  TravaCaixa trava(conexao, *caixa);
  // Another station is printing it now, or has printed it since the look above: one label only.
  if (!trava.obtida() || caixaSemEtiqueta(conexao, c.FNumeroCaixa) != caixa) return false;

  db::Query le(conexao, sqlEtiquetaDaCaixa());
  le.setParam(QStringLiteral("id_lote_entrada"), *caixa);
  le.open();
  if (le.eof()) return false;
  const auto f = [&](const char* coluna) { return le.field(QString::fromLatin1(coluna)); };

  // The box's own line, order and date, for its label and for the rows of this reading.
  c.vIdLoteEntrada = *caixa;
  std::optional<DataHora>& data_producao = c.datas.data_producao;
  data_producao = f("data_producao").isNull() ? std::nullopt : std::optional<DataHora>(f("data_producao").asDataHora());
  c.ordem.numero_op = f("id_tabela_pcp").asString();
  if (!abreLinhaDaCaixa(c, Q_LinhaProducao, f("id_linha_producao").asInteger())) {
    c.vERRO = erros::ERROR_0014;
    return true;
  }
  c.ordem.Operacao = c.linha.field(QStringLiteral("tipo_processo")).asString();
  c.numeroCaixa = f("numero_caixa").asString();

  registro.ambiente().Monitoragem(QStringLiteral("Reimprimindo etiqueta da caixa ") + c.numeroCaixa);
  registro.imprimeEtiquetaCaixa(c, [&] {
    labels::TEtiqueta etq = registro.pedidoEtiquetaCaixa(c, 1);
    etq.dataProducao = data_producao.value_or(DataHora{});
    etq.dataImpressa = data_producao ? data_producao->soData() : DataHora{};
    etq.numeroLote = numeroDoTextoOpcional(f("numero_lote").asString().trimmed()).value_or(0.0);
    etq.pesoLiquido = f("peso").asFloat();
    etq.pesoBruto = etq.pesoLiquido + f("tara_agregada").asFloat();
    etq.idIdioma = f("id_idioma").value();
    etq.idLayoutImpressao = registro.layoutEtiqueta(c.ordem.Operacao, f("informar_layout_reprocesso").asFloat() == 1,
                                                    f("codigo_produto").value(), f("id_tabela_pcp").value());
    etq.taraEmbalagem = f("tara_embalagem").asFloat();
    etq.taraCaixa = f("tara_caixa").asFloat();
    etq.idLinhaProducao = double(c.vLinhaProducao);
    etq.dataValidade = dataOuNulo(f("data_validade"));
    if (c.ordem.Operacao != QLatin1String("RE") && f("origem").asString() != QLatin1String("T"))
      etq.dataAbate = dataOuNulo(f("data_abate_item"));
    etq.idTabelaPcp = f("id_tabela_pcp").value();
    etq.idItemTabelaPcp = f("id_item_tabela_pcp").value();
    etq.sequencialProduto = f("sequencial_produto").asFloat();
    etq.codigoProduto = f("codigo_produto").asString();
    etq.qtdPC = int(f("quantidade").asFloat());
    return etq;
  });
  // A reprint that failed again leaves the box as it was: the error path logs its 9992 row.
  if (!c.aceita()) return true;

  RegistroProducao r;
  r.idLinhaProducao = QVariant(qlonglong(c.vLinhaProducao));
  r.idPreEtiqueta = leitura::preEtiquetaParaRegistro(c.FRetorno());
  r.idLoteEntrada = c.vIdLoteEntrada;
  if (data_producao) r.dataProducao = QVariant::fromValue(*data_producao);
  r.stringPlc = c.FRetorno();
  r.mensagemErro = kEtiquetaReimpressa;
  if (!c.ordem.numero_op.isEmpty()) r.idTabelaPcp = c.ordem.numero_op;
  registro.log().inserir(r);
  c.etiquetaReimpressa = true;
  return true;
}

}  // namespace pa::production

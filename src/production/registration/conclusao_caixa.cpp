// The end-of-box record of the automated line (worker thread).
#include "production/registration/conclusao_caixa.h"

#include "db/database_error.h"
#include "peripherals/conveyor_messages.h"

namespace pa::production {

namespace {

// The label is recorded as owed from the start, so a box whose printing is cut short is still
// found by sqlPendencia.
const QString& sqlRegistra() {
  static const QString s = QStringLiteral(
      "insert into tovra_pcp.conclusao_caixa\n"
      "  ( id_lote_entrada, id_pre_etiqueta, id_linha_producao, nome_terminal, etiqueta_devida, resposta_devida )\n"
      "values\n"
      "  ( :id_lote_entrada, :id_pre_etiqueta, :id_linha_producao, :nome_terminal, 1, :resposta_devida )");
  return s;
}

// A box the ERP took away since owes nothing.
const QString& sqlPendencia() {
  // Either debt is enough to select the box. Should one pre-label have several owing boxes, the
  // lowest id_lote_entrada wins, which keeps the answer stable between the two lookups
  // completaCaixa makes.
  static const QString s = QStringLiteral(
      "select c.id_lote_entrada, c.etiqueta_devida, c.resposta_devida\n"
      "  from tovra_pcp.conclusao_caixa c\n"
      "  join tovra_pcp.lote_entrada le on le.id_lote_entrada = c.id_lote_entrada\n"
      " where c.id_pre_etiqueta = :id_pre_etiqueta\n"
      "   and (c.etiqueta_devida = 1 or c.resposta_devida = 1)\n"
      " order by c.id_lote_entrada\n"
      " limit 1");
  return s;
}

const QString& sqlEtiquetaImpressa() {
  static const QString s = QStringLiteral(
      "update tovra_pcp.conclusao_caixa\n"
      "   set etiqueta_devida = 0, copias_impressas = :copias, data_etiqueta = localtimestamp\n"
      " where id_lote_entrada = :id_lote_entrada");
  return s;
}

const QString& sqlRespostaEnviada() {
  static const QString s = QStringLiteral(
      "update tovra_pcp.conclusao_caixa\n"
      "   set resposta_devida = 0, data_resposta = localtimestamp\n"
      " where id_lote_entrada = :id_lote_entrada");
  return s;
}

}  // namespace

ConclusaoCaixa::ConclusaoCaixa(const AmbienteCaixa& ambiente)
    : a_(ambiente),
      registra_(ambiente.conexao, sqlRegistra()),
      pendencia_(ambiente.conexao, sqlPendencia()),
      etiqueta_(ambiente.conexao, sqlEtiquetaImpressa()),
      resposta_(ambiente.conexao, sqlRespostaEnviada()) {}

// Catches nothing, unlike quitar: a failed insert reaches the caller, so a box is not taken as
// registered without its end-of-box record.
void ConclusaoCaixa::registrar(const Caixa& c, double idLoteEntrada) {
  registra_.setParam(QStringLiteral("id_lote_entrada"), idLoteEntrada);
  registra_.setParam(QStringLiteral("id_pre_etiqueta"), peripherals::TextoParaNumero(c.FNumeroCaixa, 0));
  registra_.setParam(QStringLiteral("id_linha_producao"), QVariant(qlonglong(c.vLinhaProducao)));
  registra_.setParam(QStringLiteral("nome_terminal"), a_.contexto.nomeEstacao);
  // A source that takes no answers (a PLC, a reader) has nothing to be told.
  registra_.setParam(QStringLiteral("resposta_devida"), c.fonte.respondeCaixa ? 1 : 0);
  registra_.execute();
}

// Empty when the pre-label owes nothing. completaCaixa calls it once to learn which box to lock
// and again under the lock, so it must read the table anew each time.
std::optional<Pendencia> ConclusaoCaixa::pendencia(const QString& FNumeroCaixa) {
  pendencia_.setParam(QStringLiteral("id_pre_etiqueta"), peripherals::TextoParaNumero(FNumeroCaixa, 0));
  pendencia_.open();
  std::optional<Pendencia> p;
  if (!pendencia_.eof())
    p = Pendencia{pendencia_.field(QStringLiteral("id_lote_entrada")).asFloat(),
                  pendencia_.field(QStringLiteral("etiqueta_devida")).asInteger() == 1,
                  pendencia_.field(QStringLiteral("resposta_devida")).asInteger() == 1};
  // The row is copied into p before closing, and the query is left ready for the next call.
  pendencia_.close();
  return p;
}

void ConclusaoCaixa::etiquetaImpressa(double idLoteEntrada, int copias) {
  quitar(etiqueta_, sqlEtiquetaImpressa(), idLoteEntrada, copias);
}

// The empty braces make an invalid QVariant, which tells quitar to leave out the copias parameter
// that this statement does not have.
void ConclusaoCaixa::respostaEnviada(double idLoteEntrada) { quitar(resposta_, sqlRespostaEnviada(), idLoteEntrada, {}); }

// Clears one debt without letting a standard exception out, as the label or answer it records has
// already happened. The statement text comes along with the query because a deferred run has to
// build a new query from it.
void ConclusaoCaixa::quitar(db::Query& q, const QString& sql, double idLoteEntrada, const QVariant& copias) {
  try {
    q.setParam(QStringLiteral("id_lote_entrada"), idLoteEntrada);
    if (copias.isValid()) q.setParam(QStringLiteral("copias"), copias);
    q.execute();
  } catch (const db::SessaoPerdida& e) {
    a_.Monitoragem(QStringLiteral("Conclusão da caixa aguarda a sessão com o banco de dados: ") + QString::fromUtf8(e.what()));
    // Everything is captured by value, since the function runs after this call has returned and
    // its references may be gone. It uses the connection handed to it, not the query that failed.
    a_.conexao.adiarAteRestabelecer([sql, idLoteEntrada, copias](db::Connection& conexao) {
      db::Query de(conexao, sql);
      de.setParam(QStringLiteral("id_lote_entrada"), idLoteEntrada);
      if (copias.isValid()) de.setParam(QStringLiteral("copias"), copias);
      de.execute();
    });
  } catch (const std::exception& e) {
    // Other failures are logged and not tried again here. If the update did not take effect the
    // debt stays in the row, and a later reading of the same pre-label finds it through pendencia.
    a_.Monitoragem(QStringLiteral("Conclusão da caixa não gravada: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace pa::production

/*
 * Computes the totals of one day and line from the database and keeps them current without
 * rereading the day. iniciar() runs one union query and folds its tagged rows into a starting
 * state for the summary; acrescentar() then adds just the MainTable rows above a given id. Both
 * end in completarItem(), which looks up the order item when the summary marks it pending. Rows
 * are accepted only after an iniciar() that succeeded, and esquecer() goes back to waiting for
 * one.
 */
#include "ui/window/acompanhamento_turno.h"

#include "db/database_error.h"
#include "db/query.h"

#include <vector>

namespace pa::production::window {

namespace {

// The view's rows as MainTable selects them (a row whose pre-label or product is missing is not
// shown, so it is not counted either), up to the grid's newest row, gathered in one pass: the
// registered boxes and their net weight, the refusals by code, the registered boxes of the last
// ten minutes up to the newest row, and the order item and box record of the newest registered
// box. The day is a range on data_criacao and the line folds to the (line, day) index as in
// MainTable.
const QString& sqlInicioTurno() {
  static const QString s = QStringLiteral(
      "with dia as (\n"
      "  select /*PRG# 4902*/ pa.id_producao_automatica\n"
      "       , pa.data_criacao\n"
      "       , btrim(pa.mensagem_erro) mensagem\n"
      "       , coalesce(le.peso, pe.peso_liquido) peso_liquido\n"
      "       , le.id_item_tabela_pcp\n"
      "       , pa.id_lote_entrada\n"
      "    from tovra_pcp.producao_automatica pa\n"
      "    left join tovra_pcp.pre_etiqueta pe on pe.id_pre_etiqueta = pa.id_pre_etiqueta\n"
      "    left join tovra_ven.produto pr on pr.sequencial_produto = pe.sequencial_produto\n"
      "    left join tovra_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada\n"
      "   where pa.data_criacao >= :data_criacao\n"
      "     and pa.data_criacao < :data_criacao + interval '1 day'\n"
      "     and coalesce(pa.id_linha_producao,0) = case :id_linha_producao when 0 then coalesce(pa.id_linha_producao,0) else :id_linha_producao end\n"
      "     and pa.origem_automatica = 1\n"
      "     and pa.id_producao_automatica <= :ultimo\n"
      "     and (pa.id_pre_etiqueta is null or pr.sequencial_produto is not null)\n"
      ")\n"
      ", fim as (select date_trunc('minute', max(data_criacao)) minuto from dia)\n"
      "select 'R' tipo, null codigo, count(*) quantidade, coalesce(sum(peso_liquido), 0) peso\n"
      "     , null::timestamp minuto, null::numeric id_item_tabela_pcp, null::numeric id_lote_entrada\n"
      "  from dia\n"
      " where mensagem = :registrada\n"
      "union all\n"
      "select 'E', left(mensagem, 10), count(*), null, null, null, null\n"
      "  from dia\n"
      " where mensagem like 'ERROR\\_%'\n"
      " group by left(mensagem, 10)\n"
      "union all\n"
      "select 'M', null, count(*), null, date_trunc('minute', d.data_criacao), null, null\n"
      "  from dia d, fim\n"
      " where d.mensagem = :registrada\n"
      "   and d.data_criacao >= fim.minuto - interval '9 minutes'\n"
      " group by date_trunc('minute', d.data_criacao)\n"
      "union all\n"
      "select 'F', null, null, null, fim.minuto, null, null\n"
      "  from fim\n"
      "union all\n"
      "select 'I', null, null, null, null, x.id_item_tabela_pcp, x.id_lote_entrada\n"
      "  from (select d.id_item_tabela_pcp, d.id_lote_entrada\n"
      "          from dia d\n"
      "         where d.mensagem = :registrada\n"
      "           and d.id_item_tabela_pcp is not null\n"
      "         order by d.id_producao_automatica desc\n"
      "         limit 1) x");
  return s;
}

// An order item's planned quantity and what was produced for it up to a box record, counted as
// VerificaQuantidadeProduzida counts it (boxes for an item in units, else kg), on the box records'
// item index.
const QString& sqlItemTurno() {
  // The unit decides what is summed: three boxes of 20 kg give 3 for an item in 'U' and 60 for
  // another. The bound on id_lote_entrada leaves out boxes recorded after the one completarItem()
  // asks about.
  static const QString s = QStringLiteral(
      "select /*PRG# 4902*/ coalesce(i.quantidade_produzir, 0) quantidade_produzir\n"
      "     , i.tipo_unidade_medida\n"
      "     , (select case i.tipo_unidade_medida when 'U' then count(*) else coalesce(sum(le.peso), 0) end\n"
      "          from tovra_pcp.lote_entrada le\n"
      "         where le.id_item_tabela_pcp = i.id_item_tabela_pcp\n"
      "           and le.producao = 1\n"
      "           and le.id_lote_entrada <= :id_lote_entrada) produzido\n"
      "  from tovra_pcp.item_tabela_pcp i\n"
      " where i.id_item_tabela_pcp = :id_item_tabela_pcp");
  return s;
}

// Serves both as the aggregate's parameter and in acrescentar()'s comparison, so the two ways of
// counting recognise a registered box by the same text.
QString registrada() { return QString::fromLatin1(kMensagemCaixaRegistrada); }

}  // namespace

// Days become minutes and the division drops seconds: 10:25:40 is 37,540,000 ms, hence minute 625
// of its day. The number keeps rising across midnight, so subtracting two of them gives minutes
// even between different days.
qint64 minutoDe(const QVariant& dataHora) {
  const DataHora d = db::Field(dataHora).asDataHora();
  return d.data().toJulianDay() * 1440 + d.milissegundosDoDia() / 60000;
}

AcompanhamentoTurno::AcompanhamentoTurno(db::Connection& conexao)
    : inicio_(std::make_unique<db::Query>(conexao, sqlInicioTurno())),
      item_(std::make_unique<db::Query>(conexao, sqlItemTurno())) {}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
AcompanhamentoTurno::~AcompanhamentoTurno() = default;

// Both flags drop before the read, so a failure leaves the figures not started. Only a lost
// session sets pendente_ again, and the exception reaches the caller in either case.
void AcompanhamentoTurno::iniciar(const QDate& dia, qint64 linha, qint64 ultimo) {
  iniciado_ = false;
  pendente_ = false;
  try {
    ler(dia, linha, ultimo);
  } catch (const db::SessaoPerdida&) {
    pendente_ = true;
    throw;
  }
  iniciado_ = true;
}

void AcompanhamentoTurno::ler(const QDate& dia, qint64 linha, qint64 ultimo) {
  // Set before the rows are read, because the 'I' branch below and every later acrescentar()
  // depend on it.
  comItem_ = linha != 0;
  inicio_->close();
  inicio_->setParam(QStringLiteral("data_criacao"), dia);
  inicio_->setParam(QStringLiteral("id_linha_producao"), QVariant(linha));
  inicio_->setParam(QStringLiteral("ultimo"), QVariant(ultimo));
  inicio_->setParam(QStringLiteral("registrada"), registrada());
  inicio_->open();
  ResumoTurno::Inicio inicio;
  for (; !inicio_->eof(); inicio_->next()) {
    const QString tipo = inicio_->field(QStringLiteral("tipo")).asString();
    if (tipo == QLatin1String("R")) {
      inicio.registradas = inicio_->field(QStringLiteral("quantidade")).asInteger();
      inicio.pesoLiquido = inicio_->field(QStringLiteral("peso")).asFloat();
    } else if (tipo == QLatin1String("E")) {
      inicio.recusas[inicio_->field(QStringLiteral("codigo")).asString()] =
          inicio_->field(QStringLiteral("quantidade")).asInteger();
    } else if (tipo == QLatin1String("M")) {
      inicio.porMinuto.emplace_back(minutoDe(inicio_->value(QStringLiteral("minuto"))),
                                    inicio_->field(QStringLiteral("quantidade")).asInteger());
    } else if (tipo == QLatin1String("F")) {
      // This row comes even for a day without rows, since max() over nothing yields null;
      // ultimoMinuto then keeps its default.
      if (!inicio_->field(QStringLiteral("minuto")).isNull())
        inicio.ultimoMinuto = minutoDe(inicio_->value(QStringLiteral("minuto")));
    } else if (tipo == QLatin1String("I") && comItem_) {
      ProgressoItem item;
      item.item = inicio_->field(QStringLiteral("id_item_tabela_pcp")).asInteger();
      item.ultimaCaixa = inicio_->field(QStringLiteral("id_lote_entrada")).asInteger();
      // The aggregate brings only the item's ids. The mark makes completarItem() fetch the
      // quantities once the summary holds the item.
      item.pendente = true;
      inicio.item = item;
    }
  }
  inicio_->close();
  resumo_.iniciar(inicio);
  completarItem();
}

void AcompanhamentoTurno::acrescentar(db::Query& mainTable, qint64 acimaDe) {
  if (!iniciado_ || !mainTable.isOpen()) return;
  std::vector<LinhaTurno> novas;
  for (mainTable.first(); !mainTable.eof(); mainTable.next()) {
    // Newest first, as the grid reads them.
    if (mainTable.field(QStringLiteral("id_producao_automatica")).asInteger() <= acimaDe) break;
    const QString mensagem = mainTable.field(QStringLiteral("mensagem")).asString();
    LinhaTurno l;
    l.codigo = codigoDoResultado(mensagem);
    l.registrada = mensagem.trimmed() == registrada();
    l.minuto = minutoDe(mainTable.value(QStringLiteral("data_criacao")));
    // Only a registered box contributes weight, item and box record; a refusal keeps the defaults
    // and counts by its code.
    if (l.registrada) {
      l.pesoLiquido = mainTable.field(QStringLiteral("peso_liquido")).asFloat();
      if (comItem_) l.item = mainTable.field(QStringLiteral("id_item_tabela_pcp")).asInteger();
      l.caixa = mainTable.field(QStringLiteral("id_lote_entrada")).asInteger();
    }
    novas.push_back(std::move(l));
  }
  // The query belongs to the caller, so its cursor goes back to the first row after the scan.
  mainTable.first();
  // Read newest first but applied oldest first, so that the latest box is the last one the summary
  // sees: with acimaDe 9, rows 12, 11, 10 go in as 10, 11, 12.
  for (auto it = novas.rbegin(); it != novas.rend(); ++it) resumo_.acrescentar(*it);
  completarItem();
}

void AcompanhamentoTurno::esquecer() {
  iniciado_ = false;
  pendente_ = true;
  resumo_ = ResumoTurno();
}

void AcompanhamentoTurno::completarItem() {
  const auto& item = resumo_.item();
  // Without a pending item no query runs, which keeps the call at the end of each refresh cheap.
  if (!item || !item->pendente) return;
  item_->close();
  item_->setParam(QStringLiteral("id_item_tabela_pcp"), QVariant(item->item));
  item_->setParam(QStringLiteral("id_lote_entrada"), QVariant(item->ultimaCaixa));
  item_->open();
  // An item with no row is still defined, as zero planned and zero produced, in units.
  if (item_->eof()) resumo_.definirItem(0, 0, true);
  else
    resumo_.definirItem(item_->field(QStringLiteral("quantidade_produzir")).asFloat(),
                        item_->field(QStringLiteral("produzido")).asFloat(),
                        item_->field(QStringLiteral("tipo_unidade_medida")).asString() == QLatin1String("U"));
  item_->close();
}

}  // namespace pa::production::window

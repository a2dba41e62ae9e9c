/*
 * Holds the newest production rows in memory and serves them to the grid as a table model.
 * carregar() replaces the whole set, while acrescentar() puts the rows above ultimo_ on top and
 * has aparar() cut the tail. Both need a query that returns ids in descending order, and
 * linhaDoId() relies on the same order. Cell texts are formatted once, in daLinhaAtual(), so rows
 * already read keep the language they were read in.
 */
#include "ui/window/grade_producao.h"

#include "db/query.h"
#include "production/erros_producao.h"
#include "ui/dialogs/desfecho_tela.h"
#include "ui/window/cores.h"
#include "ui/window/formato_tela.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>

namespace pa::production::window {

// The order here is the order of the columns and of each row's textos. Mensagem must stay last:
// daLinhaAtual() overwrites the last text with the translated outcome, and data() gives the hover
// to the last column.
const std::vector<ColunaGrade>& colunasGrade() {
  static const std::vector<ColunaGrade> colunas = {
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Registro")), QStringLiteral("data_criacao"), 70, false, false},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Serial")), QStringLiteral("id_pre_etiqueta"), 55, false, false},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Produto")), QStringLiteral("codigo_produto"), 61, false, false},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Descrição")), QStringLiteral("descproduto"), 203, false, false},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Peso Bruto")), QStringLiteral("peso"), 79, true, true},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Tara")), QStringLiteral("tara"), 56, true, true},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Peso Liquido")), QStringLiteral("peso_liquido"), 79, true, true},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Qtd")), QStringLiteral("qtd_pecas"), 49, true, false, true},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "OP")), QStringLiteral("op"), 73, true, false},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Número")), QStringLiteral("numero_caixa"), 80, false, false},
      {QString::fromUtf8(QT_TRANSLATE_NOOP("GradeProducao", "Mensagem")), QStringLiteral("mensagem"), 280, false, false},
  };
  return colunas;
}

std::optional<QColor> corDaMensagem(const QString& mensagem) {
  const QString texto = mensagem.trimmed();
  if (!texto.contains(QLatin1String("ERROR"))) return std::nullopt;
  // The code is compared as a 16-bit value, as the grid always did.
  const auto codigo = static_cast<quint16>(codigoDaMensagem(texto));
  // Codes 1 to 9999 get a colour, with 5 set apart from the rest; 0 and values above 9999 get
  // none. The cut to 16 bits comes first, so 65541 would count as 5.
  if (codigo == 5) return cores::caixaUtilizada();
  if ((codigo >= 1 && codigo <= 4) || (codigo >= 6 && codigo <= 9999)) return cores::errosGerais();
  return std::nullopt;
}

GradeProducaoModel::GradeProducaoModel(QObject* parent) : QAbstractTableModel(parent) {}

GradeProducaoModel::LinhaGrade GradeProducaoModel::daLinhaAtual(const db::Query& mainTable) {
  LinhaGrade l;
  l.id = mainTable.field(QStringLiteral("id_producao_automatica")).asInteger();
  const auto& colunas = colunasGrade();
  l.textos.reserve(colunas.size());
  for (const ColunaGrade& c : colunas) {
    const db::Field f = mainTable.field(c.campo);
    // A null still adds an empty text, which keeps textos in step with the columns and avoids
    // showing a zero that was never stored.
    if (f.isNull()) l.textos.emplace_back();
    else if (c.peso) l.textos.push_back(pesoNaTela(f.asFloat()));
    else if (c.contagem) l.textos.push_back(inteiroNaTela(f.asInteger()));
    else if (c.campo == QLatin1String("data_criacao")) l.textos.push_back(dataHoraNaTela(f.asDataHora().qDateTime()));
    else l.textos.push_back(f.asString());
  }
  const db::Field m = mainTable.field(QStringLiteral("mensagem"));
  if (!m.isNull()) {
    // The row keeps its stored text: its colour and the hover read that, the cell the operator's
    // language.
    l.mensagem = m.asString();
    l.cor = corDaMensagem(l.mensagem);
    l.textos.back() = dialogs::desfechoNaTela(l.mensagem);
  }
  return l;
}

void GradeProducaoModel::carregar(db::Query& mainTable, qint64 ultimo) {
  beginResetModel();
  linhas_.clear();
  ultimo_ = ultimo;
  if (mainTable.isOpen()) {
    for (mainTable.first(); !mainTable.eof() && static_cast<int>(linhas_.size()) < kMaxLinhas; mainTable.next())
      linhas_.push_back(daLinhaAtual(mainTable));
    mainTable.first();
  }
  // The caller's id is a floor: with ultimo 500 and a newest row 520, ultimo_ becomes 520; with no
  // rows it stays 500, and acrescentar() starts from there.
  if (!linhas_.empty()) ultimo_ = std::max(ultimo_, linhas_.front().id);
  endResetModel();
}

void GradeProducaoModel::acrescentar(db::Query& mainTable) {
  if (!mainTable.isOpen()) return;
  std::vector<LinhaGrade> novas;
  for (mainTable.first(); !mainTable.eof() && static_cast<int>(novas.size()) < kMaxLinhas; mainTable.next()) {
    // Rows come newest first; one at or below what is shown is already there.
    if (mainTable.field(QStringLiteral("id_producao_automatica")).asInteger() <= ultimo_) break;
    novas.push_back(daLinhaAtual(mainTable));
  }
  mainTable.first();
  // With nothing new the range below would be 0 to -1, which beginInsertRows() does not accept.
  if (novas.empty()) return;

  ultimo_ = novas.front().id;
  const int n = static_cast<int>(novas.size());
  // Both ends are inclusive, so three new rows are announced as 0 to 2 and the old ones move down.
  // The vector may change only between the begin and end calls, or the view's indexes go stale.
  beginInsertRows({}, 0, n - 1);
  linhas_.insert(linhas_.begin(), std::make_move_iterator(novas.begin()), std::make_move_iterator(novas.end()));
  endInsertRows();
  // Trimmed after the insertion has ended, because the removal is a separate change with its own
  // begin and end calls.
  aparar();
}

void GradeProducaoModel::aparar() {
  const int total = static_cast<int>(linhas_.size());
  if (total <= kMaxLinhas) return;
  // Drops the oldest rows, which sit at the end: three over the limit removes positions kMaxLinhas
  // to kMaxLinhas + 2.
  beginRemoveRows({}, kMaxLinhas, total - 1);
  linhas_.erase(linhas_.begin() + kMaxLinhas, linhas_.end());
  endRemoveRows();
}

void GradeProducaoModel::limpar() {
  beginResetModel();
  linhas_.clear();
  // Back at zero, the next acrescentar() accepts any row with a positive id.
  ultimo_ = 0;
  endResetModel();
}

qint64 GradeProducaoModel::idDaLinha(int linha) const {
  // An out-of-range row gives 0, so callers can pass the -1 of linhaDoId() without checking it.
  if (linha < 0 || linha >= rowCount()) return 0;
  return linhas_[static_cast<std::size_t>(linha)].id;
}

int GradeProducaoModel::linhaDoId(qint64 id) const {
  // Newest first: a binary search on descending ids.
  auto it = std::lower_bound(linhas_.begin(), linhas_.end(), id,
                             [](const LinhaGrade& l, qint64 v) { return l.id > v; });
  // The search stops at the first id not above the one sought, which may be a different one: in
  // 30, 20, 10, seeking 20 gives row 1, while seeking 15 stops at 10 and gives -1.
  if (it == linhas_.end() || it->id != id) return -1;
  return static_cast<int>(it - linhas_.begin());
}

int GradeProducaoModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int GradeProducaoModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(colunasGrade().size());
}

QString GradeProducaoModel::texto(int linha, int coluna) const {
  // at() throws on a bad position; data() checks the index before calling, and other callers must
  // do likewise.
  return linhas_.at(static_cast<std::size_t>(linha)).textos.at(static_cast<std::size_t>(coluna));
}

QVariant GradeProducaoModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return texto(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return colunasGrade().at(static_cast<std::size_t>(index.column())).numerica
                 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole: {
      const LinhaGrade& l = linhas_[static_cast<std::size_t>(index.row())];
      const bool mensagem = index.column() == columnCount() - 1;
      // The hover shows the stored text only where the cell displays something different from it.
      return mensagem && l.mensagem != l.textos.back() ? QVariant(l.mensagem) : QVariant();
    }
    case Qt::BackgroundRole: {
      // Every cell of the row takes the row's colour.
      const auto& cor = linhas_[static_cast<std::size_t>(index.row())].cor;
      return cor ? QVariant(*cor) : QVariant();
    }
    default:
      return {};
  }
}

QVariant GradeProducaoModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const ColunaGrade& c = colunasGrade().at(static_cast<std::size_t>(section));
  // The titles are the design's Portuguese, shown in the interface language.
  if (role == Qt::DisplayRole) return QCoreApplication::translate("GradeProducao", c.titulo.toUtf8().constData());
  if (role == Qt::TextAlignmentRole)
    return c.numerica ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags GradeProducaoModel::flags(const QModelIndex& index) const {
  // Shown, never edited or selected.
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace pa::production::window

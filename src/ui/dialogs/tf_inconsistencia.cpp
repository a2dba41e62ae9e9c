/*
 * Lists recorded accounting inconsistencies in a grid and prints the same rows as a paginated
 * report. The dialog's query supplies text rows to a model, and the print button copies that model
 * into a report object, so paper and grid show the same data without a second read. The report
 * must be generated before it is drawn, because its company, period and print time are filled in
 * then. Pages are laid out in points, and the page count and the row range of each page derive
 * from one rows-per-page figure.
 */
#include "ui/dialogs/tf_inconsistencia.h"

#include "core/formato.h"
#include "db/query.h"
#include "module/data_module.h"
#include "module/rotinas.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace pa::dialogs {
namespace {

// DESCRICAO is an alias created here from the first 250 characters of descricao_erro; kCampos
// reads that alias, so renaming it in the SQL breaks the last grid column.
const QString& sqlInconsistencia() {
  static const QString s = QStringLiteral(
      "select i.*, substr(i.descricao_erro, 1, 250) descricao\n"
      "  from tovra_fis.inconsistencia_contabilizacao i\n"
      " order by i.data, i.especie");
  return s;
}

// Position ties this list to colunasInconsistencia() and kLarguras: the field at index 2, the
// caption at index 2 and the 80-point width at index 2 are one column. Change all three together,
// along with the limit of 6 in desenharPagina.
const QStringList kCampos{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"),      QStringLiteral("CHAVE"),
                          QStringLiteral("ESPECIE"),        QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRICAO")};

// Widths of the report's columns, in points, across 599 points of printable letter width.
const double kLarguras[] = {50, 60, 80, 60, 80, 269};

}  // namespace

QStringList colunasInconsistencia() {
  // Read at each use: the captions follow the language the host chose after the library started.
  return {TF_ProcessarContabilizacaoInconsistencia::tr("Empresa"), TF_ProcessarContabilizacaoInconsistencia::tr("Data"),
          TF_ProcessarContabilizacaoInconsistencia::tr("Chave"), TF_ProcessarContabilizacaoInconsistencia::tr("Espécie"),
          TF_ProcessarContabilizacaoInconsistencia::tr("Documento"), TF_ProcessarContabilizacaoInconsistencia::tr("Descrição")};
}

// Builds the widgets and binds the query to the data module's connection without opening it; the
// grid stays empty until abrir() runs.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : QDialog(parent), Q_Inconsistencia(std::make_unique<db::Query>(module::dataModule().Database1, sqlInconsistencia())) {
  setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
  setWindowTitle(tr("Inconsistências Contábeis"));
  resize(800, 420);
  auto* layout = new QVBoxLayout(this);
  cxGrid1 = new QTableView(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  // Standard items are editable by default, so the view has to refuse editing.
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  modelo_ = new QStandardItemModel(0, kCampos.size(), this);
  modelo_->setHorizontalHeaderLabels(colunasInconsistencia());
  cxGrid1->setModel(modelo_);
  layout->addWidget(cxGrid1);
  auto* rodape = new QHBoxLayout;
  lbTotal = new QLabel(this);
  lbTotal->setObjectName(QStringLiteral("lbTotal"));
  rodape->addWidget(lbTotal);
  rodape->addStretch();
  btnImprime = new QPushButton(tr("&Imprime"), this);
  btnImprime->setObjectName(QStringLiteral("btnImprime"));
  rodape->addWidget(btnImprime);
  layout->addLayout(rodape);
  connect(btnImprime, &QPushButton::clicked, this, [this] { btnImprimeClick(); });
}

// Defined here, where db::Query is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::abrir() {
  Q_Inconsistencia->open();
  // Clears the rows of an earlier call, which would otherwise be listed and counted twice; the
  // headers stay.
  modelo_->removeRows(0, modelo_->rowCount());
  for (Q_Inconsistencia->first(); !Q_Inconsistencia->eof(); Q_Inconsistencia->next()) {
    QList<QStandardItem*> linha;
    for (const QString& campo : kCampos) linha << new QStandardItem(Q_Inconsistencia->field(campo).asString());
    modelo_->appendRow(linha);
  }
  if (!Q_Inconsistencia->isEmpty()) Q_Inconsistencia->first();
  lbTotal->setText(tr("Total: %1").arg(modelo_->rowCount()));
}

// Copies the text of every cell, relying on abrir() having put an item in each column of each row,
// since item() returns null for an empty cell.
void TF_ProcessarContabilizacaoInconsistencia::btnImprimeClick() {
  std::vector<QStringList> linhas;
  for (int r = 0; r < modelo_->rowCount(); ++r) {
    QStringList l;
    for (int c = 0; c < modelo_->columnCount(); ++c) l << modelo_->item(r, c)->text();
    linhas.push_back(l);
  }
  RelatorioInconsistencias relatorio(std::move(linhas));
  relatorio.gerar();
  QPrinter impressora(QPrinter::HighResolution);
  QPrintDialog dialogo(&impressora, this);
  if (dialogo.exec() == QDialog::Accepted) imprimir(relatorio, impressora);
}

RelatorioInconsistencias::RelatorioInconsistencias(std::vector<QStringList> linhas) : linhas_(std::move(linhas)) {}

QString RelatorioInconsistencias::titulo() const { return tr("Relação Inconsistências Contabilização"); }

// Fixes the header and footer texts once, so that all pages agree. A null current company is
// looked up as 0. Both ends of the period are the server's current date, while the print time
// comes from this computer's clock.
void RelatorioInconsistencias::gerar() {
  const QVariant empresa = module::EmpresaAtual();
  empresa_ = module::NomeEmpresa(empresa.isNull() ? 0 : empresa.toDouble()).toUpper();
  const QString hoje = dataParaTexto(module::DataHoraServidor());
  periodo_ = tr("%1 a %2").arg(hoje, hoje);
  impressao_ = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

namespace {
constexpr double kMargem = 18;     // 6.35 mm
constexpr double kTopoLinhas = 110;
constexpr double kAlturaLinha = 14;
// Together with the margin this keeps 58 points free at the bottom: rows end at height − 58 or
// higher, the total's baseline at height − 46 or higher, and the footer rule lies at height − 42.
constexpr double kRodape = 40;
}  // namespace

// Whole rows that fit between the captions and the footer. For a page 792 points high: (792 − 18 −
// 40 − 110) / 14 = 44.57, cut to 44. The minimum of 1 keeps paginas() from dividing by zero.
int RelatorioInconsistencias::linhasPorPagina() const {
  const double altura = layoutPagina().fullRect(QPageLayout::Point).height();
  return std::max(1, static_cast<int>((altura - kMargem - kRodape - kTopoLinhas) / kAlturaLinha));
}

// Rounds up: with 44 rows a page, 45 rows give (45 + 43) / 44 = 2. No rows still give one page,
// which carries the headings and a total of 0.
int RelatorioInconsistencias::paginas() const {
  const int n = static_cast<int>(linhas_.size());
  return std::max(1, (n + linhasPorPagina() - 1) / linhasPorPagina());
}

// Draws in points from the paper's top left corner, so the caller must scale the painter to its
// device. Pages count from 1.
void RelatorioInconsistencias::desenharPagina(QPainter& p, int pagina) const {
  const QRectF papel = layoutPagina().fullRect(QPageLayout::Point);
  const double esquerda = kMargem, direita = papel.width() - kMargem;
  p.setPen(Qt::black);
  p.setFont(fontePagina(QStringLiteral("Arial"), 14, true));
  p.drawText(QRectF(esquerda, kMargem, direita - esquerda, 24), Qt::AlignCenter, titulo());
  p.setFont(fontePagina(QStringLiteral("Arial"), 9));
  p.drawText(QPointF(esquerda, 60), tr("Empresa: ") + empresa_);
  p.drawText(QPointF(esquerda, 74), tr("Período: ") + periodo_);
  double x = esquerda;
  p.setFont(fontePagina(QStringLiteral("Arial"), 9, true));
  for (int c = 0; c < colunasInconsistencia().size(); ++c) {
    p.drawText(QRectF(x, 88, kLarguras[c], kAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter, colunasInconsistencia()[c]);
    x += kLarguras[c];
  }
  p.drawLine(QPointF(esquerda, 104), QPointF(direita, 104));
  p.setFont(fontePagina(QStringLiteral("Arial"), 8));
  // With 44 rows a page, page 2 starts at index 44 and stops before 88 or at the last row.
  const int inicio = (pagina - 1) * linhasPorPagina();
  const int fim = std::min(static_cast<int>(linhas_.size()), inicio + linhasPorPagina());
  double y = kTopoLinhas;
  for (int i = inicio; i < fim; ++i, y += kAlturaLinha) {
    x = esquerda;
    for (int c = 0; c < linhas_[i].size() && c < 6; ++c) {
      const QString t = p.fontMetrics().elidedText(linhas_[i][c], Qt::ElideRight, static_cast<int>(kLarguras[c] - 4));
      p.drawText(QRectF(x, y, kLarguras[c] - 4, kAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter, t);
      x += kLarguras[c];
    }
  }
  // After the loop y lies just below the last row, so the total follows the rows on the last page
  // only.
  if (pagina == paginas()) p.drawText(QPointF(esquerda, y + 12), tr("Total: %1").arg(linhas_.size()));
  const double base = papel.height() - kMargem - 10;
  p.drawLine(QPointF(esquerda, base - 14), QPointF(direita, base - 14));
  p.drawText(QPointF(esquerda, base), impressao_);
  p.drawText(QRectF(esquerda, base - 10, direita - esquerda, 14), Qt::AlignRight | Qt::AlignVCenter,
             tr("Página %1 de %2").arg(pagina).arg(paginas()));
}

}  // namespace pa::dialogs

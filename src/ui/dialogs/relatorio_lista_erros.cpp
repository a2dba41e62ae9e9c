/*
 * Builds and draws the error-code table on letter paper. gerar() reads the query into rows kept in
 * memory, each with its symbol already encoded; paginas() and desenharPagina() work from those
 * rows alone, so drawing never touches the query. Both rely on linhasPorPagina(), which keeps the
 * page count in step with the rows placed on each page. Changed data shows only after gerar() runs
 * again.
 */
#include "ui/dialogs/relatorio_lista_erros.h"

#include "db/query.h"
#include "module/rotinas.h"

#include <QDateTime>
#include <QPainter>

namespace pa::dialogs {
namespace {

// Layout in points on letter paper (612 × 792), inside 18-point (6.35 mm) margins.
constexpr double kMargem = 18;
constexpr double kLarguraUtil = 612 - 2 * kMargem;
constexpr double kTopoDetalhe = kMargem + 92;
constexpr double kAlturaLinha = 48;
constexpr double kAlturaRodape = 46;
constexpr double kColuna1 = 135;  // symbol and code
constexpr double kColuna2 = 190;  // description
// Takes what the other two leave of the 576 usable points: 251.
constexpr double kColuna3 = kLarguraUtil - kColuna1 - kColuna2;  // reading examples
constexpr double kRecuo = 4;

}  // namespace

TppRListError::TppRListError(db::Connection& conexao, const QString& sql)
    : Q_ListError(std::make_unique<db::Query>(conexao, sql)) {}

// Defined here, where db::Query is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
TppRListError::~TppRListError() = default;

QString TppRListError::titulo() const { return tr("Tabela de Erros do PLC / ERP"); }

int TppRListError::linhasPorPagina() {
  // 792 - 18 - 46 - 110 leaves 618 points; at 48 a row that is 12.875, cut to 12 so that no row
  // runs into the footer.
  return static_cast<int>((792 - kMargem - kAlturaRodape - kTopoDetalhe) / kAlturaLinha);
}

QPointF TppRListError::origemSimbolo(int indiceNaPagina) {
  // Three modules, 6.6 points, stay blank between the cell's border and the symbol: the first
  // row's symbol starts at (24.6, 116.6), the next one 48 lower.
  return {kMargem + 3 * kModulo, kTopoDetalhe + indiceNaPagina * kAlturaLinha + 3 * kModulo};
}

void TppRListError::gerar() {
  // The flag records the attempt, not the result: a logo that comes back empty is not asked for
  // again.
  if (!logoCarregado_) {
    ppImage2 = module::LogotipoEmpresa();
    logoCarregado_ = true;
  }
  Q_ListError->close();
  Q_ListError->open();
  // Cleared only after the query is open, so an exception from open() leaves the previous rows in
  // place.
  linhas_.clear();
  for (Q_ListError->first(); !Q_ListError->eof(); Q_ListError->next()) {
    LinhaListaErro l;
    l.codigo = Q_ListError->field(QStringLiteral("CODIGO")).asString();
    l.descricao = Q_ListError->field(QStringLiteral("DESCRICAO")).asString();
    l.label1 = Q_ListError->field(QStringLiteral("LABEL1")).asString();
    l.label2 = Q_ListError->field(QStringLiteral("LABEL2")).asString();
    l.simbolo = codificarDataMatrix(l.codigo.toLatin1());
    linhas_.push_back(std::move(l));
  }
  // Taken once per gerar(), so all pages carry the same time, even when they are printed later.
  impressao_ = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

int TppRListError::paginas() const {
  const int n = static_cast<int>(linhas_.size());
  // Rounds up: 12 rows make one page, 13 make two. An empty list still gives one page, with header
  // and footer but no rows.
  return std::max(1, (n + linhasPorPagina() - 1) / linhasPorPagina());
}

void TppRListError::desenharPagina(QPainter& p, int pagina) const {
  const double direita = kMargem + kLarguraUtil;
  p.save();
  p.setPen(QPen(Qt::black, 0.6));

  // Header: title, logo, column titles.
  p.setFont(fontePagina(QStringLiteral("Arial"), 18, true));
  p.drawText(QRectF(kMargem, kMargem, kLarguraUtil - 130, 40), Qt::AlignLeft | Qt::AlignVCenter, titulo());
  if (ppImage2 && !ppImage2->isNull()) {
    const QRectF caixa(direita - 120, kMargem, 120, 50);
    // The logo keeps its proportions inside 120 × 50 points and is set against the right margin: a
    // 400 × 100 image is drawn 120 × 30.
    const QSizeF tam = QSizeF(ppImage2->size()).scaled(caixa.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(caixa.right() - tam.width(), caixa.top(), tam.width(), tam.height()), *ppImage2);
  }
  const double topoTitulos = kMargem + 68;
  p.setFont(fontePagina(QStringLiteral("Arial"), 10, true));
  p.fillRect(QRectF(kMargem, topoTitulos, kLarguraUtil, kTopoDetalhe - topoTitulos), QColor(225, 225, 225));
  p.drawText(QRectF(kMargem + kRecuo, topoTitulos, kColuna1, kTopoDetalhe - topoTitulos), Qt::AlignLeft | Qt::AlignVCenter,
             tr("Código DataMatrix"));
  p.drawText(QRectF(kMargem + kColuna1 + kRecuo, topoTitulos, kColuna2, kTopoDetalhe - topoTitulos),
             Qt::AlignLeft | Qt::AlignVCenter, tr("Descrição do Erro"));
  p.drawRect(QRectF(kMargem, topoTitulos, kLarguraUtil, kTopoDetalhe - topoTitulos));

  // Detail: the three-column grid.
  const int inicio = (pagina - 1) * linhasPorPagina();
  // The last page may end short: with 20 rows, page 2 holds indexes 12 to 19.
  const int fim = std::min(static_cast<int>(linhas_.size()), inicio + linhasPorPagina());
  for (int i = inicio; i < fim; ++i) {
    const LinhaListaErro& l = linhas_[static_cast<size_t>(i)];
    const double y = kTopoDetalhe + (i - inicio) * kAlturaLinha;
    p.drawRect(QRectF(kMargem, y, kColuna1, kAlturaLinha));
    p.drawRect(QRectF(kMargem + kColuna1, y, kColuna2, kAlturaLinha));
    p.drawRect(QRectF(kMargem + kColuna1 + kColuna2, y, kColuna3, kAlturaLinha));
    const QPointF origem = origemSimbolo(i - inicio);
    desenharDataMatrix(p, l.simbolo, origem, kModulo);
    // The text starts three modules after the symbol, so a wider symbol leaves it less room: with
    // 16 columns it starts at 66.4 and has 84.6 points.
    const double xCodigo = origem.x() + l.simbolo.colunas * kModulo + 3 * kModulo;
    p.setFont(fontePagina(QStringLiteral("Arial"), 10));
    p.drawText(QRectF(xCodigo, y, kMargem + kColuna1 - xCodigo - 2, kAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
               l.codigo);
    p.setFont(fontePagina(QStringLiteral("Arial"), 9));
    p.drawText(QRectF(kMargem + kColuna1 + kRecuo, y + 2, kColuna2 - 2 * kRecuo, kAlturaLinha - 4),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, l.descricao);
    p.setFont(fontePagina(QStringLiteral("Arial"), 7));
    // Each label gets a 20-point band, the first from y + 4 to y + 24, the second directly below
    // it to y + 44.
    const QRectF terceira(kMargem + kColuna1 + kColuna2 + kRecuo, y + 4, kColuna3 - 2 * kRecuo, kAlturaLinha / 2 - 4);
    p.drawText(terceira, Qt::AlignLeft | Qt::AlignVCenter, l.label1);
    p.drawText(terceira.translated(0, kAlturaLinha / 2 - 4), Qt::AlignLeft | Qt::AlignVCenter, l.label2);
  }

  // Footer: page of pages, print date and time, the signature line.
  const double base = 792 - kMargem;
  p.setFont(fontePagina(QStringLiteral("Arial"), 8));
  p.drawLine(QPointF(kMargem, base - 30), QPointF(direita, base - 30));
  p.drawText(QRectF(kMargem, base - 28, kLarguraUtil, 12), Qt::AlignLeft | Qt::AlignVCenter, impressao_);
  p.drawText(QRectF(kMargem, base - 28, kLarguraUtil, 12), Qt::AlignRight | Qt::AlignVCenter,
             tr("Página %1 de %2").arg(pagina).arg(paginas()));
  p.drawText(QRectF(kMargem, base - 14, kLarguraUtil, 12), Qt::AlignHCenter | Qt::AlignVCenter,
             tr("Produção Automática — automação de linhas de caixas"));
  p.restore();
}

}  // namespace pa::dialogs

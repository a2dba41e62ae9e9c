/*
 * Sends the pages of a report to a printer, a PDF file or an image, all in one coordinate system
 * of 72 units per inch. The printer and PDF paths set their page layout and then share one page
 * loop; the image path draws a single page itself. The report must already have been generated,
 * since nothing here calls gerar().
 */
#include "ui/dialogs/relatorio.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace pa::dialogs {

QFont fontePagina(const QString& familia, int pontos, bool negrito) {
  // Pixel sizes are in the painter's units, and the painter draws in points: the text keeps its
  // size on the screen, on paper and in a PDF alike.
  QFont f(familia);
  f.setPixelSize(pontos);
  f.setBold(negrito);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

QPageLayout layoutCarta() {
  return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 6.35),
                     QPageLayout::Millimeter);
}

namespace {

void escalaPontos(QPainter& p, const QPaintDevice& d) {
  p.scale(d.logicalDpiX() / 72.0, d.logicalDpiY() / 72.0);
}

}  // namespace

bool imprimirEm(const Relatorio& relatorio, QPagedPaintDevice& dispositivo, int primeira, int ultima) {
  const int total = relatorio.paginas();
  // Zero or less leaves that end of the range open, and an end past the last page is cut: of 3
  // pages, 2 to 9 prints 2 and 3.
  if (primeira <= 0) primeira = 1;
  if (ultima <= 0 || ultima > total) ultima = total;
  QPainter p;
  if (!p.begin(&dispositivo)) return false;
  for (int pagina = primeira; pagina <= ultima; ++pagina) {
    // begin() has already opened the first sheet, so a new one is asked for only between pages.
    if (pagina > primeira) dispositivo.newPage();
    // Saving and restoring keeps one page's scale from multiplying into the next.
    p.save();
    escalaPontos(p, dispositivo);
    relatorio.desenharPagina(p, pagina);
    p.restore();
  }
  return p.end();
}

bool imprimir(const Relatorio& relatorio, QPrinter& impressora) {
  impressora.setFullPage(true);
  QPageLayout layout = relatorio.layoutPagina();
  // The report draws its own margins from the paper's corner; a margin left in the layout would
  // shift them inwards a second time.
  layout.setMargins(QMarginsF());
  impressora.setPageLayout(layout);
  int primeira = 0, ultima = 0;
  if (impressora.printRange() == QPrinter::PageRange) {
    primeira = impressora.fromPage();
    ultima = impressora.toPage();
  }
  return imprimirEm(relatorio, impressora, primeira, ultima);
}

bool salvarPdf(const Relatorio& relatorio, const QString& arquivo) {
  QPdfWriter pdf(arquivo);
  pdf.setResolution(600);
  pdf.setTitle(relatorio.titulo());
  QPageLayout layout = relatorio.layoutPagina();
  layout.setMode(QPageLayout::FullPageMode);
  pdf.setPageLayout(layout);
  return imprimirEm(relatorio, pdf);
}

QImage imagemPagina(const Relatorio& relatorio, int pagina, double dpi) {
  const QSizeF pontos = relatorio.layoutPagina().fullRect(QPageLayout::Point).size();
  // Letter paper, 612 × 792 points, becomes 816 × 1056 pixels at 96 dpi.
  QImage imagem((pontos * dpi / 72.0).toSize(), QImage::Format_RGB32);
  imagem.setDotsPerMeterX(qRound(dpi / 0.0254));
  imagem.setDotsPerMeterY(qRound(dpi / 0.0254));
  imagem.fill(Qt::white);
  QPainter p(&imagem);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.scale(dpi / 72.0, dpi / 72.0);
  relatorio.desenharPagina(p, pagina);
  return imagem;
}

}  // namespace pa::dialogs

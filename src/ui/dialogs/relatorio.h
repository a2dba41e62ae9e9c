#pragma once

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace pa::dialogs {

// A report the preview shows and the printer prints: it reads its data and lays out its pages in
// gerar(), then draws any page on any device. Pages are drawn in points (1/72 inch) from the
// paper's top-left corner; the report keeps its own margins.
class Relatorio {
public:
  virtual ~Relatorio() = default;

  virtual QString titulo() const = 0;
  virtual QPageLayout layoutPagina() const = 0;
  virtual void gerar() = 0;
  virtual int paginas() const = 0;
  virtual void desenharPagina(QPainter& p, int pagina) const = 0;  // pagina from 1
};

// A font sized in points of the page (the painter draws in points).
QFont fontePagina(const QString& familia, int pontos, bool negrito = false);

// Every page, one per sheet, on a device whose layout the report set. False when the device
// cannot be painted on.
bool imprimirEm(const Relatorio& relatorio, QPagedPaintDevice& dispositivo, int primeira = 0, int ultima = 0);
// The printer's page range is honoured; the printer gets the report's paper.
bool imprimir(const Relatorio& relatorio, QPrinter& impressora);
bool salvarPdf(const Relatorio& relatorio, const QString& arquivo);
// One page as an image at the given resolution, white paper.
QImage imagemPagina(const Relatorio& relatorio, int pagina, double dpi);

// The paper of both reports: letter, 6.35 mm margins.
QPageLayout layoutCarta();

}  // namespace pa::dialogs

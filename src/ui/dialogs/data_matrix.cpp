/*
 * Turns bytes into a grid of dark and light modules with libdmtx and paints such a grid with
 * QPainter. The encoder renders an image of one pixel per module, which is copied into the symbol
 * and turned upright if needed, so drawing needs nothing from the library.
 */
#include "ui/dialogs/data_matrix.h"

#include <QPainter>
#include <dmtx.h>
#include <memory>
#include <stdexcept>

namespace pa::dialogs {
namespace {

struct EncodeDeleter {
  // libdmtx takes the address of the pointer; here that is the local parameter, which the
  // unique_ptr no longer needs.
  void operator()(DmtxEncode* e) const { dmtxEncodeDestroy(&e); }
};

}  // namespace

SimboloDataMatrix codificarDataMatrix(const QByteArray& dados) {
  std::unique_ptr<DmtxEncode, EncodeDeleter> enc(dmtxEncodeCreate());
  if (!enc) throw std::runtime_error("Data Matrix encoder could not be created");
  // One pixel per module and no margin: the image is the module grid itself.
  dmtxEncodeSetProp(enc.get(), DmtxPropModuleSize, 1);
  dmtxEncodeSetProp(enc.get(), DmtxPropMarginSize, 0);
  dmtxEncodeSetProp(enc.get(), DmtxPropSizeRequest, DmtxSymbolSquareAuto);
  // The library wants a writable buffer, so it gets a copy and the caller's bytes stay untouched.
  QByteArray copia = dados;
  if (dmtxEncodeDataMatrix(enc.get(), static_cast<int>(copia.size()), reinterpret_cast<unsigned char*>(copia.data())) !=
          DmtxPass ||
      !enc->image)
    throw std::runtime_error("Data Matrix encoding failed for " + dados.toStdString());

  DmtxImage* img = enc->image;
  SimboloDataMatrix s;
  s.linhas = img->height;
  s.colunas = img->width;
  s.modulos.resize(static_cast<size_t>(s.linhas * s.colunas));
  for (int y = 0; y < s.linhas; ++y) {
    for (int x = 0; x < s.colunas; ++x) {
      // Rows are stepped by rowSizeBytes, not by width times pixel size, since a row may carry
      // padding. The first channel is enough to tell black from white.
      const unsigned char* px = img->pxl + y * img->rowSizeBytes + x * img->bytesPerPixel;
      s.modulos[static_cast<size_t>(y * s.colunas + x)] = px[0] < 128;
    }
  }
  // The finder's solid edge belongs at the bottom; the encoder's buffer may run bottom-up.
  bool ultimaCheia = true, primeiraCheia = true;
  for (int x = 0; x < s.colunas; ++x) {
    ultimaCheia = ultimaCheia && s.escuro(s.linhas - 1, x);
    primeiraCheia = primeiraCheia && s.escuro(0, x);
  }
  // Only a solid first row with a broken last row means upside down. Row y then takes old row
  // linhas - 1 - y: of 10 rows, row 0 takes row 9.
  if (primeiraCheia && !ultimaCheia) {
    std::vector<bool> invertido(s.modulos.size());
    for (int y = 0; y < s.linhas; ++y)
      for (int x = 0; x < s.colunas; ++x)
        invertido[static_cast<size_t>(y * s.colunas + x)] = s.escuro(s.linhas - 1 - y, x);
    s.modulos.swap(invertido);
  }
  return s;
}

void desenharDataMatrix(QPainter& p, const SimboloDataMatrix& simbolo, QPointF origem, double modulo) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int y = 0; y < simbolo.linhas; ++y) {
    for (int x = 0; x < simbolo.colunas; ++x) {
      if (!simbolo.escuro(y, x)) continue;
      // Each dark module overlaps its neighbours by a hair so no seam shows between them.
      p.drawRect(QRectF(origem.x() + x * modulo, origem.y() + y * modulo, modulo + 0.01, modulo + 0.01));
    }
  }
  p.restore();
}

}  // namespace pa::dialogs

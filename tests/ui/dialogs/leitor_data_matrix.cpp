#include "leitor_data_matrix.h"

#include <dmtx.h>

namespace pa::test {

QStringList lerDataMatrix(const QImage& imagem, int maximo) {
  QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  // libdmtx wants rows without padding.
  QByteArray pixels;
  pixels.reserve(cinza.width() * cinza.height());
  for (int y = 0; y < cinza.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(cinza.constScanLine(y)), cinza.width());
  DmtxImage* img = dmtxImageCreate(reinterpret_cast<unsigned char*>(pixels.data()), cinza.width(), cinza.height(),
                                   DmtxPack8bppK);
  QStringList lidos;
  if (!img) return lidos;
  DmtxDecode* dec = dmtxDecodeCreate(img, 1);
  for (int i = 0; dec && i < maximo; ++i) {
    // No time limit: the search ends when the page is scanned, and a loaded machine must not make
    // it miss symbols that are there.
    DmtxRegion* reg = dmtxRegionFindNext(dec, nullptr);
    if (!reg) break;
    if (DmtxMessage* msg = dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined)) {
      lidos << QString::fromLatin1(reinterpret_cast<const char*>(msg->output), static_cast<int>(msg->outputIdx));
      dmtxMessageDestroy(&msg);
    }
    dmtxRegionDestroy(&reg);
  }
  if (dec) dmtxDecodeDestroy(&dec);
  dmtxImageDestroy(&img);
  return lidos;
}

}  // namespace pa::test

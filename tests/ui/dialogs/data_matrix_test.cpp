/*
 * Encodes a few codes as Data Matrix symbols, paints each into an image and reads it back through
 * libdmtx, so encoding and drawing are checked together.
 */
#include "ui/dialogs/data_matrix.h"
#include "leitor_data_matrix.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace pa::dialogs {
namespace {

TEST(DataMatrix, SimboloDesenhadoLeDeVoltaOCodigo) {
  for (const char* codigo : {"ERROR_0001", "ERROR_0019", "ERROR_9999", "x"}) {
    SCOPED_TRACE(codigo);
    const SimboloDataMatrix s = codificarDataMatrix(QByteArray(codigo));
    ASSERT_TRUE(s.valido());
    EXPECT_EQ(s.linhas, s.colunas);
    for (int x = 0; x < s.colunas; ++x) EXPECT_TRUE(s.escuro(s.linhas - 1, x));  // solid bottom edge
    for (int y = 0; y < s.linhas; ++y) EXPECT_TRUE(s.escuro(y, 0));              // solid left edge
    const int modulo = 6;
    // Leaves four white modules on every side: a 10-module symbol would need (10 + 8) * 6 = 108
    // pixels, drawn from (24, 24).
    QImage imagem((s.colunas + 8) * modulo, (s.linhas + 8) * modulo, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    desenharDataMatrix(p, s, QPointF(4 * modulo, 4 * modulo), modulo);
    p.end();
    EXPECT_EQ(pa::test::lerDataMatrix(imagem), QStringList{QString::fromLatin1(codigo)});
  }
}

}  // namespace
}  // namespace pa::dialogs

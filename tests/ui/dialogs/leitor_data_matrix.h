#pragma once

#include <QImage>
#include <QStringList>

namespace pa::test {

// Every Data Matrix symbol libdmtx finds in the image, in the order it finds them.
QStringList lerDataMatrix(const QImage& imagem, int maximo = 100);

}  // namespace pa::test

#pragma once

#include <QByteArray>
#include <QPointF>
#include <vector>

class QPainter;

namespace pa::dialogs {

// A Data Matrix (ECC 200) symbol as its grid of modules, finder pattern at the left and bottom.
struct SimboloDataMatrix {
  int linhas = 0;
  int colunas = 0;
  std::vector<bool> modulos;  // row by row from the top, true = dark

  bool valido() const { return linhas > 0 && colunas > 0; }
  bool escuro(int linha, int coluna) const { return modulos[static_cast<size_t>(linha * colunas + coluna)]; }
};

// Encodes the bytes with libdmtx, the smallest square symbol that holds them. Throws
// std::runtime_error when the data does not fit or the encoder fails.
SimboloDataMatrix codificarDataMatrix(const QByteArray& dados);

// Draws the symbol with its top-left corner at `origem`, each module `modulo` units wide; the
// quiet zone around it is the caller's (one module at least).
void desenharDataMatrix(QPainter& p, const SimboloDataMatrix& simbolo, QPointF origem, double modulo);

}  // namespace pa::dialogs

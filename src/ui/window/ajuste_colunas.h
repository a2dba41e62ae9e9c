#pragma once

#include <QObject>

class QTableView;

namespace pa::production::window {

// Keeps every column of the grid as wide as its header and its widest cell, and never narrower
// than the design's width: a date and time, a 10-digit serial or a message is never cut. Only
// the rows that came in are measured, so a refresh after a box costs one row, not the grid.
// Lives as a child of the view, on the view's model.
class AjusteColunas : public QObject {
public:
  explicit AjusteColunas(QTableView* grade);

private:
  void desdeODesenho();  // a new set of rows: back to the design's widths, then fitted to them
  void ajustar(int primeira, int ultima);
  int larguraDaCelula(int linha, int coluna) const;

  QTableView* grade_;
};

}  // namespace pa::production::window

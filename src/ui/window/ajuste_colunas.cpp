/*
 * Sizes the grid's columns as rows arrive. A model reset goes through desdeODesenho(), which sets
 * the base widths and then measures the rows present; an insertion measures just the new rows
 * through ajustar(). The constructor connects to the view's model and makes a first pass, so the
 * view must already have its model by then.
 */
#include "ui/window/ajuste_colunas.h"

#include "ui/window/grade_producao.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>

namespace pa::production::window {

AjusteColunas::AjusteColunas(QTableView* grade) : QObject(grade), grade_(grade) {
  QAbstractItemModel* modelo = grade_->model();
  connect(modelo, &QAbstractItemModel::modelReset, this, [this] { desdeODesenho(); });
  connect(modelo, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex& pai, int primeira, int ultima) {
            if (!pai.isValid()) ajustar(primeira, ultima);
          });
  desdeODesenho();
}

void AjusteColunas::desdeODesenho() {
  const auto& colunas = colunasGrade();
  QHeaderView* cabecalho = grade_->horizontalHeader();
  // The one place where a column can shrink: ajustar() only widens, so widths left by earlier rows
  // have to be reset before measuring.
  for (int c = 0; c < static_cast<int>(colunas.size()); ++c)
    grade_->setColumnWidth(c, std::max(colunas[static_cast<std::size_t>(c)].largura, cabecalho->sectionSizeHint(c)));
  const int linhas = grade_->model()->rowCount();
  if (linhas > 0) ajustar(0, linhas - 1);
}

void AjusteColunas::ajustar(int primeira, int ultima) {
  const int colunas = grade_->model()->columnCount();
  for (int c = 0; c < colunas; ++c) {
    int largura = grade_->columnWidth(c);
    for (int l = primeira; l <= ultima; ++l) largura = std::max(largura, larguraDaCelula(l, c));
    // Only ever wider: a column that jumped back and forth with each box would be hard to read.
    if (largura > grade_->columnWidth(c)) grade_->setColumnWidth(c, largura);
  }
}

// Asks the cell's own delegate, with the view's font, so the measure follows what will be painted.
int AjusteColunas::larguraDaCelula(int linha, int coluna) const {
  const QModelIndex indice = grade_->model()->index(linha, coluna);
  QStyleOptionViewItem opcao;
  opcao.initFrom(grade_->viewport());
  opcao.font = grade_->font();
  opcao.fontMetrics = grade_->fontMetrics();
  // The grid's lines take a pixel of every column.
  return grade_->itemDelegateForIndex(indice)->sizeHint(opcao, indice).width() + (grade_->showGrid() ? 1 : 0);
}

}  // namespace pa::production::window

#pragma once

#include "db/registro.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <optional>
#include <vector>

namespace pa::db {
class Query;
}

namespace pa::production::window {

// One column of the monitor grid, in display order.
struct ColunaGrade {
  QString titulo;
  QString campo;
  int largura;
  bool numerica;   // right-aligned header and cells
  bool peso;       // ",0.000;-,0.000"
};

const std::vector<ColunaGrade>& colunasGrade();

// The colour of a row from its message: the catalogue code decides; rows without a code (an
// accepted box, a fault text) keep the default style.
std::optional<QColor> corDaMensagem(const QString& mensagem);

// The grid's rows: a snapshot of MainTable taken after every refresh. Read-only.
class GradeProducaoModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit GradeProducaoModel(QObject* parent = nullptr);

  void carregar(db::Query& mainTable);  // every row of the open query, in its order
  void limpar();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The cell as the grid shows it.
  QString texto(int linha, int coluna) const;

private:
  std::vector<db::Registro> linhas_;
};

}  // namespace pa::production::window

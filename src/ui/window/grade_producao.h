#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <deque>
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
  bool contagem = false;  // a count, grouped as the screen's language groups numbers
};

const std::vector<ColunaGrade>& colunasGrade();

// The colour of a row from its message: the catalogue code decides; rows without a code (an
// accepted box, a fault text) keep the default style.
std::optional<QColor> corDaMensagem(const QString& mensagem);

// The grid's rows: the newest rows of the day, newest first, at most kMaxLinhas of them. The grid
// is a monitor of the running line; a day of a busy plant holds far more rows than anyone scrolls
// through, and the window must not grow with it. Read-only.
class GradeProducaoModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // Enough for a shift of one line at a box every few seconds; the oldest rows drop off the end.
  static constexpr int kMaxLinhas = 1000;

  explicit GradeProducaoModel(QObject* parent = nullptr);

  // Replaces the rows with those of the open query (newest first). `ultimo` is the id below which
  // the query did not look; it stays the base of the next fetch while the grid is empty.
  void carregar(db::Query& mainTable, qint64 ultimo = 0);
  // Puts the rows of the open query that are newer than every row shown on top, keeping the rows
  // below (and the views' positions on them), and lets the oldest go past kMaxLinhas.
  void acrescentar(db::Query& mainTable);
  void limpar();

  // The newest id the grid has seen: the next refresh asks only for rows above it.
  qint64 ultimoId() const { return ultimo_; }
  qint64 idDaLinha(int linha) const;
  int linhaDoId(qint64 id) const;  // -1 when the id is not shown

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The cell as the grid shows it.
  QString texto(int linha, int coluna) const;

private:
  // A row as the grid shows it, worked out once when it is read: a repaint asks every visible
  // cell for its text and colour, and the window repaints after every box.
  struct LinhaGrade {
    qint64 id = 0;
    std::vector<QString> textos;  // one per column of colunasGrade()
    QString mensagem;             // the outcome as stored, shown on hover where the grid translates it
    std::optional<QColor> cor;
  };
  static LinhaGrade daLinhaAtual(const db::Query& mainTable);
  void aparar();

  std::deque<LinhaGrade> linhas_;  // newest first
  qint64 ultimo_ = 0;
};

}  // namespace pa::production::window

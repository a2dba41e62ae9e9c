#pragma once

#include "ui/window/resumo_turno.h"

#include <QDate>
#include <QVariant>
#include <memory>

namespace pa::db {
class Connection;
class Query;
}  // namespace pa::db

namespace pa::production::window {

// The shift panel's figures for the grid's view (a line, or every line, on a day), kept in step
// with the grid: one aggregate over the day's rows up to the newest row the grid has read, then
// only the rows each of the grid's refreshes brings. Runs on the user-interface thread, as the
// grid does.
class AcompanhamentoTurno {
public:
  explicit AcompanhamentoTurno(db::Connection& conexao);
  ~AcompanhamentoTurno();

  // Reads the view's rows with ids up to `ultimo` (the grid's newest) in one aggregate.
  void iniciar(const QDate& dia, qint64 linha, qint64 ultimo);
  // Takes the rows of the grid's open MainTable above `acimaDe`, the id the grid had before it,
  // so each row is counted once. An order item not seen before costs one lookup of that item.
  void acrescentar(db::Query& mainTable, qint64 acimaDe);

  bool iniciado() const { return iniciado_; }
  const ResumoTurno& resumo() const { return resumo_; }

private:
  void completarItem();

  std::unique_ptr<db::Query> inicio_, item_;
  ResumoTurno resumo_;
  // Every line at once has no single current item: progress is kept for one line only.
  bool comItem_ = false;
  bool iniciado_ = false;
};

// The minute a row's creation time falls in, counted from a fixed origin (see LinhaTurno).
qint64 minutoDe(const QVariant& dataHora);

}  // namespace pa::production::window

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
// grid does, on the session the worker shares: the window runs the aggregate only for a panel
// that is shown, since a long day's aggregate keeps the line's next box waiting while it reads.
class AcompanhamentoTurno {
public:
  explicit AcompanhamentoTurno(db::Connection& conexao);
  ~AcompanhamentoTurno();

  // Reads the view's rows with ids up to `ultimo` (the grid's newest) in one aggregate.
  void iniciar(const QDate& dia, qint64 linha, qint64 ultimo);
  // Takes the rows of the grid's open MainTable above `acimaDe`, the id the grid had before it,
  // so each row is counted once. An order item not seen before costs one lookup of that item.
  void acrescentar(db::Query& mainTable, qint64 acimaDe);
  // Drops the figures until the next iniciar(); acrescentar() takes nothing meanwhile.
  void esquecer();

  bool iniciado() const { return iniciado_; }
  // Whether iniciar() is owed: from the start, after esquecer(), and after an attempt that lost
  // the session. Any other failure is owed nothing until the next esquecer(): a refresh comes with
  // every box, and each would show the same error again.
  bool pendente() const { return pendente_; }
  const ResumoTurno& resumo() const { return resumo_; }

private:
  void ler(const QDate& dia, qint64 linha, qint64 ultimo);
  void completarItem();

  std::unique_ptr<db::Query> inicio_, item_;
  ResumoTurno resumo_;
  // Every line at once has no single current item: progress is kept for one line only.
  bool comItem_ = false;
  bool iniciado_ = false;
  bool pendente_ = true;
};

// The minute a row's creation time falls in, counted from a fixed origin (see LinhaTurno).
qint64 minutoDe(const QVariant& dataHora);

}  // namespace pa::production::window

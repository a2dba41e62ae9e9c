#pragma once

#include "ui/dialogs/relatorio.h"

#include <QCoreApplication>
#include <QDialog>
#include <QStringList>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace pa::db {
class Query;
}

namespace pa::dialogs {

// The inconsistencies a failed online accounting posting recorded, listed for the operator.
class TF_ProcessarContabilizacaoInconsistencia : public QDialog {
  Q_OBJECT
public:
  explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
  ~TF_ProcessarContabilizacaoInconsistencia() override;

  // Opens Q_Inconsistencia and fills the grid and its count footer.
  void abrir();
  void btnImprimeClick();

  std::unique_ptr<db::Query> Q_Inconsistencia;
  QTableView* cxGrid1 = nullptr;
  QLabel* lbTotal = nullptr;
  QPushButton* btnImprime = nullptr;

private:
  QStandardItemModel* modelo_ = nullptr;
};

// "Relação Inconsistências Contabilização": the grid's rows under the company and the period.
class RelatorioInconsistencias : public Relatorio {
  Q_DECLARE_TR_FUNCTIONS(RelatorioInconsistencias)
public:
  // Rows as shown in the grid, one text per column.
  explicit RelatorioInconsistencias(std::vector<QStringList> linhas);

  QString titulo() const override;
  QPageLayout layoutPagina() const override { return layoutCarta(); }
  void gerar() override;  // the company's name and the server date
  int paginas() const override;
  void desenharPagina(QPainter& p, int pagina) const override;

  QString empresa() const { return empresa_; }
  QString periodo() const { return periodo_; }

private:
  int linhasPorPagina() const;
  std::vector<QStringList> linhas_;
  QString empresa_, periodo_, impressao_;
};

// Column captions, in the current language, in the order of the fields they show.
QStringList colunasInconsistencia();

}  // namespace pa::dialogs

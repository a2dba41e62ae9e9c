#pragma once

#include "db/query.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class QWidget;

namespace pa::production::window {

// The monitor's visible components, by the names the form gives them (operator robots and the
// colour rules find them by these names too). Built once by the window's layout and owned by
// Qt's parent chain; the window only points at them.
struct TelaProducao {
  QWidget* pnTopo = nullptr;
  QComboBox* DBLookupComboBox1 = nullptr;  // the line
  QDateEdit* cxDateEdit1 = nullptr;        // the production date
  QLineEdit* edtestacao = nullptr;
  QFrame* pnInicio = nullptr;
  QPushButton* btnInicio = nullptr;
  QLineEdit* edtprogresso = nullptr;  // the status line
  QToolButton* btnatualizar = nullptr;
  QToolButton* btnTabelaErros = nullptr;
  QTableView* cxGrid1 = nullptr;
  QFrame* pnERROR_9999 = nullptr;
  QFrame* pnERROR_0005 = nullptr;
  QLabel* lblTituloAtalho = nullptr;
  QLabel* Label4 = nullptr;
  QCheckBox* cbMonitorar = nullptr;
  QCheckBox* cbReiniciaThread = nullptr;
  QFrame* pnlLog = nullptr;
  QPlainTextEdit* mmMonitorar = nullptr;
  QPushButton* Button1 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QPushButton* Button2 = nullptr;
};

// The window's own queries: the lines and parameters the operator's choice selects, and the grid.
struct DadosJanela {
  std::unique_ptr<db::Query> Q_Empresa, MainTable, Q_Processo, Q_Parametros, Q_ParametrosProducao,
      Q_ValidaTodasLinhasAplipack, Q_ValidaTodasLinhasTorfresma;
  std::unique_ptr<db::Query> Q_InicioGrade;  // where the day's grid starts
};

}  // namespace pa::production::window

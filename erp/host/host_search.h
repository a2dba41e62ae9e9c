#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QLibrary;

namespace erp::host {

// The search dialogs the host offers, by the short name --search takes.
QStringList searchNames();

// Opens one search dialog through the module's export, over a query of the demo plant, and prints
// the chosen value. With `printRows` nobody sits at the screen: the dialog's rows are printed and
// it is cancelled. Throws std::runtime_error when the module cannot open it.
void runSearch(QLibrary& module, const QString& name, bool printRows);

// The ERP client's main window as far as the module is concerned: a "Pesquisas" menu with the
// four search dialogs.
class HostMenu : public QMainWindow {
  Q_OBJECT
public:
  explicit HostMenu(QLibrary& module, QWidget* parent = nullptr);
};

}  // namespace erp::host

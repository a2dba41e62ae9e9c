/*
 * Opens the module's search dialogs through its exported C function, by name or from a menu. One
 * fixed table ties each name to a dialog class and its SQL, and the name list and the menu are
 * both built from it. runSearch() resolves the export, blocks while the dialog is open and prints
 * the outcome; it reports failures as exceptions, which the menu turns into lines on stderr. When
 * rows are to be printed, a queued call reads the grid and cancels the dialog.
 */
#include "host_search.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace erp::host {
namespace {

// The pointers refer to string literals in a constant table, so the reference that search()
// returns stays valid for the whole run.
struct Search {
  const char* name;    // --search
  const char* dialog;  // the dialog's class, as the export takes it
  const char* sql;
};

// Products for the three plain dialogs (the first one's statement carries the search parameter),
// the plant's lines with their active flag for the report dialog (its active filter).
const std::array<Search, 4> kSearches = {{
    {"global", "TF_PesquisaGlobal",
     "select codigo_produto, descricao from tovra_ven.produto where upper(descricao) like :WordSearch order by descricao"},
    {"global2", "TF_PesquisaGlobal2", "select codigo_produto, descricao from tovra_ven.produto"},
    {"global5", "TF_PesquisaGlobal5", "select codigo_produto, descricao from tovra_ven.produto"},
    {"global5report", "TF_PesquisaGlobal5Report",
     "select id_linha_producao, descricao, ativa as ativo from tovra_pcp.linha_producao"},
}};

// The match is exact and case-sensitive; a name not in the table throws, so callers never get an
// empty entry.
const Search& search(const QString& name) {
  for (const Search& s : kSearches)
    if (name == QLatin1String(s.name)) return s;
  throw std::runtime_error("unknown search " + name.toStdString());
}

// Prints the open dialog's rows and cancels it.
void printAndCancel(const QString& objectName) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (!dialog || !dialog->isVisible() || dialog->objectName() != objectName) continue;
    const auto* grid = dialog->findChild<QTableView*>(QStringLiteral("Grid"));
    // Without a grid there is nothing to print, so the search ends at the message on stderr below.
    if (!grid) break;
    const QAbstractItemModel* rows = grid->model();
    // The row count comes first, so whoever reads the output knows how many tab-separated lines
    // follow.
    std::printf("SEARCH %s %d\n", qPrintable(objectName), rows->rowCount());
    for (int r = 0; r < rows->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rows->columnCount(); ++c) cells << rows->index(r, c).data().toString();
      std::printf("%s\n", qPrintable(cells.join(QLatin1Char('\t'))));
    }
    // The rows are flushed before the dialog is rejected, so they are out before the module's call
    // goes on.
    std::fflush(stdout);
    dialog->reject();
    return;
  }
  std::fprintf(stderr, "erp-host: the search dialog %s did not open with its grid\n", qPrintable(objectName));
}

}  // namespace

QStringList searchNames() {
  QStringList names;
  for (const Search& s : kSearches) names << QString::fromLatin1(s.name);
  return names;
}

// The printing is queued before the export is called, because that call returns only after the
// dialog is closed. The dialog is found by object name: "TF_PesquisaGlobal" gives
// "F_PesquisaGlobal".
void runSearch(QLibrary& module, const QString& name, bool printRows) {
  using ExPesquisa = int (*)(const char*, const char*, int, char*, int);
  // Symbol lookup checks only the name, not the signature, so ExPesquisa must match the module's
  // export exactly.
  auto exPesquisa = reinterpret_cast<ExPesquisa>(module.resolve("Ex_PesquisaGlobal"));
  if (!exPesquisa) throw std::runtime_error("the module has no Ex_PesquisaGlobal");
  const Search& s = search(name);
  // The dialog's object name is its class name without the leading T.
  const QString objectName = QString::fromLatin1(s.dialog).mid(1);
  // Runs inside the dialog's own loop, once it shows its rows.
  if (printRows) QTimer::singleShot(0, qApp, [objectName] { printAndCancel(objectName); });
  // The buffer's size goes along with it, and its content is read only when the call returns a
  // positive number: negative is a failure, zero a cancelled search.
  char result[4096];
  const int chosen = exPesquisa(s.dialog, s.sql, 1, result, sizeof result);
  if (chosen < 0) throw std::runtime_error(std::string("the module could not open ") + s.dialog);
  if (chosen == 0) std::printf("search cancelled\n");
  else std::printf("search result: %s\n", result);
  std::fflush(stdout);
}

// The menu actions keep a reference to the library, so it must outlive this window.
HostMenu::HostMenu(QLibrary& module, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("ErpHost"));
  setWindowTitle(QStringLiteral("ERP"));
  QMenu* menu = menuBar()->addMenu(QStringLiteral("&Pesquisas"));
  menu->setObjectName(QStringLiteral("menuPesquisas"));
  // A row added to kSearches appears here without further code. The action for "global2" is named
  // "search_global2".
  for (const Search& s : kSearches) {
    QAction* a = menu->addAction(QString::fromLatin1(s.dialog));
    a->setObjectName(QStringLiteral("search_") + QString::fromLatin1(s.name));
    connect(a, &QAction::triggered, this, [&module, name = QString::fromLatin1(s.name)] {
      // Qt does not support exceptions leaving a slot, so a failed search is caught here and the
      // window stays usable.
      try {
        runSearch(module, name, false);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "erp-host: %s\n", e.what());
      }
    });
  }
  setCentralWidget(new QLabel(QStringLiteral("The monitor and the search dialogs are opened from the menus."), this));
}

}  // namespace erp::host

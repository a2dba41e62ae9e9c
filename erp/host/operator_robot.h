#pragma once

#include <QCommandLineOption>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QLibrary;

namespace erp::host {

// What the operator robot does with the monitor window. It drives the window as a test robot
// would: it finds the widgets by their object names and clicks, picks and reads them.
struct RobotOptions {
  bool openWindow = false;               // --open-window
  std::optional<qint64> line;            // --line ID
  std::optional<QDate> date;             // --date YYYY-MM-DD
  bool start = false;                    // --start
  std::optional<double> runForSeconds;   // --run-for SECONDS
  QString screenshot;                    // --screenshot FILE (PNG)
  bool printGrid = false;                // --print-grid
  bool shiftPanel = false;               // --shift-panel
  QString errorTablePdf;                 // --error-table-pdf FILE: the error-code table's pages
  QString search;                        // --search NAME: a search dialog, as the ERP client opens it
  bool printSearch = false;              // --print-search: print the dialog's rows and cancel it
};

// The robot's options as the help text lists them; takeRobotOptions accepts exactly these.
QList<QCommandLineOption> robotOptionsHelp();

// Takes the robot's options out of `arguments` and leaves the host's own. On a malformed value
// writes the reason to stderr and gives nothing.
std::optional<RobotOptions> takeRobotOptions(QStringList& arguments);

// Opens the window through the module's export (modeless) and drives it; returns once the window
// is gone. Throws std::runtime_error when the window cannot be found or the line is not listed.
void runRobot(QLibrary& module, const RobotOptions& options);

}  // namespace erp::host

#include "host_options.h"
#include "host_search.h"
#include "host_session.h"
#include "operator_robot.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

int main(int argc, char* argv[]) {
  std::optional<erp::host::RobotOptions> robot;
  std::optional<erp::host::HostOptions> options;
  {
    // The command line is read before any window system is asked for: help and refused options
    // need no display.
    QCoreApplication linhaDeComando(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    robot = erp::host::takeRobotOptions(arguments);
    if (!robot) return 2;
    options = erp::host::parseOptions(arguments);
    if (!options) return 2;
  }
  QApplication app(argc, argv);
  try {
    erp::host::HostSession host(*options);
    host.openSession();
    host.writeSessionParameters();
    host.loadModule();
    host.syncModule();
    std::printf("module loaded: language=%d\n", options->language);
    std::fflush(stdout);
    if (!robot->search.isEmpty()) erp::host::runSearch(host.library(), robot->search, robot->printSearch);
    if (robot->openWindow) {
      // Someone at the screen gets the client's menus beside the monitor; a driven run does not.
      std::unique_ptr<erp::host::HostMenu> menu;
      if (!robot->runForSeconds && robot->errorTablePdf.isEmpty()) {
        menu = std::make_unique<erp::host::HostMenu>(host.library());
        menu->show();
      }
      erp::host::runRobot(host.library(), *robot);
    }
    host.releaseModule();
    host.closeSession();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erp-host: %s\n", e.what());
    return 1;
  }
  return 0;
}

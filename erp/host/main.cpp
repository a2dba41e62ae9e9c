#include "host_options.h"
#include "host_session.h"
#include "operator_robot.h"

#include <QApplication>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QStringList arguments = QApplication::arguments();
  const auto robot = erp::host::takeRobotOptions(arguments);
  if (!robot) return 2;
  const auto options = erp::host::parseOptions(arguments);
  if (!options) return 2;
  try {
    erp::host::HostSession host(*options);
    host.openSession();
    host.writeSessionParameters();
    host.loadModule();
    host.syncModule();
    std::printf("module loaded: language=%d\n", options->language);
    std::fflush(stdout);
    if (robot->openWindow) erp::host::runRobot(host.library(), *robot);
    host.releaseModule();
    host.closeSession();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erp-host: %s\n", e.what());
    return 1;
  }
  return 0;
}

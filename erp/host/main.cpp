#include "host_options.h"
#include "host_session.h"

#include <QApplication>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const auto options = erp::host::parseOptions(QApplication::arguments());
  if (!options) return 2;
  try {
    erp::host::HostSession host(*options);
    host.openSession();
    host.writeSessionParameters();
    host.loadModule();
    host.syncModule();
    std::printf("module loaded: language=%d\n", options->language);
    std::fflush(stdout);
    host.releaseModule();
    host.closeSession();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erp-host: %s\n", e.what());
    return 1;
  }
  return 0;
}

#include "qt_app.h"

namespace pa::test {

QCoreApplication& qtApp() {
  static int argc = 1;
  static char nome[] = "tests";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

}  // namespace pa::test

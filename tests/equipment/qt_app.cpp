#include <QCoreApplication>

namespace pa::test {

// One QCoreApplication for the whole test binary, created by the first test that needs events.
QCoreApplication& qtApp() {
  static int argc = 1;
  static char nome[] = "equipment_tests";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

}  // namespace pa::test

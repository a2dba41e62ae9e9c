/*
 * Supplies tests with a lazily built Qt application object and a free port number.
 */
#include "qt_app.h"

#include <QTcpServer>

namespace pa::test {

QCoreApplication& qtApp() {
  // QCoreApplication keeps referring to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char nome[] = "tests";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

quint16 portaLivre() {
  QTcpServer s;
  // Port 0 lets the system choose; s gives the port back on return.
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

}  // namespace pa::test

// Stands in for the Torfresma conveyor controller: connects to the module's server port and
// sends readings (or error words) one at a time, printing every answer it gets.

#include "common/console.h"
#include "common/sim_messages.h"
#include "torfresma_sim/torfresma_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

using namespace pa::equipment;

namespace {

bool toInt(const QCommandLineParser& p, const QString& name, int min, int& out) {
  bool ok = false;
  const int v = p.value(name).toInt(&ok);
  if (!ok || v < min) {
    printError(QStringLiteral("invalid --%1: %2").arg(name, p.value(name)));
    return false;
  }
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("torfresma-sim"));

  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("Torfresma conveyor controller simulator."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("host"), QStringLiteral("Module host."), QStringLiteral("H"), QStringLiteral("127.0.0.1")},
      {QStringLiteral("port"), QStringLiteral("Module port (port_automatizacao)."), QStringLiteral("P")},
      {QStringLiteral("connect-timeout"), QStringLiteral("Seconds to keep retrying the connection."), QStringLiteral("S"), QStringLiteral("10")},
      {QStringLiteral("file"), QStringLiteral("Messages, one per line; blank lines and # comments skipped."), QStringLiteral("F")},
      {QStringLiteral("generate"), QStringLiteral("Generate N readings instead of --file."), QStringLiteral("N")},
      {QStringLiteral("products"), QStringLiteral("Product codes for --generate, comma separated."), QStringLiteral("LIST"), QStringLiteral("1234")},
      {QStringLiteral("prelabels"), QStringLiteral("Pre-label ids for --generate (default 1..N)."), QStringLiteral("LIST")},
      {QStringLiteral("pieces"), QStringLiteral("Piece count for --generate."), QStringLiteral("N"), QStringLiteral("1")},
      {QStringLiteral("grams"), QStringLiteral("Gross weight in grams for --generate."), QStringLiteral("G"), QStringLiteral("12345")},
      {QStringLiteral("answer-timeout"), QStringLiteral("Milliseconds to wait for each answer."), QStringLiteral("MS"), QStringLiteral("3000")},
      {QStringLiteral("interval"), QStringLiteral("Milliseconds between answer and next message."), QStringLiteral("MS"), QStringLiteral("500")},
      {QStringLiteral("repeat"), QStringLiteral("Send the whole list a second time.")},
      {QStringLiteral("passes"), QStringLiteral("Send the whole list N times (0: until interrupted)."), QStringLiteral("N")},
      {QStringLiteral("hex"), QStringLiteral("Also print each answer's bytes in hex.")},
  });
  p.process(app);

  TorfresmaSimOptions o;
  o.host = p.value(QStringLiteral("host"));
  int port = 0;
  if (!p.isSet(QStringLiteral("port"))) {
    printError(QStringLiteral("--port is required"));
    return 1;
  }
  if (!toInt(p, QStringLiteral("port"), 1, port) || port > 65535) return 1;
  o.port = static_cast<quint16>(port);
  if (!toInt(p, QStringLiteral("connect-timeout"), 0, o.connectTimeoutS)) return 1;
  if (!toInt(p, QStringLiteral("answer-timeout"), 0, o.answerTimeoutMs)) return 1;
  if (!toInt(p, QStringLiteral("interval"), 0, o.intervalMs)) return 1;
  o.hex = p.isSet(QStringLiteral("hex"));
  o.passes = p.isSet(QStringLiteral("repeat")) ? 2 : 1;
  if (p.isSet(QStringLiteral("passes")) && !toInt(p, QStringLiteral("passes"), 0, o.passes)) return 1;

  QStringList messages;
  if (p.isSet(QStringLiteral("file"))) {
    QString error;
    if (!loadMessageFile(p.value(QStringLiteral("file")), messages, &error)) {
      printError(QStringLiteral("cannot read %1: %2").arg(p.value(QStringLiteral("file")), error));
      return 1;
    }
  } else if (p.isSet(QStringLiteral("generate"))) {
    int n = 0, pieces = 0;
    if (!toInt(p, QStringLiteral("generate"), 1, n) || !toInt(p, QStringLiteral("pieces"), 0, pieces)) return 1;
    const QStringList products = splitList(p.value(QStringLiteral("products")));
    const QStringList prelabels = splitList(p.value(QStringLiteral("prelabels")));
    if (products.isEmpty()) {
      printError(QStringLiteral("--products is empty"));
      return 1;
    }
    for (int i = 0; i < n; ++i) {
      const QString preLabel = prelabels.isEmpty() ? QString::number(i + 1) : prelabels.at(i % prelabels.size());
      messages << torfresmaReading(products.at(i % products.size()), preLabel, pieces, p.value(QStringLiteral("grams")));
    }
  }
  if (messages.isEmpty()) {
    printError(QStringLiteral("no messages: give --file or --generate"));
    return 1;
  }

  TorfresmaSim sim(o, messages);
  QObject::connect(&sim, &TorfresmaSim::finished, &app, [](int code) { QCoreApplication::exit(code); });
  QTimer::singleShot(0, &sim, &TorfresmaSim::start);
  return app.exec();
}

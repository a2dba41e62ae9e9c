// Stands in for the Torfresma conveyor controller: connects to the module's server port and
// sends readings (or error words) one at a time, printing every answer it gets.

#include "common/console.h"
#include "common/sim_messages.h"
#include "common/sim_options.h"
#include "torfresma_sim/torfresma_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

using namespace pa::equipment;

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
      {QStringLiteral("reconnect"), QStringLiteral("When the module drops the connection, connect again and go on.")},
  });
  // Handles --help and unknown options itself by ending the process, so the code below sees only a
  // command line that parsed.
  p.process(app);

  TorfresmaSimOptions o;
  o.host = p.value(QStringLiteral("host"));
  int port = 0;
  // Unlike the other connection options the port has no default, so its absence gets a message of
  // its own before the number is parsed.
  if (!p.isSet(QStringLiteral("port"))) {
    printError(QStringLiteral("--port is required"));
    return 1;
  }
  // Values above 65535 are refused before the cast to quint16, which would wrap 65537 to 1.
  if (!optionInt(p, QStringLiteral("port"), 1, port) || port > 65535) return 1;
  o.port = static_cast<quint16>(port);
  // Options left out still give the text of their parser default, so these calls overwrite the
  // defaults in TorfresmaSimOptions. This one is in seconds, the next two in milliseconds.
  if (!optionInt(p, QStringLiteral("connect-timeout"), 0, o.connectTimeoutS)) return 1;
  if (!optionInt(p, QStringLiteral("answer-timeout"), 0, o.answerTimeoutMs)) return 1;
  if (!optionInt(p, QStringLiteral("interval"), 0, o.intervalMs)) return 1;
  o.hex = p.isSet(QStringLiteral("hex"));
  o.reconnect = p.isSet(QStringLiteral("reconnect"));
  if (!optionPasses(p, o.passes)) return 1;

  QStringList messages;
  if (!messagesFromFile(p, messages)) return 1;
  // Messages from the file take precedence: --generate is used only when the file gave none.
  if (messages.isEmpty() && p.isSet(QStringLiteral("generate"))) {
    int n = 0, pieces = 0;
    if (!optionInt(p, QStringLiteral("generate"), 1, n) || !optionInt(p, QStringLiteral("pieces"), 0, pieces)) return 1;
    const QStringList products = splitList(p.value(QStringLiteral("products")));
    const QStringList prelabels = splitList(p.value(QStringLiteral("prelabels")));
    // An empty product list must stop here, since the loop takes i modulo its size. An empty
    // pre-label list is fine and means numbering from 1.
    if (products.isEmpty()) {
      printError(QStringLiteral("--products is empty"));
      return 1;
    }
    // Both lists wrap on their own. With products 10,20,30, pre-labels 5,6 and n = 4 the pairs are
    // 10/5, 20/6, 30/5, 10/6. Piece count and weight are the same in every reading.
    for (int i = 0; i < n; ++i) {
      const QString preLabel = prelabels.isEmpty() ? QString::number(i + 1) : prelabels.at(i % prelabels.size());
      messages << torfresmaReading(products.at(i % products.size()), preLabel, pieces, p.value(QStringLiteral("grams")));
    }
  }
  // TorfresmaSim::sendNext() reads entry 0 after each wrap without checking, so it needs at least
  // one message.
  if (!haveMessages(messages)) return 1;

  TorfresmaSim sim(o, messages);
  // The code given to finished() becomes the exit code of the process: 0 when all passes were
  // sent, 2 when no connection was made in time, 3 when the module dropped the connection without
  // --reconnect. Bad options end with 1 above.
  QObject::connect(&sim, &TorfresmaSim::finished, &app, [](int code) { QCoreApplication::exit(code); });
  // Starts from inside the event loop: a finished() emitted before exec() would call exit() with
  // no loop to end, and the program would then keep running.
  QTimer::singleShot(0, &sim, &TorfresmaSim::start);
  return app.exec();
}

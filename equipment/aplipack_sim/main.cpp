// Stands in for the Aplipack conveyor controller: listens for the module and, once it is
// connected, sends one message per interval from a file or a generated list.

#include "aplipack_sim/aplipack_sim.h"
#include "common/console.h"
#include "common/sim_messages.h"
#include "common/sim_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using namespace pa::equipment;

// Returns 1 for bad options or an empty message list and 2 when the port cannot be opened;
// otherwise the exit code is the one carried by finished.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("aplipack-sim"));

  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("Aplipack conveyor controller simulator."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."), QStringLiteral("P"), QStringLiteral("0")},
      {QStringLiteral("file"), QStringLiteral("Messages, one per line; blank lines and # comments skipped."), QStringLiteral("F")},
      {QStringLiteral("generate"), QStringLiteral("Generate N messages instead of --file."), QStringLiteral("N")},
      {QStringLiteral("ids"), QStringLiteral("Pre-label id_alfa values for --generate, comma separated (default A000001..)."), QStringLiteral("LIST")},
      {QStringLiteral("products"), QStringLiteral("Product codes for --generate, comma separated."), QStringLiteral("LIST"), QStringLiteral("1234")},
      {QStringLiteral("pieces"), QStringLiteral("Piece count for --generate."), QStringLiteral("N"), QStringLiteral("1")},
      {QStringLiteral("kg"), QStringLiteral("Weight in kg with '.' for --generate."), QStringLiteral("KG"), QStringLiteral("1.234")},
      {QStringLiteral("interval"), QStringLiteral("Milliseconds between messages."), QStringLiteral("MS"), QStringLiteral("2000")},
      {QStringLiteral("linger"), QStringLiteral("Milliseconds to stay after the last message."), QStringLiteral("MS"), QStringLiteral("1000")},
      {QStringLiteral("repeat"), QStringLiteral("Send the whole list a second time.")},
      {QStringLiteral("passes"), QStringLiteral("Send the whole list N times (0: until interrupted)."), QStringLiteral("N")},
  });
  // Ends the program by itself for --help or an unknown option, so the code below sees only
  // options that parsed.
  p.process(app);

  AplipackSimOptions o;
  int port = 0;
  // optionInt checks only the lower bound. Without the upper check the cast would wrap 65536 to 0,
  // which means any free port.
  if (!optionInt(p, QStringLiteral("port"), 0, port) || port > 65535) return 1;
  o.port = static_cast<quint16>(port);
  // Zero is accepted: the timer then fires on every turn of the event loop.
  if (!optionInt(p, QStringLiteral("interval"), 0, o.intervalMs)) return 1;
  if (!optionInt(p, QStringLiteral("linger"), 0, o.lingerMs)) return 1;
  if (!optionPasses(p, o.passes)) return 1;

  QStringList messages;
  if (!messagesFromFile(p, messages)) return 1;
  // Messages from --file win. --generate is used only when the file gave none, for instance
  // because it holds nothing but comments.
  if (messages.isEmpty() && p.isSet(QStringLiteral("generate"))) {
    int n = 0, pieces = 0;
    if (!optionInt(p, QStringLiteral("generate"), 1, n) || !optionInt(p, QStringLiteral("pieces"), 0, pieces)) return 1;
    const QStringList ids = splitList(p.value(QStringLiteral("ids")));
    const QStringList products = splitList(p.value(QStringLiteral("products")));
    // A list such as "," splits to nothing, and the modulo below would then divide by zero.
    if (products.isEmpty()) {
      printError(QStringLiteral("--products is empty"));
      return 1;
    }
    for (int i = 0; i < n; ++i) {
      // Ids and products cycle independently: with ids X,Y and three messages the ids are X, Y, X.
      // Without --ids, i = 0 gives A000001.
      const QString id = ids.isEmpty() ? QStringLiteral("A%1").arg(i + 1, 6, 10, QLatin1Char('0')) : ids.at(i % ids.size());
      messages << aplipackMessage(id, products.at(i % products.size()), pieces, p.value(QStringLiteral("kg")));
    }
  }
  if (!haveMessages(messages)) return 1;

  AplipackSim sim(o, messages);
  // finished is emitted from a timer, so it arrives while exec is running, which is when exit can
  // end the loop.
  QObject::connect(&sim, &AplipackSim::finished, &app, [](int code) { QCoreApplication::exit(code); });
  QString error;
  if (!sim.start(&error)) {
    printError(QStringLiteral("ERROR cannot listen on port %1: %2").arg(port).arg(error));
    return 2;
  }
  return app.exec();
}

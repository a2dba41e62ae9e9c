// Stands in for a station's scale: a serial scale on a pseudo-terminal, or a network scale that
// serves its strings to every client over TCP. It sends its current string every interval; each
// weight of the list holds for a while, its first strings in motion, then stable.

#include "common/console.h"
#include "common/pty_device.h"
#include "common/scale_strings.h"
#include "common/sim_messages.h"
#include "common/sim_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

using namespace pa::equipment;

// One timer drives both kinds of scale: each tick builds a single string and writes it to the
// pseudo-terminal or to every connected client. Returns 1 for bad options and 2 when the device or
// the port cannot be opened.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("balanca-sim"));

  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("Station scale simulator (serial on a pseudo-terminal, or TCP)."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("pty-link"), QStringLiteral("Serial scale: link this path to the pseudo-terminal the module opens."), QStringLiteral("PATH")},
      {QStringLiteral("tcp-port"), QStringLiteral("Network scale: listen on this port (0: any free port)."), QStringLiteral("P")},
      {QStringLiteral("format"), QStringLiteral("String format: stx or continuo."), QStringLiteral("F"), QStringLiteral("stx")},
      {QStringLiteral("kg"), QStringLiteral("Weights in kg, comma separated, used in turn."), QStringLiteral("LIST"), QStringLiteral("12.5")},
      {QStringLiteral("interval"), QStringLiteral("Milliseconds between strings."), QStringLiteral("MS"), QStringLiteral("100")},
      {QStringLiteral("hold"), QStringLiteral("Milliseconds each weight stays on the scale."), QStringLiteral("MS"), QStringLiteral("3000")},
      {QStringLiteral("settle"), QStringLiteral("Strings in motion at the start of each weight."), QStringLiteral("N"), QStringLiteral("3")},
  });
  p.process(app);

  const auto format = scaleFormatNamed(p.value(QStringLiteral("format")));
  if (!format) {
    printError(QStringLiteral("--format must be stx or continuo"));
    return 1;
  }
  QList<double> pesos;
  // The comma separates weights, so the decimal sign has to be a point: "12,5" is read as two
  // weights, 12 and 5.
  for (const QString& t : splitList(p.value(QStringLiteral("kg")))) {
    bool ok = false;
    const double kg = t.toDouble(&ok);
    if (!ok || kg < 0) {
      printError(QStringLiteral("--kg: not a weight: ") + t);
      return 1;
    }
    pesos << kg;
  }
  int intervalo = 0, segura = 0, assenta = 0;
  // The minimum of 1 for the interval keeps the division for porPeso defined, and a non-empty list
  // keeps the modulo and at(0) in the tick valid.
  if (pesos.isEmpty() || !optionInt(p, QStringLiteral("interval"), 1, intervalo) ||
      !optionInt(p, QStringLiteral("hold"), 1, segura) || !optionInt(p, QStringLiteral("settle"), 0, assenta))
    return 1;
  // The two flags are equal both when neither option is given and when both are, so one test
  // covers the two mistakes.
  if (p.isSet(QStringLiteral("pty-link")) == p.isSet(QStringLiteral("tcp-port"))) {
    printError(QStringLiteral("give exactly one of --pty-link or --tcp-port"));
    return 1;
  }

  std::unique_ptr<PtyDevice> pty;
  std::unique_ptr<QTcpServer> servidor;
  QList<QTcpSocket*> clientes;
  if (p.isSet(QStringLiteral("pty-link"))) {
    pty = std::make_unique<PtyDevice>();
    QString erro;
    if (!pty->ok() || !pty->linkTo(p.value(QStringLiteral("pty-link")), &erro)) {
      printError(QStringLiteral("ERROR cannot create the pseudo-terminal: ") + erro);
      return 2;
    }
    printLine(QStringLiteral("PTY %1 -> %2").arg(p.value(QStringLiteral("pty-link")), pty->slavePath()));
  } else {
    int porta = 0;
    if (!optionInt(p, QStringLiteral("tcp-port"), 0, porta) || porta > 65535) return 1;
    servidor = std::make_unique<QTcpServer>();
    if (!servidor->listen(QHostAddress::Any, static_cast<quint16>(porta))) {
      printError(QStringLiteral("ERROR cannot listen: ") + servidor->errorString());
      return 2;
    }
    QObject::connect(servidor.get(), &QTcpServer::newConnection, [&] {
      while (QTcpSocket* c = servidor->nextPendingConnection()) {
        clientes << c;
        printLine(QStringLiteral("CLIENT %1").arg(c->peerAddress().toString()));
        // The socket leaves the list first, so that no later tick writes to it. Its deletion is
        // deferred because this runs inside one of its own signals.
        QObject::connect(c, &QTcpSocket::disconnected, [&clientes, c] {
          clientes.removeAll(c);
          c->deleteLater();
        });
      }
    });
    printLine(QStringLiteral("LISTENING %1").arg(servidor->serverPort()));
  }

  int indice = 0, enviados = 0;
  // Strings per weight: a hold of 3000 at an interval of 100 gives 30. A hold shorter than the
  // interval divides to 0 and is raised to 1, so each weight is sent at least once.
  const int porPeso = std::max(1, segura / intervalo);
  QTimer tique;
  QObject::connect(&tique, &QTimer::timeout, [&] {
    const double kg = pesos.at(indice % pesos.size());
    // enviados counts the strings already sent for this weight, so settle 3 puts strings 0, 1 and
    // 2 in motion. If settle is not below porPeso, no string of the weight is stable.
    const bool estavel = enviados >= assenta;
    // In motion the scale shows 90% of the weight: 12.5 kg reads 11.25.
    const QByteArray s = scaleString(*format, estavel ? kg : kg * 0.9, estavel);
    // Nothing is retried when the line is full; the next tick sends a fresh string.
    if (pty) pty->write(s);
    for (QTcpSocket* c : clientes) c->write(s);
    // The next weight is announced right after the last string of the current one, an interval
    // before its own first string.
    if (++enviados >= porPeso) {
      enviados = 0;
      ++indice;
      printLine(QStringLiteral("WEIGHT %1").arg(pesos.at(indice % pesos.size()), 0, 'f', 3));
    }
  });
  // The tick announces only the weights that follow, so the first is announced here.
  printLine(QStringLiteral("WEIGHT %1").arg(pesos.at(0), 0, 'f', 3));
  tique.start(intervalo);
  return app.exec();
}

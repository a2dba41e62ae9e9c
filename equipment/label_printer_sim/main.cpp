// Stands in for a network label printer: listens on a TCP port, stores every label it receives
// (one connection, one label) in a folder, one file each, and prints a line per label.

#include "common/console.h"
#include "common/sim_options.h"
#include "label_printer_sim/label_printer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

using namespace pa::equipment;

namespace {
// The read end [0] is watched by the event loop and the write end [1] belongs to the signal
// handler. Both stay -1 until pipe() fills them, so the handlers are installed only after that.
int sinal[2] = {-1, -1};
// Runs in signal context, where Qt calls are not allowed but write() is. The byte's value carries
// nothing: what counts is that the read end becomes readable and wakes the event loop.
void aoSinal(int) {
  const char c = 's';
  [[maybe_unused]] const auto n = ::write(sinal[1], &c, 1);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("label-printer-sim"));

  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("Network label printer simulator (raw TCP, one label per connection)."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."), QStringLiteral("P"), QStringLiteral("9100")},
      {QStringLiteral("dir"), QStringLiteral("Folder the labels are stored in (default: " LABEL_PRINTER_DEFAULT_DIR ")."), QStringLiteral("D"),
       QStringLiteral(LABEL_PRINTER_DEFAULT_DIR)},
      {QStringLiteral("any-address"), QStringLiteral("Listen on every address, not only 127.0.0.1.")},
      {QStringLiteral("never-read"), QStringLiteral("Misbehave: accept connections and never read them.")},
      {QStringLiteral("drop-after"), QStringLiteral("Misbehave: drop each connection after N bytes."), QStringLiteral("N")},
      {QStringLiteral("show"), QStringLiteral("Also print each label's text.")},
  });
  p.process(app);

  OpcoesImpressora o;
  int porta = 0;
  // The upper bound is checked before the cast to quint16, which would wrap: 65536 would become 0
  // and ask for any free port.
  if (!optionInt(p, QStringLiteral("port"), 0, porta) || porta > 65535) return 1;
  o.porta = static_cast<quint16>(porta);
  o.pasta = p.value(QStringLiteral("dir"));
  if (p.isSet(QStringLiteral("never-read"))) o.comportamento = ComportamentoImpressora::NuncaLe;
  // Tested after never-read, so drop-after wins when both are given.
  if (p.isSet(QStringLiteral("drop-after"))) {
    if (!optionInt(p, QStringLiteral("drop-after"), 0, o.bytesAntesDeCair)) return 1;
    o.comportamento = ComportamentoImpressora::CaiNoMeio;
  }
  const bool mostrar = p.isSet(QStringLiteral("show"));

  // SIGINT/SIGTERM end the run cleanly (threads joined, every stored label complete). Set up
  // before "LISTENING": whoever reads that line may stop the printer at once.
  if (::pipe(sinal) != 0) return 2;
  std::signal(SIGINT, aoSinal);
  std::signal(SIGTERM, aoSinal);
  // A signal that comes before app.exec() is not lost: its byte waits in the pipe and the notifier
  // fires once the loop runs.
  QSocketNotifier notificador(sinal[0], QSocketNotifier::Read);
  QObject::connect(&notificador, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });

  ImpressoraVirtual impressora(o);
  // Set before iniciar(), because the printer's threads may call it as soon as a connection is
  // accepted. It runs on those threads, not on the main one, and holds its own copy of mostrar.
  impressora.aoReceber([mostrar](int n, const QByteArray& dados, const QString& arquivo) {
    printLine(QStringLiteral("LABEL %1 %2 bytes %3").arg(n).arg(dados.size()).arg(arquivo));
    if (mostrar) printLine(QString::fromUtf8(dados).trimmed());
  });
  QString erro;
  if (!impressora.iniciar(&erro, p.isSet(QStringLiteral("any-address")))) {
    printError(QStringLiteral("ERROR cannot listen on port %1: %2").arg(porta).arg(erro));
    return 2;
  }
  // Prints the port the printer reports, not the one asked for: with --port 0 this line is how the
  // caller learns where to connect.
  printLine(QStringLiteral("LISTENING %1").arg(impressora.porta()));

  const int codigo = app.exec();
  // The total below is read only after the printer was told to stop.
  impressora.parar();
  printLine(QStringLiteral("DONE %1 labels").arg(impressora.etiquetas().size()));
  return codigo;
}

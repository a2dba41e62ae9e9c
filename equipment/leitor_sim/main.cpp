// Stands in for a station's barcode reader on a pseudo-terminal: sends one pre-label barcode per
// interval, or per line read on standard input, each followed by the reader's stop text.

#include "common/console.h"
#include "common/pty_device.h"
#include "common/sim_messages.h"
#include "common/sim_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

using namespace pa::equipment;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("leitor-sim"));

  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("Barcode reader simulator on a pseudo-terminal."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("pty-link"), QStringLiteral("Link this path to the pseudo-terminal the module opens."), QStringLiteral("PATH")},
      {QStringLiteral("file"), QStringLiteral("Barcodes, one per line; blank lines and # comments skipped."), QStringLiteral("F")},
      {QStringLiteral("generate"), QStringLiteral("Generate N barcodes instead of --file."), QStringLiteral("N")},
      {QStringLiteral("products"), QStringLiteral("Product codes for --generate."), QStringLiteral("LIST"), QStringLiteral("1234")},
      {QStringLiteral("prelabels"), QStringLiteral("Pre-label numbers for --generate (default 1..N)."), QStringLiteral("LIST")},
      {QStringLiteral("pieces"), QStringLiteral("Piece count for --generate."), QStringLiteral("N"), QStringLiteral("1")},
      {QStringLiteral("stop-text"), QStringLiteral("Sent after each barcode: cr, crlf, etx or none."), QStringLiteral("T"), QStringLiteral("cr")},
      {QStringLiteral("start-delay"), QStringLiteral("Milliseconds before the first barcode."), QStringLiteral("MS"), QStringLiteral("2000")},
      {QStringLiteral("interval"), QStringLiteral("Milliseconds between barcodes."), QStringLiteral("MS"), QStringLiteral("4000")},
      {QStringLiteral("linger"), QStringLiteral("Milliseconds the device stays after the last barcode."), QStringLiteral("MS"), QStringLiteral("1000")},
      {QStringLiteral("repeat"), QStringLiteral("Send the whole list a second time.")},
      {QStringLiteral("passes"), QStringLiteral("Send the whole list N times (0: until interrupted)."), QStringLiteral("N")},
      {QStringLiteral("on-input"), QStringLiteral("Send the next barcode for each line read on standard input "
                                                  "(as an operator scans), instead of the delay and the interval.")},
  });
  p.process(app);

  int intervalo = 0, atraso = 0, passes = 1, fica = 0;
  // Options are checked before the pseudo-terminal is created, so a bad value ends the run with 1
  // and leaves no link behind. Exit code 2 is kept for a device that could not be created.
  if (!optionInt(p, QStringLiteral("interval"), 1, intervalo) || !optionInt(p, QStringLiteral("start-delay"), 0, atraso) ||
      !optionInt(p, QStringLiteral("linger"), 0, fica) ||
      !optionPasses(p, passes))
    return 1;
  // Stays empty for "none", so the barcode then goes out with nothing after it.
  QByteArray fim;
  const QString t = p.value(QStringLiteral("stop-text"));
  if (t == QLatin1String("cr")) fim = "\r";
  else if (t == QLatin1String("crlf")) fim = "\r\n";
  else if (t == QLatin1String("etx")) fim = "\x03";
  else if (t != QLatin1String("none")) {
    printError(QStringLiteral("--stop-text must be cr, crlf, etx or none"));
    return 1;
  }
  if (!p.isSet(QStringLiteral("pty-link"))) {
    printError(QStringLiteral("--pty-link is required"));
    return 1;
  }

  QStringList codigos;
  if (!messagesFromFile(p, codigos)) return 1;
  // Barcodes read from the file take precedence: --generate counts only when the file gave none.
  if (codigos.isEmpty() && p.isSet(QStringLiteral("generate"))) {
    int n = 0, pecas = 0;
    if (!optionInt(p, QStringLiteral("generate"), 1, n) || !optionInt(p, QStringLiteral("pieces"), 0, pecas)) return 1;
    const QStringList produtos = splitList(p.value(QStringLiteral("products")));
    const QStringList pre = splitList(p.value(QStringLiteral("prelabels")));
    if (produtos.isEmpty()) {
      printError(QStringLiteral("--products is empty"));
      return 1;
    }
    // Products and pre-labels cycle independently. With products A,B, pre-labels 7,8,9 and n = 4
    // the pairs are A/7, B/8, A/9, B/7. Without a pre-label list the numbers run 1 to n.
    for (int i = 0; i < n; ++i) {
      const QString numero = pre.isEmpty() ? QString::number(i + 1) : pre.at(i % pre.size());
      // The barcode is the reading without its weight: 25 characters up to the "%".
      codigos << torfresmaReading(produtos.at(i % produtos.size()), numero, pecas, QString()).chopped(1);
    }
  }
  // enviar() relies on a list that is not empty: after going back to index 0 it reads that entry
  // without another check.
  if (!haveMessages(codigos)) return 1;

  PtyDevice pty;
  QString erro;
  if (!pty.ok() || !pty.linkTo(p.value(QStringLiteral("pty-link")), &erro)) {
    printError(QStringLiteral("ERROR cannot create the pseudo-terminal: ") + erro);
    return 2;
  }
  printLine(QStringLiteral("PTY %1 -> %2").arg(p.value(QStringLiteral("pty-link")), pty.slavePath()));

  // i is the index of the next barcode and passe the number of whole passes done. The lambdas
  // below hold these by reference, which works because main() stays in exec() while they run.
  int i = 0, passe = 0;
  QTimer tique;
  // Sends one barcode per call and notices the end of a pass only on the call after its last
  // barcode. With 3 barcodes and 2 passes, calls 1 to 6 send, and call 7 prints DONE 6 and
  // schedules the exit.
  auto enviar = [&] {
    if (i >= codigos.size()) {
      i = 0;
      // With passes at 0 the count is never incremented, so an endless run cannot overflow it.
      if (passes != 0 && ++passe >= passes) {
        printLine(QStringLiteral("DONE %1 barcodes").arg(codigos.size() * passes));
        // i is already back at 0, so a tick during the linger time would start the list again if
        // the timer kept running.
        tique.stop();
        // Unplugging the reader ends the module's run: stay plugged in a while.
        QTimer::singleShot(fica, [] { QCoreApplication::exit(0); });
        return;
      }
    }
    const QString c = codigos.at(i++);
    // Goes out as Latin-1, one byte per character, with the stop text in the same write. The SENT
    // line leaves the stop text out.
    pty.write(c.toLatin1() + fim);
    printLine(QStringLiteral("SENT ") + c);
  };
  // This branch runs its own exec() because the notifier is local to the block: leaving the block
  // would destroy it and end the reading of standard input.
  if (p.isSet(QStringLiteral("on-input"))) {
    // One barcode per line; the end of the input changes nothing (the device stays plugged in).
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entrada, &QSocketNotifier::activated, [&] {
      char buf[256];
      // One read may bring several lines or only part of one, so newlines are counted and the text
      // itself is ignored. "a\nb\nc" sends two barcodes; the third waits for its own newline.
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      // At end of input the descriptor stays readable, so an enabled notifier would fire without
      // pause. Disabling it leaves the event loop idle but running.
      if (n <= 0) {
        entrada.setEnabled(false);
        return;
      }
      for (ssize_t k = 0; k < n; ++k)
        if (buf[k] == '\n') enviar();
    });
    return app.exec();
  }
  QObject::connect(&tique, &QTimer::timeout, enviar);
  // The first barcode follows the delay and the later ones the interval: with 2000 and 4000 they
  // go out at about 2000, 6000 and 10000 ms. This first call cannot reach the end of the list, so
  // starting the timer after it never undoes the stop in enviar().
  QTimer::singleShot(atraso, [&] {
    enviar();
    tique.start(intervalo);
  });
  return app.exec();
}

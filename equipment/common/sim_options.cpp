/*
 * Checks simulator options and prints the complaint itself, so a caller only has to return its
 * exit code.
 */
#include "common/sim_options.h"

#include "common/console.h"
#include "common/sim_messages.h"

namespace pa::equipment {

bool optionInt(const QCommandLineParser& p, const QString& name, int min, int& out) {
  bool ok = false;
  // An option that was not given yields its default; with no default the text is empty and the
  // conversion fails. out is written only on success.
  const int v = p.value(name).toInt(&ok);
  if (!ok || v < min) {
    printError(QStringLiteral("invalid --%1: %2").arg(name, p.value(name)));
    return false;
  }
  out = v;
  return true;
}

bool optionPasses(const QCommandLineParser& p, int& passes) {
  // --passes overrides --repeat when both are given.
  passes = p.isSet(QStringLiteral("repeat")) ? 2 : 1;
  return !p.isSet(QStringLiteral("passes")) || optionInt(p, QStringLiteral("passes"), 0, passes);
}

bool messagesFromFile(const QCommandLineParser& p, QStringList& messages) {
  if (!p.isSet(QStringLiteral("file"))) return true;
  QString error;
  if (loadMessageFile(p.value(QStringLiteral("file")), messages, &error)) return true;
  printError(QStringLiteral("cannot read %1: %2").arg(p.value(QStringLiteral("file")), error));
  return false;
}

bool haveMessages(const QStringList& messages) {
  if (!messages.isEmpty()) return true;
  printError(QStringLiteral("no messages: give --file or --generate"));
  return false;
}

}  // namespace pa::equipment

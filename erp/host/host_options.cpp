#include "host_options.h"

#include "operator_robot.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace erp::host {
namespace {

std::optional<int> inteiro(const QString& texto) {
  bool ok = false;
  const int v = texto.toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

void erro(const QString& texto) { std::fprintf(stderr, "erp-host: %s\n", qPrintable(texto)); }

}  // namespace

std::optional<HostOptions> parseOptions(const QStringList& arguments) {
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("ERP client host for the automated-production module"));
  p.addHelpOption();
  const QCommandLineOption conninfo(QStringLiteral("conninfo"), QStringLiteral("ERP database session (libpq connection string)."), QStringLiteral("STR"));
  const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("Session language: 1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("N"), QStringLiteral("1"));
  const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Default company of the session."), QStringLiteral("N"), QStringLiteral("1"));
  const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("Module library to load."), QStringLiteral("PATH"));
  p.addOptions({conninfo, language, company, module});
  // The operator robot takes its options out before this parser sees the command line; they are
  // added here so that --help lists every option the host accepts.
  p.addOptions(robotOptionsHelp());
  if (!p.parse(arguments)) {
    erro(p.errorText());
    return std::nullopt;
  }
  if (p.isSet(QStringLiteral("help"))) p.showHelp(0);

  HostOptions o;
  o.conninfo = p.value(conninfo);
  if (o.conninfo.isEmpty()) {
    erro(QStringLiteral("--conninfo is required"));
    return std::nullopt;
  }
  const auto lang = inteiro(p.value(language));
  const auto comp = inteiro(p.value(company));
  if (!lang || !comp) {
    erro(QStringLiteral("--language and --company take whole numbers"));
    return std::nullopt;
  }
  // The module knows these three; any other number would leave the session in a language
  // nobody reads.
  if (*lang < 1 || *lang > 3) {
    erro(QStringLiteral("unknown --language %1: the valid values are 1 (Portuguese), 2 (Spanish), 3 (English)").arg(*lang));
    return std::nullopt;
  }
  o.language = *lang;
  o.company = *comp;
  o.modulePath = p.isSet(module)
                     ? p.value(module)
                     : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/libproducaoautomatica.so"));
  return o;
}

}  // namespace erp::host

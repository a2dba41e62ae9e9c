/*
 * Runs a throwaway print scheduler for the tests. The constructor checks for the programs, writes
 * two configuration files into a temporary folder, starts cupsd and waits until it listens; a step
 * that fails leaves its reason in erro_ and skips the rest. Queues are then made and removed by
 * running lpadmin against that scheduler's port, so erro_ must be empty before they are used.
 */
#include "cups_privado.h"

#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pa::test {
namespace {

// The address is zeroed, so bind asks for port 0 and the kernel picks a free one, which
// getsockname reads back. Closing the socket releases the port for cupsd to listen on.
quint16 portaLivre() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t t = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &t);
  ::close(s);
  return ntohs(a.sin_port);
}

bool gravar(const QString& caminho, const QString& texto) {
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(texto.toUtf8());
  return true;
}

}  // namespace

CupsPrivado::CupsPrivado() {
  const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")}).isEmpty()) {
    erro_ = QStringLiteral("cupsd or lpadmin not installed (package cups)");
    return;
  }
  if (!dir_.isValid()) {
    erro_ = QStringLiteral("no temporary folder");
    return;
  }
  // The scheduler hands spool files to its backends as another user: the folders must be reachable.
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
  const QString raiz = dir_.path();
  for (const char* sub : {"spool", "cache", "state", "log"}) {
    const QString p = raiz + QLatin1Char('/') + QLatin1String(sub);
    ::mkdir(QFile::encodeName(p).constData(), 0755);
  }
  porta_ = portaLivre();
  const QString conf = raiz + QStringLiteral("/cupsd.conf");
  const QString arquivos = raiz + QStringLiteral("/cups-files.conf");
  gravar(conf, QStringLiteral("Listen 127.0.0.1:%1\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                   .arg(porta_));
  // ErrorLog goes to stderr because the start-up loop below reads the log from the process's
  // output.
  gravar(arquivos, QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/spool\n"
                                  "ErrorLog stderr\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\nPrintcap %1/printcap\n")
                       .arg(raiz));
  // Merging brings stderr into readAll, and -f keeps cupsd in the foreground, so cupsd_ stays the
  // scheduler itself for the state checks and for terminate.
  cupsd_.setProcessChannelMode(QProcess::MergedChannels);
  cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), arquivos});
  if (!cupsd_.waitForStarted(10000)) {
    erro_ = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
    return;
  }
  // Ready once it says it listens (its log goes to our pipe).
  QByteArray log;
  const QByteArray pronto = "Listening to 127.0.0.1:" + QByteArray::number(porta_);
  // The log accumulates because the line may arrive split over several reads. The 10 seconds limit
  // each wait for output, not the whole start.
  while (!log.contains(pronto)) {
    if (cupsd_.state() != QProcess::Running || !cupsd_.waitForReadyRead(10000)) {
      erro_ = QStringLiteral("cupsd did not come up: ") + QString::fromUtf8(log + cupsd_.readAll());
      return;
    }
    log += cupsd_.readAll();
  }
  qputenv("CUPS_SERVER", servidor().toUtf8());
}

// cupsd has to end before the members go: dir_ then deletes the folder that holds its spool and
// logs.
CupsPrivado::~CupsPrivado() {
  if (cupsd_.state() != QProcess::NotRunning) {
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
      cupsd_.kill();
      cupsd_.waitForFinished(5000);
    }
  }
}

// Succeeds only on a normal exit with code 0 within 20 seconds; saida, when given, is overwritten
// on failure too.
bool CupsPrivado::lpadmin(const QStringList& args, QString* saida) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("/usr/sbin/lpadmin"), QStringList{QStringLiteral("-h"), servidor()} + args);
  const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (saida) *saida = QString::fromUtf8(p.readAll());
  return ok;
}

bool CupsPrivado::criarFila(const QString& nome, quint16 portaImpressora, bool padrao, QString* saida) {
  if (!lpadmin({QStringLiteral("-p"), nome, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("socket://127.0.0.1:%1").arg(portaImpressora), QStringLiteral("-m"), QStringLiteral("raw")},
               saida))
    return false;
  // A second lpadmin call sets the default, replacing the first call's text in saida. If it fails,
  // the queue still exists.
  return !padrao || lpadmin({QStringLiteral("-d"), nome}, saida);
}

bool CupsPrivado::removerFila(const QString& nome) { return lpadmin({QStringLiteral("-x"), nome}, nullptr); }

}  // namespace pa::test

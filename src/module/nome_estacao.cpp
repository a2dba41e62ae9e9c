#include "module/rotinas.h"

#include <QSysInfo>
#include <unistd.h>

namespace pa::module {

QString NomeComputador() {
  // The name is read into a 16-character buffer: at most 15 characters and the terminator.
  QString nome = QSysInfo::machineHostName();
  if (nome.isEmpty()) {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) == 0) nome = QString::fromLocal8Bit(buf);
  }
  return nome.left(15);
}

QString NomeEstacao(const QByteArray& clientName, const QString& nomeComputador) {
  const QString valor = QString::fromLocal8Bit(clientName);
  // A remote desktop session names the client computer; these values say that it did not.
  const bool semCliente = valor.trimmed().isEmpty() || valor == QLatin1String("Console") ||
                          valor == QLatin1String("MS Sans Serif") || valor.size() < 4 ||
                          valor.contains(QLatin1Char('?')) || valor.contains(QChar(0xFF)) ||
                          clientName.contains('\xFF');
  return (semCliente ? nomeComputador : valor).toUpper();
}

QString NomeEstacao() { return NomeEstacao(qgetenv("ClientName"), NomeComputador()); }

}  // namespace pa::module

/*
 * Classifies a printer port name by trying the reserved names first, then the tcp form, then an
 * absolute path. A name that fits none is returned as Invalida with the reason in motivo instead
 * of being thrown. Nothing is opened, and no device or host is checked for existence.
 */
#include "labels/porta_impressora.h"

#include <QRegularExpression>
#include <QStringList>

namespace pa::labels {

PortaImpressora PortaImpressora::spooler() {
  PortaImpressora p;
  p.tipo = Tipo::Spooler;
  return p;
}

PortaImpressora interpretarPorta(const QString& nome, bool prnComoDispositivo) {
  PortaImpressora p;
  const QString n = nome.trimmed();
  if (n.compare(QLatin1String("GENERIC"), Qt::CaseInsensitive) == 0) {
    p.tipo = PortaImpressora::Tipo::Generica;
    p.fragmento = QStringLiteral("GENERIC");
    return p;
  }
  // This test is case-sensitive and must come before the next one: "PRN" is CUPS text unless the
  // flag is set, while "prn" always goes on to the parallel device.
  if (n == QLatin1String("TSPRN") || (n == QLatin1String("PRN") && !prnComoDispositivo)) {
    p.tipo = PortaImpressora::Tipo::TextoCups;
    return p;
  }
  if (n.compare(QLatin1String("PRN"), Qt::CaseInsensitive) == 0) {
    p.tipo = PortaImpressora::Tipo::Caminho;
    p.caminho = QStringLiteral("/dev/lp0");
    return p;
  }
  static const QRegularExpression dispositivo(QStringLiteral("^(COM|LPT)([1-9][0-9]{0,2}):?$"), QRegularExpression::CaseInsensitiveOption);
  if (const auto m = dispositivo.match(n); m.hasMatch()) {
    // Ports count from 1 and devices from 0: "COM1" gives /dev/ttyS0 and "LPT2:" gives /dev/lp1.
    // "COM0" does not match and ends as a refused relative path.
    const int numero = m.captured(2).toInt() - 1;
    p.tipo = PortaImpressora::Tipo::Caminho;
    p.caminho = (m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0 ? QStringLiteral("/dev/ttyS")
                                                                                          : QStringLiteral("/dev/lp")) +
                QString::number(numero);
    return p;
  }
  if (n.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
    static const QRegularExpression tcp(QStringLiteral("^tcp://(\\[[^\\]]+\\]|[^:/\\[\\]]+):([0-9]{1,5})/?$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = tcp.match(n);
    const int porta = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (!m.hasMatch() || porta < 1 || porta > 65535) {
      p.motivo = QStringLiteral("endereço tcp inválido (tcp://HOST:PORTA)");
      return p;
    }
    p.tipo = PortaImpressora::Tipo::Tcp;
    p.host = m.captured(1);
    if (p.host.startsWith(QLatin1Char('['))) p.host = p.host.mid(1, p.host.size() - 2);
    p.porta = static_cast<quint16>(porta);
    return p;
  }
  if (n.isEmpty()) {
    p.motivo = QStringLiteral("porta não informada");
    return p;
  }
  if (!n.startsWith(QLatin1Char('/'))) {
    p.motivo = QStringLiteral("caminho relativo recusado");
    return p;
  }
  // Whole components are compared, so "/tmp/../x" is refused but "/tmp/a..b" is accepted.
  if (n.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
    p.motivo = QStringLiteral("caminho com \"..\" recusado");
    return p;
  }
  p.tipo = PortaImpressora::Tipo::Caminho;
  p.caminho = n;
  return p;
}

}  // namespace pa::labels

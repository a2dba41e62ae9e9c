/*
 * Fills the header's message templates with a port or address and, for failed openings, the error
 * text.
 */
#include "peripherals/mensagens_porta.h"

namespace pa::peripherals {

QString mensagemPortaInexistente(const QString& porta) { return QString::fromUtf8(kModeloPortaInexistente).arg(porta); }

QString mensagemFalhaAbrirPorta(const QString& porta, const QString& erro) {
  // Both values go in together, so a "%2" inside the port name is not replaced.
  return QString::fromUtf8(kModeloFalhaAbrirPorta).arg(porta, erro);
}

QString mensagemFalhaAbrirPortaIp(const QString& host, quint16 porta, const QString& erro) {
  return QString::fromUtf8(kModeloFalhaAbrirPortaIp).arg(host + QLatin1Char(':') + QString::number(porta), erro);
}

}  // namespace pa::peripherals

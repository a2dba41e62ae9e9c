#include "peripherals/mensagens_porta.h"

namespace pa::peripherals {

namespace {
QString entreAspas(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }
}  // namespace

QString mensagemPortaInexistente(const QString& porta) {
  return QStringLiteral("Porta de Comunicação parametrizada") + QLatin1Char(' ') + entreAspas(porta) + QLatin1Char(' ') +
         QStringLiteral("não existe ou está indisponível.");
}

QString mensagemFalhaAbrirPorta(const QString& porta, const QString& erro) {
  return kFalhaAbrirPorta + QLatin1Char(' ') + entreAspas(porta) + QStringLiteral(": ") + erro;
}

QString mensagemFalhaAbrirPortaIp(const QString& host, quint16 porta, const QString& erro) {
  return kFalhaAbrirPorta + QLatin1Char(' ') + entreAspas(host + QLatin1Char(':') + QString::number(porta)) +
         QLatin1Char('\r') + erro;
}

}  // namespace pa::peripherals

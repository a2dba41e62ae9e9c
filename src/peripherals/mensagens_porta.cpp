#include "peripherals/mensagens_porta.h"

namespace pa::peripherals {

namespace {
const QString kFalhaAbrir = QStringLiteral("Não foi possível abrir a porta de comunicação");
}

QString mensagemPortaInexistente(const QString& porta) {
  return QStringLiteral("Porta de Comunicação parametrizada") + QLatin1Char(' ') + QLatin1Char('"') + porta +
         QLatin1Char('"') + QLatin1Char(' ') + QStringLiteral("não existe ou está indisponível.");
}

QString mensagemFalhaAbrirPorta(const QString& erro) {
  return kFalhaAbrir + QLatin1Char(' ') + QLatin1Char('"') + erro;
}

QString mensagemFalhaAbrirPortaIp(const QString& host, quint16 porta, const QString& erro) {
  return kFalhaAbrir + QLatin1Char(' ') + QLatin1Char('"') + host + QLatin1Char(':') + QString::number(porta) +
         QLatin1Char('\r') + erro;
}

}  // namespace pa::peripherals

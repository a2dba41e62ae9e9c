#include "ui/window/motivo_parada.h"

#include "peripherals/mensagens_porta.h"
#include "production/erros_producao.h"

#include <QCoreApplication>
#include <QStringList>

namespace pa::production::window {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("MotivoParada", texto); }

MotivoParada parado(const QString& motivo, const QString& detalhe) {
  return {tr("Parado") + QStringLiteral(" – ") + motivo, detalhe};
}

// The worker's own texts for a link that went away (the sources throw them).
const QString kLeitorPerdido = QStringLiteral("Leitor de código de barras perdido");
const QString kEsteiraPerdida = QStringLiteral("Conexão com o equipamento perdida");

}  // namespace

MotivoParada motivoDaFalha(const QString& falha) {
  const qsizetype separador = falha.indexOf(QStringLiteral(" - "));
  const QString catalogo = separador < 0 ? falha : falha.left(separador);
  const QString causa = separador < 0 ? QString() : falha.mid(separador + 3);
  // A PLC read that lost its link for good is the only PLC fault that stops the line.
  if (catalogo == erros::ERROR_9996 || catalogo == erros::ERROR_9997) return parado(tr("CLP sem resposta"), falha);
  if (causa.startsWith(kLeitorPerdido)) return parado(tr("leitor desconectado"), falha);
  if (causa.startsWith(kEsteiraPerdida)) return parado(tr("conexão com a esteira perdida"), falha);
  if (causa.startsWith(peripherals::kFalhaAbrirPorta)) {
    // The port is named before the colon; the socket's error text after it goes on hover.
    const qsizetype doisPontos = causa.indexOf(QStringLiteral("\": "));
    return parado(doisPontos < 0 ? causa : causa.left(doisPontos + 1), falha);
  }
  return parado(catalogo, falha);
}

MotivoParada motivoSessaoPerdida(const QString& detalhe) {
  return parado(tr("sessão com o banco de dados perdida"), detalhe);
}

MotivoParada motivoSemInicio(const QStringList& avisos) {
  const QString primeiro = avisos.isEmpty() ? QString() : avisos.first().section(QLatin1Char('\r'), 0, 0);
  return parado(primeiro.isEmpty() ? tr("não foi possível iniciar") : primeiro, avisos.join(QLatin1Char('\n')));
}

}  // namespace pa::production::window

#include "ui/window/motivo_parada.h"

#include "peripherals/mensagens_porta.h"
#include "production/erros_producao.h"
#include "production/falhas_impressora.h"
#include "ui/window/texto_tela.h"

#include <QCoreApplication>
#include <QStringList>

namespace pa::production::window {

namespace {

MotivoParada parado(const QString& motivo, const QString& detalhe) {
  return {textoParado() + QStringLiteral(" – ") + motivo, detalhe};
}

// The worker's own texts for a link that went away (the sources throw them).
const QString kLeitorPerdido = QStringLiteral("Leitor de código de barras perdido");
const QString kEsteiraPerdida = QStringLiteral("Conexão com o equipamento perdida");

}  // namespace

QString textoParado() { return QCoreApplication::translate("MotivoParada", "Parado"); }

MotivoParada motivoDaFalha(const QString& falha) {
  const qsizetype separador = falha.indexOf(QStringLiteral(" - "));
  const QString catalogo = separador < 0 ? falha : falha.left(separador);
  const QString causa = separador < 0 ? QString() : falha.mid(separador + 3);
  // A PLC read that lost its link for good is the only PLC fault that stops the line.
  if (catalogo == erros::ERROR_9996 || catalogo == erros::ERROR_9997)
    return parado(QCoreApplication::translate("MotivoParada", "CLP sem resposta"), falha);
  if (causa.startsWith(kLeitorPerdido)) return parado(QCoreApplication::translate("MotivoParada", "leitor desconectado"), falha);
  if (causa.startsWith(kImpressoraRecusando))
    return parado(QCoreApplication::translate("MotivoParada", "impressora recusando as etiquetas"), falha);
  if (causa.startsWith(kEsteiraPerdida))
    return parado(QCoreApplication::translate("MotivoParada", "conexão com a esteira perdida"), falha);
  if (causa.startsWith(peripherals::kFalhaAbrirPorta)) {
    // The port is named before the colon; the socket's error text after it goes on hover.
    const qsizetype doisPontos = causa.indexOf(QStringLiteral("\": "));
    if (doisPontos < 0) return parado(textoTela(causa), falha);
    return parado(portaQueNaoAbriu(causa.mid(peripherals::kFalhaAbrirPorta.size() + 1, doisPontos + 1 -
                                                                                      peripherals::kFalhaAbrirPorta.size() - 1)),
                  falha);
  }
  // Catalogue messages are the database's texts: shown as they are stored.
  return parado(catalogo, falha);
}

QString portaQueNaoAbriu(const QString& porta) {
  return QCoreApplication::translate("MotivoParada", "Não foi possível abrir a porta de comunicação %1").arg(porta);
}

MotivoParada motivoSessaoPerdida(const QString& detalhe) {
  return parado(QCoreApplication::translate("MotivoParada", "sessão com o banco de dados perdida"), detalhe);
}

MotivoParada motivoSemInicio(const QStringList& avisos) {
  // The warning's first line in the operator's language; a port that did not open drops the
  // library's text after it, which the hover keeps.
  const QString aviso = avisos.isEmpty() ? QString() : avisos.first();
  QString primeiro = aviso.section(QLatin1Char('\r'), 0, 0);
  if (primeiro.startsWith(peripherals::kFalhaAbrirPorta)) {
    const qsizetype doisPontos = primeiro.indexOf(QStringLiteral("\": "));
    const qsizetype fim = doisPontos < 0 ? primeiro.size() : doisPontos + 1;
    primeiro = portaQueNaoAbriu(primeiro.mid(peripherals::kFalhaAbrirPorta.size() + 1, fim - peripherals::kFalhaAbrirPorta.size() - 1));
  } else {
    primeiro = textoTela(primeiro);
  }
  return parado(primeiro.isEmpty() ? QCoreApplication::translate("MotivoParada", "não foi possível iniciar") : primeiro,
                avisos.join(QLatin1Char('\n')));
}

}  // namespace pa::production::window

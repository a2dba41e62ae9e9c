#include "labels/impressao.h"

#include "labels/configuracao.h"
#include "labels/erros.h"
#include "labels/saida.h"

#include <QLoggingCategory>

namespace pa::labels {
namespace {
Q_LOGGING_CATEGORY(lcImpressao, "pa.etiquetas.impressao")
}

void ImprimirGenerica(const QString& fragmento, const QByteArray& bytes) {
  SaidaCups(DestinoCups::NomeContendo, fragmento, false).enviar(bytes);
}

void ImprimirGenerica(const QString& fragmento, const QString& texto) { ImprimirGenerica(fragmento, texto.toUtf8()); }

bool EnviarImpressora(const QString& texto, const QString& porta) {
  if (texto.trimmed().isEmpty()) return false;
  try {
    const PortaImpressora destino = interpretarPorta(porta, true);
    if (destino.tipo == PortaImpressora::Tipo::Generica) {
      ImprimirGenerica(QStringLiteral("Generic"), texto);
    } else {
      abrirSaida(destino, configuracaoEtiquetas().tempoLimiteImpressoraMs)->enviar(texto.toUtf8() + QByteArrayLiteral("\r\n"));
    }
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcImpressao).noquote() << "porta" << porta << ":" << QString::fromUtf8(e.what());
    throw ErroEtiqueta(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta + QStringLiteral(" da impressora !"));
  }
}

}  // namespace pa::labels

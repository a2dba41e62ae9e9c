/*
 * Sends a rendered label text to an output built by the factory for one destination, using the
 * printer time limit from the label configuration. EnviarImpressora interprets the port name and
 * either hands over to ImprimirGenerica, which adds nothing to the text, or sends it itself with a
 * line end. The detailed reason for a failure goes to the log, while the exception carries the
 * operator's wording.
 */
#include "labels/impressao.h"

#include "labels/configuracao.h"
#include "labels/erros.h"

#include <QLoggingCategory>

namespace pa::labels {
namespace {
Q_LOGGING_CATEGORY(lcImpressao, "pa.etiquetas.impressao")
}

void ImprimirGenerica(const QString& fragmento, const QString& texto, const FabricaSaida& fabrica) {
  PortaImpressora generica;
  generica.tipo = PortaImpressora::Tipo::Generica;
  generica.fragmento = fragmento;
  fabrica(generica, configuracaoEtiquetas().tempoLimiteImpressoraMs)->enviar(texto.toUtf8());
}

bool EnviarImpressora(const QString& texto, const QString& porta, const FabricaSaida& fabrica) {
  if (texto.trimmed().isEmpty()) return false;
  // Interpreting the port is inside the try as well, so an exception from there gives the same
  // ErroImpressora as a failed send.
  try {
    const PortaImpressora destino = interpretarPorta(porta, true);
    if (destino.tipo == PortaImpressora::Tipo::Generica) {
      ImprimirGenerica(QStringLiteral("Generic"), texto, fabrica);
    } else {
      fabrica(destino, configuracaoEtiquetas().tempoLimiteImpressoraMs)->enviar(texto.toUtf8() + QByteArrayLiteral("\r\n"));
    }
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcImpressao).noquote() << "porta" << porta << ":" << QString::fromUtf8(e.what());
    throw ErroImpressora(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta + QStringLiteral(" da impressora !"));
  }
}

}  // namespace pa::labels

/*
 * Decides which encoding a label file is sent in and compares it with the character set the layout
 * declares. codificacaoArquivoEtiqueta supplies the encoding, avisoCodificacao turns a mismatch
 * into a text, and registrarAvisoLayout logs that text, remembering what it has logged in a set
 * shared by all threads.
 */
#include "labels/codificacao_layout.h"

#include "labels/parametros_etiqueta.h"
#include "labels/porta_impressora.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <mutex>

Q_LOGGING_CATEGORY(lcLayout, "pa.etiquetas.layout")

namespace pa::labels {

namespace {

// ZPL's character sets for the two encodings this module sends.
constexpr int kCiCp1252 = 27, kCiUtf8 = 28;

}  // namespace

// The spooler choice wins over the port, whose text is not even interpreted then.
CodificacaoEnvio codificacaoArquivoEtiqueta(bool usaSpoolImpressora, const QString& portaImpressora) {
  if (usaSpoolImpressora) return CodificacaoEnvio::Cp1252;
  return interpretarPorta(portaImpressora, false).tipo == PortaImpressora::Tipo::Generica ? CodificacaoEnvio::Utf8
                                                                                           : CodificacaoEnvio::Cp1252;
}

QString avisoCodificacao(double idLayout, const QString& zpl, CodificacaoEnvio enviada) {
  static const QRegularExpression ci(QStringLiteral("\\^CI\\s*([0-9]+)"), QRegularExpression::CaseInsensitiveOption);
  const int esperado = enviada == CodificacaoEnvio::Utf8 ? kCiUtf8 : kCiCp1252;
  // Every ^CI is checked and the first that disagrees gives the warning: "^CI27 ^CI28" sent in
  // Windows-1252 passes 27 and reports 28.
  for (auto it = ci.globalMatch(zpl); it.hasNext();) {
    const int declarado = it.next().captured(1).toInt();
    if (declarado == esperado) continue;
    return QStringLiteral("Layout Etiqueta (%1) declara ^CI%2, mas é enviado à impressora em %3: os acentos sairão trocados. "
                          "Declare ^CI%4.")
        .arg(textoId(idLayout))
        .arg(declarado)
        .arg(enviada == CodificacaoEnvio::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"))
        .arg(esperado);
  }
  return {};
}

void registrarAvisoLayout(const QString& aviso) {
  static std::mutex mutex;
  static QSet<QString> vistos;
  {
    // The lock covers only the set; the logging happens after it is released.
    std::lock_guard lock(mutex);
    if (vistos.contains(aviso)) return;
    vistos.insert(aviso);
  }
  qCWarning(lcLayout).noquote() << aviso;
}

}  // namespace pa::labels

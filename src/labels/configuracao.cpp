/*
 * Holds the process's one set of label settings and reads such a set from an INI file. Reading
 * returns a separate object and leaves the shared one untouched, so the caller must assign the
 * result for it to take effect.
 */
#include "labels/configuracao.h"

#include <QSettings>

namespace pa::labels {

ConfiguracaoEtiquetas& configuracaoEtiquetas() {
  static ConfiguracaoEtiquetas c;
  return c;
}

ConfiguracaoEtiquetas lerConfiguracaoEtiquetas(const QString& arquivo) {
  ConfiguracaoEtiquetas c;
  QSettings s(arquivo, QSettings::IniFormat);
  s.beginGroup(QStringLiteral("etiquetas"));
  bool ok = false;
  const qlonglong tamanho = s.value(QStringLiteral("tamanho_maximo_etiqueta")).toLongLong(&ok);
  // A missing or non-numeric key leaves ok false and the default in place. Values out of range are
  // ignored, not clamped: a pause of 60001 keeps 800.
  if (ok && tamanho > 0) c.tamanhoMaximoEtiqueta = tamanho;
  const int tempo = s.value(QStringLiteral("tempo_limite_impressora_ms")).toInt(&ok);
  if (ok && tempo > 0) c.tempoLimiteImpressoraMs = tempo;
  const int pausa = s.value(QStringLiteral("pausa_entre_etiquetas_ms")).toInt(&ok);
  if (ok && pausa >= 0 && pausa <= 60000) c.pausaEntreEtiquetasMs = pausa;
  const int falhas = s.value(QStringLiteral("falhas_para_parar")).toInt(&ok);
  if (ok && falhas >= 0 && falhas <= 1000) c.falhasParaParar = falhas;
  const int impressora = s.value(QStringLiteral("tempo_impressora_ms")).toInt(&ok);
  if (ok && impressora >= 0 && impressora <= 60000) c.tempoImpressoraMs = impressora;
  c.pastaEtiquetas = s.value(QStringLiteral("pasta")).toString().trimmed();
  c.arquivoSomErro = s.value(QStringLiteral("som_erro")).toString().trimmed();
  return c;
}

}  // namespace pa::labels

#pragma once

#include <QString>

namespace pa::labels {

// The station's label settings. Library start fills them from the module's settings file; tests
// set them directly. Read by the label jobs' threads: change them only while no job runs.
struct ConfiguracaoEtiquetas {
  // A rendered label larger than this (in characters) is refused rather than sent: a layout whose
  // values grow the text without bound must not flood a printer.
  qsizetype tamanhoMaximoEtiqueta = 1 << 20;
  // A network printer (tcp://) or device that does not take the whole label within this time
  // fails the copy; the line goes on with the next box.
  int tempoLimiteImpressoraMs = 5000;
  // Pause after each printed copy, which paces consecutive labels on the printer.
  int pausaEntreEtiquetasMs = 800;
  // Private folder of the label files; empty: "<temporary folder>/TOVRA-<user id>".
  QString pastaEtiquetas;
  // Wave file played with an operator message; when it does not exist, the system beep.
  QString arquivoSomErro;
  // Box labels the printer refused in a row after which the line stops; 0: it never stops for them.
  int falhasParaParar = 3;
  // How long the printer takes a label, for the time a box's label step needs; 0: measured on the
  // labels sent lately.
  int tempoImpressoraMs = 0;
};

ConfiguracaoEtiquetas& configuracaoEtiquetas();

// The [etiquetas] section of the module's settings file (the same file as the login settings);
// keys missing or invalid keep their defaults:
//   tamanho_maximo_etiqueta = characters     tempo_limite_impressora_ms = milliseconds
//   pausa_entre_etiquetas_ms = 0 to 60000     pasta = folder of the label files
//   som_erro = wave file of the operator messages
//   falhas_para_parar = 0 (never) to 1000     tempo_impressora_ms = 0 (measured) to 60000
ConfiguracaoEtiquetas lerConfiguracaoEtiquetas(const QString& arquivo);

}  // namespace pa::labels

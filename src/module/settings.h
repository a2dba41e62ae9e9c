#pragma once

#include "db/connection.h"
#include "io/conveyor_link.h"

#include <QString>

namespace pa::module {

// The station's own settings of the module, for when the connection has to log in by itself
// (no host session handed over). The password is a secret: it is never logged, never shown and
// never part of an error text.
// How an "Asuan" line meets its PLC.
struct ConfiguracaoPlc {
  int intervaloDtrMs = 20;     // how often the PLC's ready flag is looked at while the line waits
  int reinicioMs = 1500000;    // the line's worker is replaced this often (25 minutes)
};

struct ConfiguracaoModulo {
  db::LoginSettings login;    // [database] conninfo, role, password
  QString hostDiagnostico;    // [diagnostico] host: where the port check looks; empty when unset
  io::LinkSettings link;      // [esteira] silencio_ms, tamanho_maximo_mensagem, fila_maxima, prazo_resposta_ms
  ConfiguracaoPlc plc;        // [plc] intervalo_dtr_ms, reinicio_ms
  int caixasSemPeso = 3;      // [balanca] caixas_sem_peso: boxes in a row without weight before the scale shows red
  // [balanca] retorno_zero_percentual: how near zero (percent of the last box's weight) the scale
  // must come back before it weighs a new box
  int retornoZeroPercentual = 5;
};

// "producaoautomatica.ini" in the host executable's folder, or the file named by the environment
// variable PRODUCAO_AUTOMATICA_INI.
QString arquivoConfiguracao();

// Reads the file; a missing file gives empty settings.
ConfiguracaoModulo lerConfiguracao();
ConfiguracaoModulo lerConfiguracao(const QString& arquivo);

}  // namespace pa::module

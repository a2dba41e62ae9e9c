#pragma once

#include "db/connection.h"
#include "io/conveyor_link.h"

#include <QString>

namespace pa::module {

// The station's own settings of the module, for when the connection has to log in by itself
// (no host session handed over). The password is a secret: it is never logged, never shown and
// never part of an error text.
struct ConfiguracaoModulo {
  db::LoginSettings login;    // [database] conninfo, role, password
  QString hostDiagnostico;    // [diagnostico] host: where the port check looks; empty when unset
  io::LinkSettings link;      // [esteira] silencio_ms, tamanho_maximo_mensagem, fila_maxima
};

// "producaoautomatica.ini" in the host executable's folder, or the file named by the environment
// variable PRODUCAO_AUTOMATICA_INI.
QString arquivoConfiguracao();

// Reads the file; a missing file gives empty settings.
ConfiguracaoModulo lerConfiguracao();
ConfiguracaoModulo lerConfiguracao(const QString& arquivo);

}  // namespace pa::module

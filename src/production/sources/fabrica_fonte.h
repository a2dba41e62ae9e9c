#pragma once

#include "production/sources/esteira.h"
#include "production/sources/fonte_leitura.h"

#include <QString>
#include <memory>

namespace pa::db {
class Registro;
}

namespace pa::production {

// The only place that looks at the line's kind of equipment. A new kind is a new source in this
// folder and a case here.

// The kind of the selected line; "TODAS" (every line) runs the first Aplipack line, else the
// first Torfresma line, when there is one.
Esteira esteiraDaLinha(const ContextoLinha& contexto);

// The source of the selected line, not yet set up (user-interface thread). It may open the
// worker's line row on the selected line, as the later steps expect to find it.
std::unique_ptr<FonteLeitura> criarFonte(const AmbienteFonte& ambiente);
std::unique_ptr<FonteLeitura> VerificarPerifericos(const AmbienteFonte& ambiente);  // every kind but the PLC

// The monitor's caption for the line the window stands on (an empty row: no line).
QString tituloMonitor(const db::Registro& linha);

}  // namespace pa::production

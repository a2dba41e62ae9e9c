#pragma once

#include <QString>

namespace pa::production {

// The line's conveyor kind, parsed once from the line's FORNECEDOR_ESTEIRA_AUTOMAT: a PLC read
// through tags, a controller the module connects to, a controller that connects to the module,
// or (any other text, empty included) a station with a serial barcode reader and a scale. Only
// the source factory looks at it.
enum class Esteira { Asuan, Aplipack, Torfresma, Serial };

Esteira esteiraDe(const QString& fornecedor);
QString nomeEsteira(Esteira esteira);  // the column's text; "" for a serial station

}  // namespace pa::production

#pragma once

#include <QColor>

namespace pa::production::window {

// Colours are kept as the ERP writes them: one number with red in the low byte.
QColor corDoNumero(unsigned numero);

// The monitor's fixed colours.
namespace cores {
QColor errosGerais();       // pnERROR_9999: 7697919, a light red
QColor caixaUtilizada();    // pnERROR_0005: 8454143, a light yellow
QColor executando();        // the start panel while running: 204, dark red
QColor pronto();            // the start panel when ready: green
QColor indisponivel();      // the start panel when not ready: medium grey
// The status line of a stopped line, and its background while the stop's alarm is lit: a red
// that reads at 4.5:1 or better on the line's white and on the lit background alike.
QColor parado();
QColor alarme();
}  // namespace cores

}  // namespace pa::production::window

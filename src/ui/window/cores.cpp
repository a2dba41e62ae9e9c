/*
 * Converts packed colour numbers to QColor and defines the monitor's fixed colours.
 */
#include "ui/window/cores.h"

namespace pa::production::window {

// Green is the second byte and blue the third: 7697919 is 0x7575FF, so red 255, green 117, blue
// 117.
QColor corDoNumero(unsigned numero) {
  return QColor(static_cast<int>(numero & 0xFF), static_cast<int>((numero >> 8) & 0xFF),
                static_cast<int>((numero >> 16) & 0xFF));
}

namespace cores {
QColor errosGerais() { return corDoNumero(7697919); }
QColor caixaUtilizada() { return corDoNumero(8454143); }
QColor executando() { return corDoNumero(204); }
QColor pronto() { return corDoNumero(0x008000); }
QColor indisponivel() { return corDoNumero(0xA4A0A0); }
QColor parado() { return QColor(176, 0, 0); }
QColor alarme() { return QColor(255, 200, 200); }
}  // namespace cores

}  // namespace pa::production::window

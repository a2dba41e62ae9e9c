/*
 * Cleans and decodes a device's bytes, then stores them as the whole new text of one slot.
 */
#include "peripherals/slot_sink.h"

#include "peripherals/codepage.h"

namespace pa::peripherals {

QString trimBlanksAndControls(const QString& texto) {
  qsizetype inicio = 0;
  qsizetype fim = texto.size();
  while (inicio < fim && texto[inicio].unicode() <= 0x20) ++inicio;
  while (fim > inicio && texto[fim - 1].unicode() <= 0x20) --fim;
  // For " 12\r\n" the bounds are 1 and 3, giving "12"; all-blank text gives an empty string.
  return texto.mid(inicio, fim - inicio);
}

void SlotSink::deliver(const QByteArray& bytes) {
  const QString texto = deCodigoSistema(bytes);
  receiveSlots_.store(slot_, trim_ == Trim::Yes ? trimBlanksAndControls(texto) : texto);
}

}  // namespace pa::peripherals

#include "peripherals/frame_rules.h"

namespace pa::peripherals {

namespace {
constexpr qsizetype kInicioPeso = 25;  // 0-based: position 26 of the reading
constexpr qsizetype kTamanhoAplipack = 25;
}  // namespace

qsizetype torfresmaFrameEnd(QByteArrayView pending) {
  for (qsizetype i = 0; i < pending.size(); ++i) {
    const char c = pending[i];
    if (c == 'g' && i >= kInicioPeso) return i + 1;
    if (c == 'E' && i + 5 <= pending.size() && pending.sliced(i, 4) == QByteArrayView("ERRO") &&
        pending[i + 4] >= '1' && pending[i + 4] <= '4')
      return i + 5;
  }
  return 0;
}

namespace {

bool quebraDeLinha(char c) { return c == '\r' || c == '\n'; }
bool algarismo(char c) { return c >= '0' && c <= '9'; }

// The fixed fields that carry numbers have their characters: the product code (11-16) digits or
// its padding blanks, the kilograms (21-25) digits and a point. A letter there may be one bad
// character of a message; a run of noise has no such shape.
bool formaDeMensagemAplipack(QByteArrayView m) {
  if (m.contains(QByteArrayView("NO LEIDO"))) return true;
  for (qsizetype i = 10; i < 16; ++i)
    if (!algarismo(m[i]) && m[i] != ' ') return false;
  for (qsizetype i = 20; i < kTamanhoAplipack; ++i)
    if (!algarismo(m[i]) && m[i] != '.' && m[i] != ',') return false;
  return true;
}

}  // namespace

qsizetype aplipackFrameEnd(QByteArrayView pending) {
  for (qsizetype i = 0; i < pending.size() && i < kTamanhoAplipack; ++i)
    if (quebraDeLinha(pending[i])) return i;
  if (pending.size() < kTamanhoAplipack) return 0;
  if (formaDeMensagemAplipack(pending.first(kTamanhoAplipack))) return kTamanhoAplipack;
  // Noise is one message up to its line break; without one the framer cuts it once at its cap, or
  // the silence hands it over as it stands.
  for (qsizetype i = kTamanhoAplipack; i < pending.size(); ++i)
    if (quebraDeLinha(pending[i])) return i;
  return 0;
}

}  // namespace pa::peripherals

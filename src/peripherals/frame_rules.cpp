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

qsizetype aplipackFrameEnd(QByteArrayView pending) {
  for (qsizetype i = 0; i < pending.size() && i < kTamanhoAplipack; ++i)
    if (pending[i] == '\r' || pending[i] == '\n') return i;
  return pending.size() >= kTamanhoAplipack ? kTamanhoAplipack : 0;
}

}  // namespace pa::peripherals

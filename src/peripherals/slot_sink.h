#pragma once

#include "peripherals/receive_slots.h"

#include <QByteArray>
#include <QString>

namespace pa::peripherals {

// Trims blanks and control characters (everything up to U+0020) at both ends, the way the
// receive handlers clean what a device sends.
QString trimBlanksAndControls(const QString& texto);

// The byte-level half of a receive handler: decodes what a socket delivered from the
// system code page and replaces one slot with it, trimmed or as it came.
class SlotSink {
 public:
  enum class Trim { No, Yes };
  SlotSink(ReceiveSlots& receiveSlots, Slot slot, Trim trim) : receiveSlots_(receiveSlots), slot_(slot), trim_(trim) {}

  void deliver(const QByteArray& bytes);

 private:
  ReceiveSlots& receiveSlots_;
  Slot slot_;
  Trim trim_;
};

}  // namespace pa::peripherals

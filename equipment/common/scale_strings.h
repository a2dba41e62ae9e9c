#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace pa::equipment {

// String formats a scale simulator speaks.
//  stx:      STX, "E" (stable) or "O" (in motion), the weight as six digits with three implied
//            decimals, ETX.                                         "\x02E012500\x03" = 12.5 kg
//  continuo: continuous output of an industrial indicator: STX, "S" (stable) or "M" (in motion),
//            the weight right-aligned in a fixed 8-character field with its decimal point and
//            three decimals, "kg", CR LF.                           "\x02S  12.500kg\r\n"
enum class ScaleFormat { Stx, Continuo };

std::optional<ScaleFormat> scaleFormatNamed(const QString& name);
QByteArray scaleString(ScaleFormat format, double kg, bool stable);

}  // namespace pa::equipment

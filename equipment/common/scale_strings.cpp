/*
 * Turns a weight in kilograms into the framed bytes of the chosen format. Both formats start from
 * the same rounded whole grams, and negative weights become zero.
 */
#include "common/scale_strings.h"

#include <cmath>

namespace pa::equipment {

std::optional<ScaleFormat> scaleFormatNamed(const QString& name) {
  if (name == QLatin1String("stx")) return ScaleFormat::Stx;
  if (name == QLatin1String("continuo")) return ScaleFormat::Continuo;
  return std::nullopt;
}

QByteArray scaleString(ScaleFormat format, double kg, bool stable) {
  const qint64 gramas = std::llround(std::max(kg, 0.0) * 1000);
  switch (format) {
    case ScaleFormat::Stx:
      // The modulo holds the field to six digits: 1000.5 kg is 1000500 g and goes out as 000500.
      return "\x02" + QByteArray(stable ? "E" : "O") + QByteArray::number(gramas % 1000000).rightJustified(6, '0') + "\x03";
    case ScaleFormat::Continuo: {
      const QByteArray campo = QByteArray::number(static_cast<double>(gramas) / 1000.0, 'f', 3).rightJustified(8, ' ');
      return "\x02" + QByteArray(stable ? "S" : "M") + campo.right(8) + "kg\r\n";
    }
  }
  return {};
}

}  // namespace pa::equipment

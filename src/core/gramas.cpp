/*
 * Rounds kilograms to whole grams and writes them as decimal text.
 */
#include "core/gramas.h"

#include <cmath>

namespace pa {

std::optional<Gramas> Gramas::deKg(double kg) {
  const double g = std::round(kg * 1000.0);
  // The bound also keeps the cast below within qint64.
  if (!std::isfinite(g) || std::fabs(g) > 1e15) return std::nullopt;
  return Gramas(static_cast<qint64>(g));
}

QString Gramas::textoKg() const {
  // The sign is kept apart because -800 / 1000 is 0.
  const quint64 absoluto = g_ < 0 ? 0 - static_cast<quint64>(g_) : static_cast<quint64>(g_);
  return QStringLiteral("%1%2.%3")
      .arg(g_ < 0 ? QStringLiteral("-") : QString())
      .arg(absoluto / 1000)
      .arg(absoluto % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace pa

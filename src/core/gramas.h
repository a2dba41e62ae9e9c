#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace pa {

// A weight to the gram, the unit the scales report: what the module stores for every weight and
// tare, as kilograms with three decimals. The rules may add and subtract kilograms as doubles (their
// tails are far below a gram); a weight is made exact here before anything writes it.
class Gramas {
public:
  constexpr Gramas() = default;
  constexpr explicit Gramas(qint64 gramas) : g_(gramas) {}

  // The nearest whole gram (halves away from zero); nothing for a value that is no weight at all
  // (not finite, or beyond a thousand million tonnes).
  static std::optional<Gramas> deKg(double kg);

  constexpr qint64 gramas() const { return g_; }
  double kg() const { return static_cast<double>(g_) / 1000.0; }
  // Kilograms as an exact decimal with three places, point as separator: "19.330", "-0.800".
  QString textoKg() const;

  friend constexpr bool operator==(Gramas a, Gramas b) { return a.g_ == b.g_; }

private:
  qint64 g_ = 0;
};

}  // namespace pa

Q_DECLARE_METATYPE(pa::Gramas)

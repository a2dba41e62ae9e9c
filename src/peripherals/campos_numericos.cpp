/*
 * Reads number fields in two steps: somenteAlgarismos checks that a text is digits only, then the
 * value is built, so text that fails the check gives nothing rather than a partial number.
 */
#include "peripherals/campos_numericos.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>

namespace pa::peripherals {

namespace {
bool algarismo(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Eighteen nines still fit a qint64, so the loop in inteiroDoCampo cannot overflow; 19 digits
// might.
constexpr qsizetype kMaxInteiro = 18;  // below 2^63
}  // namespace

bool somenteAlgarismos(QStringView campo) {
  return !campo.isEmpty() && std::all_of(campo.begin(), campo.end(), algarismo);
}

std::optional<qint64> inteiroDoCampo(QStringView campo) {
  if (!somenteAlgarismos(campo) || campo.size() > kMaxInteiro) return std::nullopt;
  qint64 v = 0;
  for (const QChar c : campo) v = v * 10 + (c.unicode() - u'0');
  return v;
}

std::optional<double> decimalDoCampo(QStringView campo, QStringView pontos) {
  const auto ponto = std::find_if(campo.begin(), campo.end(), [&](QChar c) { return pontos.contains(c); });
  const QStringView inteira = campo.first(ponto - campo.begin());
  const QStringView fracao = ponto == campo.end() ? QStringView() : campo.sliced(ponto - campo.begin() + 1);
  if (!somenteAlgarismos(inteira)) return std::nullopt;
  // A second point lands in fracao and fails here, as does a point with nothing after it: with ","
  // as the point, "12,5" passes, "12," and "1,2,3" do not.
  if (ponto != campo.end() && !somenteAlgarismos(fracao)) return std::nullopt;
  // Validated above: the C locale's reading rounds it correctly.
  QString texto = inteira.toString();
  if (ponto != campo.end()) texto += QLatin1Char('.') + fracao.toString();
  bool ok = false;
  const double v = QLocale::c().toDouble(texto, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;  // digits beyond any double
  return v;
}

}  // namespace pa::peripherals

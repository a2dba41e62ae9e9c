/*
 * Turns numbers and date-times into text, and text back into numbers. The separators sit in one
 * shared Formato read at each call, so text written under one decimal separator may be refused
 * after it changes. Reading is strict: numeroDoTexto only adds an exception to
 * numeroDoTextoOpcional, and grouped output of formatarNumero such as "1.234,50" does not read
 * back. The date writers all end in formatarDataHora, which rewrites the picture into Qt's tokens.
 */
#include "core/formato.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace pa {

Formato& formato() {
  static Formato f;
  return f;
}

QString numeroParaTexto(double valor) {
  if (std::isnan(valor)) return QStringLiteral("NAN");
  if (std::isinf(valor)) return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // 15 significant digits, general form: exponent only when the plain form would not fit.
  QString t = QString::number(valor, 'g', 15);
  if (t.contains(QLatin1Char('e'))) {
    const int e = t.indexOf(QLatin1Char('e'));
    const int expoente = t.mid(e + 1).toInt();
    // Qt already switches to an exponent at -5, where plain digits are still wanted: 0.00001
    // arrives as "1e-05", is redone with 14 + 5 = 19 decimals and trimmed to "0.00001". Outside
    // this range 1e15 becomes "1E15" and 0.000001 becomes "1E-6".
    if (expoente < 15 && expoente >= -5) {
      t = QString::number(valor, 'f', std::max(0, 14 - expoente));
      if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
      }
    } else {
      QString mantissa = t.left(e);
      t = mantissa + QLatin1Char('E') + (expoente < 0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(expoente));
    }
  }
  t.replace(QLatin1Char('.'), formato().separadorDecimal);
  return t;
}

std::optional<double> numeroDoTextoOpcional(const QString& texto) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  const QChar dec = formato().separadorDecimal;
  // Only the module's decimal separator is accepted; '.' is foreign unless it is the separator.
  if (dec != QLatin1Char('.') && t.contains(QLatin1Char('.'))) return std::nullopt;
  t.replace(dec, QLatin1Char('.'));
  // QLocale would also take "inf", "nan" and a "," as group separator; this filter refuses them
  // before the conversion.
  for (QChar c : t) {
    if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
          c == QLatin1Char('e') || c == QLatin1Char('E')))
      return std::nullopt;
  }
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  // Catches what the filter lets through, such as "1,2,3", a lone sign or an overflowing "1e999".
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

double numeroDoTexto(const QString& texto) {
  if (auto v = numeroDoTextoOpcional(texto)) return *v;
  throw std::invalid_argument(QStringLiteral("'%1' is not a valid floating point value").arg(texto).toStdString());
}

std::optional<qint64> textoParaInteiro(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (!(c.isDigit() || (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))) return std::nullopt;
  }
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  // A lone sign or a value beyond 64 bits passes the loop and fails here.
  if (!ok) return std::nullopt;
  return v;
}

QString formatarNumero(const QString& picture, double valor) {
  const int ponto = picture.indexOf(QLatin1Char('.'));
  const QString inteira = ponto < 0 ? picture : picture.left(ponto);
  const QString fracao = ponto < 0 ? QString() : picture.mid(ponto + 1);
  const bool agrupa = inteira.contains(QLatin1Char(','));
  const int decimais = static_cast<int>(fracao.count(QLatin1Char('0')) + fracao.count(QLatin1Char('#')));
  const int minimoDecimais = static_cast<int>(fracao.count(QLatin1Char('0')));
  const int minimoInteiros = static_cast<int>(inteira.count(QLatin1Char('0')));

  // Works on the absolute value, so padding and grouping never meet a sign. With "#,##0.00",
  // 1234.5 gives "1234.50", then "1.234" and "50", then "1.234,50".
  QString t = QString::number(std::fabs(valor), 'f', decimais);
  QString parteInteira = t.section(QLatin1Char('.'), 0, 0);
  QString parteFracao = t.section(QLatin1Char('.'), 1, 1);
  while (parteFracao.size() > minimoDecimais && parteFracao.endsWith(QLatin1Char('0'))) parteFracao.chop(1);
  // Without a "0" before the point the picture drops a zero whole part: "#.##" writes 0.5 as ",5".
  if (parteInteira == QLatin1String("0") && minimoInteiros == 0) parteInteira.clear();
  while (parteInteira.size() < minimoInteiros) parteInteira.prepend(QLatin1Char('0'));
  if (agrupa) {
    // Goes from right to left so that an insertion does not shift the positions still to come.
    for (int i = static_cast<int>(parteInteira.size()) - 3; i > 0; i -= 3) parteInteira.insert(i, formato().separadorMilhar);
  }
  QString r = parteInteira;
  if (!parteFracao.isEmpty()) r += formato().separadorDecimal + parteFracao;
  // Tests the rounded digits, so -0.004 with two decimals gives "0,00" and not "-0,00".
  const bool zero = std::all_of(t.begin(), t.end(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
  if (valor < 0 && !zero) r.prepend(QLatin1Char('-'));
  return r;
}

QString formatarDataHora(const QString& picture, DataHora valor) {
  // Translate the ERP's tokens (nn for minutes) to Qt's (mm for minutes, MM for months). As in the
  // ERP's clients, "mm" right after an hour token ("hh:mm") means minutes, not the month.
  QString qt;
  // Stays set across separators such as ":", and is cleared by a letter or any token other than
  // "hh".
  bool aposHora = false;
  for (int i = 0; i < picture.size();) {
    auto tem = [&](const char* tok) { return picture.mid(i, static_cast<int>(qstrlen(tok))).compare(QLatin1String(tok), Qt::CaseInsensitive) == 0; };
    if (tem("yyyy")) { qt += QStringLiteral("yyyy"); i += 4; aposHora = false; }
    else if (tem("zzz")) { qt += QStringLiteral("zzz"); i += 3; aposHora = false; }
    else if (tem("dd")) { qt += QStringLiteral("dd"); i += 2; aposHora = false; }
    else if (tem("mm")) { qt += aposHora ? QStringLiteral("mm") : QStringLiteral("MM"); i += 2; aposHora = false; }
    else if (tem("hh")) { qt += QStringLiteral("HH"); i += 2; aposHora = true; }
    else if (tem("nn")) { qt += QStringLiteral("mm"); i += 2; aposHora = false; }
    else if (tem("ss")) { qt += QStringLiteral("ss"); i += 2; aposHora = false; }
    else {
      const QChar c = picture[i];
      if (c.isLetter()) {
        // Quoted, or Qt would read a stray letter such as "d" or "h" as a token of its own.
        qt += QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
        aposHora = false;
      } else {
        qt += c;
      }
      ++i;
    }
  }
  return valor.qDateTime().toString(qt);
}

QString dataParaTexto(DataHora valor) { return formatarDataHora(formato().dataCurta, valor); }

QString dataHoraParaTexto(DataHora valor) {
  QString t = dataParaTexto(valor);
  // Exactly midnight counts as no time, so only the date is written.
  if (valor.temHora()) t += QLatin1Char(' ') + formatarDataHora(QStringLiteral("hh:nn:ss"), valor);
  return t;
}

}  // namespace pa

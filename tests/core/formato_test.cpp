// The module's text formats: numbers with decimal "," and pictures of dates and numbers.
#include "core/formato.h"

#include <gtest/gtest.h>

namespace pa {
namespace {

// Both the date-only default and explicit pictures are checked, because "mm" is ambiguous: its
// meaning depends on the field before it, so the last cases put it after hh and after dd.
TEST(Formato, DataHoraComPicture) {
  // Day, month, minute and second have one digit and the milliseconds two, so a picture that
  // forgets to pad shows up: 45 ms must come out as "045".
  const DataHora d = DataHora::de(QDate(2024, 3, 5), 14, 7, 9, 45);
  const struct {
    const char* picture;
    const char* esperado;
  } casos[] = {
      {"dd/mm/yyyy", "05/03/2024"},
      {"dd/mm/yyyy hh:nn:ss:zzz", "05/03/2024 14:07:09:045"},
      {"dd/mm/yyyy hh:mm:ss:zzz", "05/03/2024 14:07:09:045"},  // mm after hh is minutes
      {"hh:mm dd/mm", "14:07 05/03"},                          // and the month again after dd
      {"yyyymmdd", "20240305"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(formatarDataHora(QString::fromLatin1(c.picture), d), QString::fromLatin1(c.esperado)) << c.picture;
  // With the time cut to midnight the default text drops the time part altogether, whereas
  // 14:07:09 below keeps it.
  EXPECT_EQ(dataHoraParaTexto(d.soData()), QStringLiteral("05/03/2024"));
  EXPECT_EQ(dataHoraParaTexto(DataHora::de(QDate(2024, 3, 5), 14, 7, 9)), QStringLiteral("05/03/2024 14:07:09"));
}

TEST(Formato, NumerosNoFormatoDoModulo) {
  EXPECT_EQ(numeroParaTexto(12.35), QStringLiteral("12,35"));
  EXPECT_EQ(numeroParaTexto(1234), QStringLiteral("1234"));
  EXPECT_EQ(numeroParaTexto(0.00001), QStringLiteral("0,00001"));
  // One decimal place further than the case above, the text switches from fixed notation to an
  // exponent.
  EXPECT_EQ(numeroParaTexto(0.000001), QStringLiteral("1E-6"));
  // In the picture "," groups and "." marks the decimals, but the output swaps them: 1234567.891
  // gives "1.234.567,89".
  EXPECT_EQ(formatarNumero(QStringLiteral("#,##0.00"), 1234567.891), QStringLiteral("1.234.567,89"));
  // Rounded to three places the value is zero, and the minus sign must go with it.
  EXPECT_EQ(formatarNumero(QStringLiteral("0.000"), -0.0001), QStringLiteral("0,000"));
  EXPECT_EQ(numeroDoTextoOpcional(QStringLiteral(" 12,5 ")), 12.5);
  EXPECT_FALSE(numeroDoTextoOpcional(QStringLiteral("12.5")).has_value());  // "." is not the separator
  EXPECT_FALSE(numeroDoTextoOpcional(QStringLiteral("1.234,5")).has_value());
  // Unlike the optional variant, which returns an empty result, this one throws on text that is
  // not a number.
  EXPECT_THROW(numeroDoTexto(QStringLiteral("12g")), std::invalid_argument);
  EXPECT_EQ(textoParaInteiro(QStringLiteral("-42")), 42 * -1);
  EXPECT_FALSE(textoParaInteiro(QStringLiteral("4,2")).has_value());
}

}  // namespace
}  // namespace pa

// Number fields of the equipment's messages: digits, and at most one decimal point between them.
#include "peripherals/campos_numericos.h"

#include <QString>
#include <gtest/gtest.h>

using namespace pa::peripherals;

TEST(CamposNumericos, SoAlgarismosSaoUmNumero) {
  const struct {
    const char* campo;
    std::optional<qint64> inteiro;
    std::optional<double> decimal;  // with "." or "," as the point
  } casos[] = {
      {"0000310119", 310119, 310119},
      {"7", 7, 7},
      {"12.5", std::nullopt, 12.5},
      {"12,5", std::nullopt, 12.5},
      {"", std::nullopt, std::nullopt},
      {"+000310119", std::nullopt, std::nullopt},  // sign
      {"-5", std::nullopt, std::nullopt},
      {"208e2", std::nullopt, std::nullopt},  // exponent
      {".8e1", std::nullopt, std::nullopt},
      {"1E3", std::nullopt, std::nullopt},
      {" 12", std::nullopt, std::nullopt},  // blanks
      {"12 ", std::nullopt, std::nullopt},
      {"1 000", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"0x1F", std::nullopt, std::nullopt},
      {".8", std::nullopt, std::nullopt},  // a point needs digits on both sides
      {"8.", std::nullopt, std::nullopt},
      {"1.2.3", std::nullopt, std::nullopt},
      {"1.2,3", std::nullopt, std::nullopt},
      {"\xd9\xa3", std::nullopt, std::nullopt},  // a digit of another script
      {"999999999999999999", 999999999999999999LL, 1e18},  // 18 digits fit a whole number
      {"9999999999999999999", std::nullopt, 1e19},
      {"123456789012345", 123456789012345LL, 123456789012345.0},
  };
  for (const auto& c : casos) {
    const QString campo = QString::fromUtf8(c.campo);
    EXPECT_EQ(inteiroDoCampo(campo), c.inteiro) << c.campo;
    EXPECT_EQ(decimalDoCampo(campo, u".,"), c.decimal) << c.campo;
    EXPECT_EQ(somenteAlgarismos(campo) && campo.size() <= 18, c.inteiro.has_value()) << c.campo;
  }
  // A megabyte of digits is no number.
  EXPECT_FALSE(inteiroDoCampo(QString(1 << 20, QLatin1Char('1'))));
  EXPECT_FALSE(decimalDoCampo(QString(1 << 20, QLatin1Char('1')), u","));
  // Only the points asked for.
  EXPECT_FALSE(decimalDoCampo(QStringLiteral("12.5"), u","));
}

/*
 * Checks the text handling behind the conveyor messages. An Aplipack message is cut by position
 * into a MensagemAplipack, which is then joined with a number into the reading string that the
 * cycle parses. Error words, the not-read marker, zero padding and number parsing are checked
 * separately. TextoParaNumero depends on the process-wide pa::formato(), so a test that changes it
 * must put it back.
 */
#include "peripherals/conveyor_messages.h"

#include "core/formato.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pa::peripherals;

// The size is a minimum and never cuts: "12345" with size 3 stays whole, and zero or a negative
// size adds nothing. The text need not be a number.
TEST(CompletarZerosEsquerda, PadsOnTheLeftAndLeavesLongerTextsAlone) {
  const struct {
    const char* texto;
    int tamanho;
    const char* esperado;
  } casos[] = {
      {"1234", 9, "000001234"}, {"", 3, "000"},     {"123", 3, "123"},
      {"12345", 3, "12345"},    {"A1", 4, "00A1"}, {"7", 0, "7"},
      {"7", -2, "7"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(CompletarZerosEsquerda(QString::fromUtf8(c.texto), c.tamanho), QString::fromUtf8(c.esperado))
        << c.texto << " / " << c.tamanho;
}

// The words are tried from ERRO1 to ERRO4 and the first one found decides, not the leftmost:
// "ERRO4ERRO3" gives 26. Zero means no error word.
TEST(CodigoErroTorfresma, ErrorWordsInPrecedenceOrder) {
  const struct {
    const char* texto;
    int codigo;
  } casos[] = {
      {"ERRO1", 24},
      {"ERRO2", 25},
      {"ERRO3", 26},
      {"ERRO4", 27},
      {"xx ERRO3 yy", 26},
      {"ERRO2 ERRO1", 24},  // ERRO1 wins wherever it stands
      {"ERRO4ERRO3", 26},
      {"ERRO4 ERRO2", 25},
      {"erro1", 0},  // the controller writes the words in capitals; nothing else matches
      {"ERRO5", 0},
      {"000001234000000012300101%12345g", 0},
      {"", 0},
  };
  for (const auto& c : casos) EXPECT_EQ(codigoErroTorfresma(QString::fromUtf8(c.texto)), c.codigo) << c.texto;
}

// The blank is part of the marker, so "NOLEIDO" does not count.
TEST(AplipackNaoLido, DetectsTheNotReadMarkerAnywhere) {
  EXPECT_TRUE(aplipackNaoLido(QStringLiteral("NO LEIDO")));
  EXPECT_TRUE(aplipackNaoLido(QStringLiteral("01 NO LEIDO 99")));
  EXPECT_FALSE(aplipackNaoLido(QStringLiteral("NOLEIDO")));
  EXPECT_FALSE(aplipackNaoLido(QStringLiteral("XXAB12345 001234102 1.234")));
}

// 1-based layout: 1-2 ignored, 3-9 id_alfa, 10 ignored, 11-16 product, 17-19 passed on,
// 20 ignored, 21-25 kilograms.
TEST(DecomporAplipack, FieldsByPosition) {
  // The weight is converted from kilograms to whole grams without leading zeros: "12.50" gives
  // "12500" and "0.005" gives "5". Text after position 25 is ignored. A message that ends early is
  // no error: the field it stops in keeps what arrived, as in "0012", and the later ones are
  // empty.
  const struct {
    const char* msg;
    const char* idAlfa;
    const char* produto;
    const char* complemento;
    const char* gramas;
  } casos[] = {
      {"XXAB12345 001234102 1.234", "AB12345", "001234", "102", "1234"},
      {"XXAB12345 001234102 12.50", "AB12345", "001234", "102", "12500"},
      {"XXAB12345 001234102 0.005", "AB12345", "001234", "102", "5"},
      {"XXAB12345 001234102 00000", "AB12345", "001234", "102", "0"},
      {"XXAB12345 001234102 1.234 trailing", "AB12345", "001234", "102", "1234"},
      {"XXAB12345 001234102 7", "AB12345", "001234", "102", "7000"},
      {"XXAB12345 001234102 1,234", "AB12345", "001234", "102", "1234"},  // already in the module's format
      {"XXAB12345 001234102 ", "AB12345", "001234", "102", ""},  // no weight field at all
      {"XXAB12345 0012", "AB12345", "0012", "", ""},
      {"XXAB1", "AB1", "", "", ""},
      {"X", "", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : casos) {
    const MensagemAplipack m = decomporAplipack(QString::fromUtf8(c.msg));
    EXPECT_EQ(m.idAlfa, QString::fromUtf8(c.idAlfa)) << c.msg;
    EXPECT_EQ(m.codigoProduto, QString::fromUtf8(c.produto)) << c.msg;
    EXPECT_EQ(m.complemento, QString::fromUtf8(c.complemento)) << c.msg;
    EXPECT_EQ(m.gramas, QString::fromUtf8(c.gramas)) << c.msg;
  }
}

// An empty field is accepted, but one with content must be numeric. Blanks are not trimmed: with
// two blanks before "1.23", the first fills position 20 and the field becomes " 1.23", which
// throws. The product code is held to the same rule.
TEST(DecomporAplipack, FieldsThatAreNotDigitsAreAConversionError) {
  for (const char* msg : {"XXAB12345 001234102 1.2.3", "XXAB12345 001234102 ab.cd", "XXAB12345 001234102  .  ",
                          // a sign, an exponent, blanks: not digits
                          "XXAB12345 001234102 .8e1", "XXAB12345 001234102 1e1", "XXAB12345 001234102 -1.23",
                          "XXAB12345 001234102 +1.23", "XXAB12345 001234102  1.23", "XXAB12345 001234102 nan",
                          "XXAB12345 +01234102 1.234", "XXAB12345 0012e3102 1.234", "XXAB12345 001 34102 1.234"})
    EXPECT_THROW(decomporAplipack(QString::fromUtf8(msg)), std::invalid_argument) << msg;
}

TEST(MontarLeituraAplipack, BuildsTheReadingStringTheCycleParses) {
  const MensagemAplipack m = decomporAplipack(QStringLiteral("XXAB12345 001234102 1.234"));
  const QString leitura = montarLeituraAplipack(m, QStringLiteral("123"));
  // The pieces are the product code padded to 9 digits, the number padded to 10, "R1", the
  // complement "102", "%" and the grams with "g". Changing any width shifts the positions that the
  // cycle reads.
  EXPECT_EQ(leitura, QStringLiteral("0000012340000000123R1102%1234g"));
  // The cycle reads pieces at positions 23-24 and the weight from position 26.
  EXPECT_EQ(leitura.mid(22, 2), QStringLiteral("02"));
  EXPECT_EQ(leitura.mid(25), QStringLiteral("1234g"));
}

TEST(MontarLeituraAplipack, ProductCodeIsNormalisedThroughANumber) {
  // Leading blanks are tolerated here: "  0042" becomes 42 and then "000000042". The ten-digit
  // number fills its field exactly, with no padding.
  MensagemAplipack m{QStringLiteral("AB12345"), QStringLiteral("  0042"), QStringLiteral("001"), QStringLiteral("500")};
  EXPECT_EQ(montarLeituraAplipack(m, QStringLiteral("9876543210")), QStringLiteral("0000000429876543210R1001%500g"));
  m.codigoProduto = QStringLiteral("12A456");
  EXPECT_THROW(montarLeituraAplipack(m, QStringLiteral("1")), std::invalid_argument);
  m.codigoProduto.clear();
  // Decomposing a short message can leave the product code empty without an error, so building the
  // reading is the step that refuses it.
  EXPECT_THROW(montarLeituraAplipack(m, QStringLiteral("1")), std::invalid_argument);
  for (const char* lido : {"+00042", "4.2e1", "00 042", "-00042"}) {
    m.codigoProduto = QString::fromLatin1(lido);
    EXPECT_THROW(montarLeituraAplipack(m, QStringLiteral("1")), std::invalid_argument) << lido;
  }
}

// With the default format the dot groups thousands and the comma is the decimal point, so "1.234"
// is 1234 here, while the Aplipack weight field reads the same text as 1.234 kg. The default of -1
// cannot be mistaken for any parsed value in the table.
TEST(TextoParaNumero, DropsThousandsDotsAndFallsBackToTheDefault) {
  const struct {
    const char* texto;
    double esperado;
  } casos[] = {
      {"0000000123", 123}, {"1.234", 1234}, {"1.234,5", 1234.5}, {"12,75", 12.75},
      {"abc", -1},         {"", -1},        {"12a", -1},         {"1,2,3", -1},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(TextoParaNumero(QString::fromUtf8(c.texto), -1), c.esperado) << c.texto;
}

// A station on a "." decimal format must read the same pre-label number: were it the default,
// every box would look up pre-label 0 and the "already used" check could never fire.
TEST(TextoParaNumero, WithAPointSeparatorThePreLabelNumberIsTheSame) {
  pa::Formato& f = pa::formato();
  // The format is shared by the whole process. The results are computed first and the format is
  // restored before any check, so later tests see the usual separators.
  const pa::Formato antes = f;
  f.separadorDecimal = QLatin1Char('.');
  f.separadorMilhar = QLatin1Char(',');
  const double r = TextoParaNumero(QStringLiteral("0000000123"), 7);
  // The roles are swapped: commas are dropped and the point is the decimal one.
  const double milhar = TextoParaNumero(QStringLiteral("1,234.5"), 7);
  const double lixo = TextoParaNumero(QStringLiteral("12a"), 7);
  f = antes;
  EXPECT_DOUBLE_EQ(r, 123);
  EXPECT_DOUBLE_EQ(milhar, 1234.5);
  EXPECT_DOUBLE_EQ(lixo, 7);
}

/*
 * Checks how a conveyor's reading is cut into fields by position and how those fields become
 * values, without a worker or a database. The cutting functions answer a short reading with empty
 * text. The converting functions refuse bad text in different ways: a weight tests false, a
 * pre-label becomes a null QVariant and a product code throws. The tests share one constant
 * reading and no other state, so they can run in any order.
 */
#include "production/rules/leitura_caixa.h"
#include "production/worker/tthread_leitura.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace pa::production::leitura;

namespace {
// Splits as 000001234, 1000000001, R10, 05, a percent sign and 12345g: product, pre-label, fixed
// text, pieces and grams.
const QString kLeitura = QStringLiteral("0000012341000000001R1005%12345g");
}

TEST(LeituraCaixa, CamposPorPosicao) {
  EXPECT_EQ(codigoProduto(kLeitura), "000001234");
  EXPECT_EQ(numeroCaixa(kLeitura), "1000000001");
  EXPECT_EQ(pecas(kLeitura), "05");
  EXPECT_EQ(peso(kLeitura), "12345");
  // A short reading gives what it has, never garbage from beyond its end.
  EXPECT_EQ(numeroCaixa(QStringLiteral("ERRO1")), "");
  // These 22 characters end right after R10, so there is no weight part to cut.
  EXPECT_EQ(peso(QStringLiteral("0000012341000000001R10")), "");
}

TEST(LeituraCaixa, PesoSoPerdeOPrimeiroG) {
  EXPECT_EQ(peso(QStringLiteral("0000012341000000001R1005%12g34g")), "1234g");
  // Grams are divided by 1000, and a comma marks the decimals: 12345,5 g is 12.3455 kg.
  EXPECT_EQ(pesoEmKg(QStringLiteral("12345")), 12.345);
  EXPECT_EQ(pesoEmKg(QStringLiteral("12345,5")), 12.3455);
  EXPECT_FALSE(pesoEmKg(QStringLiteral("12.345")));  // not the module's decimal separator
  EXPECT_FALSE(pesoEmKg(QStringLiteral("abc")));
  EXPECT_FALSE(pesoEmKg(QString()));
}

TEST(LeituraCaixa, CodigoProdutoPerdeZerosOuEhLeituraInvalida) {
  EXPECT_EQ(normalizaCodigoProduto(QStringLiteral("000001234")), "1234");
  // Dropping the zeros has to leave one behind, so that product zero stays distinct from an empty
  // field.
  EXPECT_EQ(normalizaCodigoProduto(QStringLiteral("000000000")), "0");
  EXPECT_EQ(normalizaCodigoProduto(QString()), "");
  for (const char* campo : {"0000A1234", "+00001234", "-00001234", "00001e234", "0000 1234"})
    EXPECT_THROW(normalizaCodigoProduto(QString::fromLatin1(campo)), std::invalid_argument) << campo;
}

TEST(LeituraCaixa, PreEtiquetaDoRegistro) {
  struct Caso { const char* leitura; QVariant esperado; };
  const Caso casos[] = {
      {"0000012341000000001R1005%12345g", QVariant(qlonglong(1000000001))},
      {"0000012340000000000R1005%12345g", QVariant()},
      {"00000123400000ABCDER1005%12345g", QVariant()},
      {"ERRO3", QVariant()},
      {"", QVariant()},
      {"0000012349999999e99R1005%12345g", QVariant()},  // beyond any id
      {"000001234+000310119R1005%12345g", QVariant()},  // a sign is not a digit
      {"000001234 000310119R1005%12345g", QVariant()},
      {"000001234000031e119R1005%12345g", QVariant()},
      {"+00001234000310119R1005%12345g", QVariant()},  // the code part is not digits
  };
  for (const Caso& c : casos) EXPECT_EQ(preEtiquetaParaRegistro(QString::fromLatin1(c.leitura)), c.esperado) << c.leitura;
  // A flood of digits (cut by the link) is no reading, whatever stands where a pre-label would.
  EXPECT_EQ(preEtiquetaParaRegistro(QString(512, QLatin1Char('1'))), QVariant());
  EXPECT_EQ(preEtiquetaParaRegistro(QString(1 << 20, QLatin1Char('1'))), QVariant());
}

TEST(LeituraCaixa, PesoSoDeAlgarismos) {
  for (const char* gramas : {"208e2", ".8e1", "+12345", "-5", " 12345", "12345 ", "1 2345", "nan", "inf", "0x10",
                             "12345,", ",5", "1,2,3"})
    EXPECT_FALSE(pesoEmKg(QString::fromLatin1(gramas))) << gramas;
  // Digits alone are not enough: 1,048,576 of them are refused too.
  EXPECT_FALSE(pesoEmKg(QString(1 << 20, QLatin1Char('1'))));
}

TEST(LeituraCaixa, SoAEsteiraAsuanExigeQuantidadeDePecas) {
  const pa::production::PerfilFonte asuan{true, false};
  const pa::production::PerfilFonte outras;
  // A count of zero is treated like a missing one, but only under the profile that demands pieces;
  // a default profile accepts both.
  EXPECT_TRUE(faltaQuantidadePecas(asuan, QStringLiteral("00")));
  EXPECT_TRUE(faltaQuantidadePecas(asuan, QString()));
  EXPECT_FALSE(faltaQuantidadePecas(asuan, QStringLiteral("05")));
  EXPECT_FALSE(faltaQuantidadePecas(outras, QStringLiteral("00")));
  EXPECT_FALSE(faltaQuantidadePecas(outras, QString()));
}

TEST(LeituraCaixa, PreEtiquetaLegivelSoComAlgarismos) {
  struct Caso { const char* campo; bool legivel; };
  // Ten zeros are digits but no pre-label, while 0000000001 is one.
  const Caso casos[] = {
      {"1000000001", true}, {"0000000001", true}, {"0000000000", false}, {"", false},
      {"10000A0001", false}, {"1000 00001", false}, {"1.00000001", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(preEtiquetaLegivel(QString::fromLatin1(c.campo)), c.legivel) << c.campo;
}

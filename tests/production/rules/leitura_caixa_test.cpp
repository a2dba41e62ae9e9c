#include "production/rules/leitura_caixa.h"
#include "production/worker/tthread_leitura.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace pa::production::leitura;

namespace {
const QString kLeitura = QStringLiteral("0000012341000000001R1005%12345g");
}

TEST(LeituraCaixa, CamposPorPosicao) {
  EXPECT_EQ(codigoProduto(kLeitura), "000001234");
  EXPECT_EQ(numeroCaixa(kLeitura), "1000000001");
  EXPECT_EQ(pecas(kLeitura), "05");
  EXPECT_EQ(peso(kLeitura), "12345");
  // A short reading gives what it has, never garbage from beyond its end.
  EXPECT_EQ(numeroCaixa(QStringLiteral("ERRO1")), "");
  EXPECT_EQ(peso(QStringLiteral("0000012341000000001R10")), "");
}

TEST(LeituraCaixa, PesoSoPerdeOPrimeiroG) {
  EXPECT_EQ(peso(QStringLiteral("0000012341000000001R1005%12g34g")), "1234g");
  EXPECT_EQ(pesoEmKg(QStringLiteral("12345")), 12.345);
  EXPECT_EQ(pesoEmKg(QStringLiteral("12345,5")), 12.3455);
  EXPECT_FALSE(pesoEmKg(QStringLiteral("12.345")));  // not the module's decimal separator
  EXPECT_FALSE(pesoEmKg(QStringLiteral("abc")));
  EXPECT_FALSE(pesoEmKg(QString()));
}

TEST(LeituraCaixa, CodigoProdutoPerdeZerosOuEhLeituraInvalida) {
  EXPECT_EQ(normalizaCodigoProduto(QStringLiteral("000001234")), "1234");
  EXPECT_EQ(normalizaCodigoProduto(QStringLiteral("000000000")), "0");
  EXPECT_EQ(normalizaCodigoProduto(QString()), "");
  EXPECT_THROW(normalizaCodigoProduto(QStringLiteral("0000A1234")), std::invalid_argument);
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
  };
  for (const Caso& c : casos) EXPECT_EQ(preEtiquetaParaRegistro(QString::fromLatin1(c.leitura)), c.esperado) << c.leitura;
}

TEST(LeituraCaixa, SoAEsteiraAsuanExigeQuantidadeDePecas) {
  const pa::production::PerfilFonte asuan{true, false};
  const pa::production::PerfilFonte outras;
  EXPECT_TRUE(faltaQuantidadePecas(asuan, QStringLiteral("00")));
  EXPECT_TRUE(faltaQuantidadePecas(asuan, QString()));
  EXPECT_FALSE(faltaQuantidadePecas(asuan, QStringLiteral("05")));
  EXPECT_FALSE(faltaQuantidadePecas(outras, QStringLiteral("00")));
  EXPECT_FALSE(faltaQuantidadePecas(outras, QString()));
}

TEST(LeituraCaixa, PreEtiquetaLegivelSoComAlgarismos) {
  struct Caso { const char* campo; bool legivel; };
  const Caso casos[] = {
      {"1000000001", true}, {"0000000001", true}, {"0000000000", false}, {"", false},
      {"10000A0001", false}, {"1000 00001", false}, {"1.00000001", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(preEtiquetaLegivel(QString::fromLatin1(c.campo)), c.legivel) << c.campo;
}

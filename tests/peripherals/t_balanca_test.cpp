// Scale strings: field positions and decimals, the length gate, stability, network frames.
#include "peripherals/t_balanca.h"

#include <gtest/gtest.h>

namespace pa::peripherals {
namespace {

TBalanca campo(int pos, int tam, int casas) {
  TBalanca b;
  b.PosicaoInicioPeso = pos;
  b.TamanhoPeso = tam;
  b.CasasDecimaisPeso = casas;
  return b;
}

TEST(TBalanca, WeightFieldByPositionAndDecimals) {
  const struct {
    const char* s;
    int pos, tam, casas;
    std::optional<double> kg;
  } casos[] = {
      {"S0012345kg", 2, 7, 3, 12.345},
      {"001234", 1, 6, 3, 1.234},
      {"12.345", 1, 6, 3, 12.345},
      {"12,345", 1, 6, 3, 12.345},
      {"22.34", 1, 5, 3, 22.34},         // a field with its own point is read with it
      {"E012500\r\n", 2, 6, 3, 12.5},    // line breaks are not part of the string
      {"  1234", 1, 6, 2, 12.34},        // blanks before the digits
      {"S-012345kg", 2, 7, 3, std::nullopt},
      {"S-000010kg", 2, 7, 3, std::nullopt},
      {"S00A2345kg", 2, 7, 3, std::nullopt},
      {"S00123", 2, 7, 3, std::nullopt},  // field cut short: not a smaller weight
      {"1.234,5", 1, 7, 3, std::nullopt},
      {"      ", 1, 6, 3, std::nullopt},
      {"OL----", 1, 6, 3, std::nullopt},  // overload
      {"001234", 1, 0, 3, std::nullopt},  // scale not configured: no field
  };
  for (const auto& c : casos) {
    const TBalanca b = campo(c.pos, c.tam, c.casas);
    const auto kg = b.LerPeso(QString::fromLatin1(c.s));
    ASSERT_EQ(kg.has_value(), c.kg.has_value()) << c.s;
    if (kg) {
      EXPECT_DOUBLE_EQ(*kg, *c.kg) << c.s;
    }
  }
}

TEST(TBalanca, LengthGateCutsLongStringsAndRejectsShortOnes) {
  TBalanca b = campo(1, 6, 3);
  b.TamanhoBuffer = 10;
  b.processarString(QStringLiteral("001234ABCDXY"));  // 12 characters: cut to 10
  EXPECT_TRUE(b.StringProcessada());
  EXPECT_DOUBLE_EQ(b.Peso(), 1.234);
  b.processarString(QStringLiteral("002000ABC"));  // 9 characters
  EXPECT_FALSE(b.StringProcessada());
}

TEST(TBalanca, ARejectedStringGivesNoWeightOfItsOwn) {
  TBalanca b = campo(2, 7, 3);
  b.processarString(QStringLiteral("S0012345kg"));
  ASSERT_TRUE(b.StringProcessada());
  for (const char* ruim : {"S-000010kg", "S00", "", "S-------kg"}) {
    b.processarString(QString::fromLatin1(ruim));
    EXPECT_FALSE(b.StringProcessada()) << ruim;
  }
  // A new weighing forgets the old weight entirely.
  b.iniciarPesagem();
  EXPECT_DOUBLE_EQ(b.Peso(), 0);
  EXPECT_FALSE(b.PesoEstavel());
}

TEST(TBalanca, StabilityByRepetition) {
  TBalanca b = campo(1, 6, 3);
  b.UtilizaEstabilizacaoBalanca = 0;
  b.QuantidadeVerificacoesPeso = 2;
  b.processarString(QStringLiteral("001000"));
  bool estaveis[3];
  for (bool& e : estaveis) {
    b.processarString(QStringLiteral("002000"));
    e = b.PesoEstavel();
  }
  EXPECT_FALSE(estaveis[0]);
  EXPECT_FALSE(estaveis[1]);
  EXPECT_TRUE(estaveis[2]);
  b.processarString(QStringLiteral("002001"));
  EXPECT_FALSE(b.PesoEstavel());
}

TEST(TBalanca, StabilityByMarkerByProtocolAndNone) {
  TBalanca b = campo(2, 6, 3);
  b.UtilizaEstabilizacaoBalanca = 1;
  b.PosicaoCaracterEstabilizacao = 1;
  b.CaracterPesoEstavel = QStringLiteral("E");
  b.processarString(QStringLiteral("E012500"));
  EXPECT_TRUE(b.PesoEstavel());
  b.processarString(QStringLiteral("O012500"));
  EXPECT_FALSE(b.PesoEstavel());
  EXPECT_TRUE(b.exigeEstabilidade());

  TBalanca semRegra = campo(2, 6, 3);  // both stability settings 0: never stable, nothing required
  semRegra.processarString(QStringLiteral("E012500"));
  EXPECT_FALSE(semRegra.PesoEstavel());
  EXPECT_FALSE(semRegra.exigeEstabilidade());
  semRegra.UtilizaProtocoloPrt1 = true;
  semRegra.processarString(QStringLiteral("O012500"));
  EXPECT_TRUE(semRegra.PesoEstavel());
}

// A rule that no string can meet leaves every weight unchecked: each string says why, so the
// station can refuse the weight. The settings tell it at set-up, except a marker position past
// strings whose length is not configured.
TEST(TBalanca, AStabilityRuleThatCanNeverBeMetSaysWhyOnEveryString) {
  const struct {
    int modo;
    const char* marcador;
    int posicao, verificacoes, tamanhoBuffer;
    bool vistaNaConfiguracao;
  } casos[] = {
      {1, "", 1, 0, 0, true},   // no marker character
      {1, "E", 0, 0, 0, true},  // position 0
      {1, "E", 9, 0, 8, true},  // past the configured string length
      {1, "E", 9, 0, 0, false},  // past this string
      {2, "", 0, 3, 0, true},   // an unknown mode with a count of readings
  };
  for (const auto& c : casos) {
    TBalanca b = campo(2, 6, 3);
    b.UtilizaEstabilizacaoBalanca = c.modo;
    b.CaracterPesoEstavel = QString::fromLatin1(c.marcador);
    b.PosicaoCaracterEstabilizacao = c.posicao;
    b.QuantidadeVerificacoesPeso = c.verificacoes;
    b.TamanhoBuffer = c.tamanhoBuffer;
    EXPECT_EQ(!b.regraEstabilidadeImpossivel().isEmpty(), c.vistaNaConfiguracao) << c.marcador << c.posicao;
    b.processarString(QStringLiteral("O012500X"));
    ASSERT_TRUE(b.StringProcessada());
    EXPECT_TRUE(b.exigeEstabilidade()) << c.marcador << c.posicao;
    EXPECT_FALSE(b.motivoEstabilidadeImpossivel().isEmpty()) << c.marcador << c.posicao;
    EXPECT_DOUBLE_EQ(b.Peso(), 12.5);
  }
  // A marker the string has, showing the weight unstable, is a rule.
  TBalanca b = campo(2, 6, 3);
  b.UtilizaEstabilizacaoBalanca = 1;
  b.CaracterPesoEstavel = QStringLiteral("E");
  b.PosicaoCaracterEstabilizacao = 1;
  EXPECT_TRUE(b.regraEstabilidadeImpossivel().isEmpty());
  b.processarString(QStringLiteral("O012500"));
  EXPECT_TRUE(b.exigeEstabilidade());
  EXPECT_TRUE(b.motivoEstabilidadeImpossivel().isEmpty());
  EXPECT_FALSE(b.PesoEstavel());
  // Without any rule (no marker mode, no count) there is nothing to meet.
  TBalanca semRegra = campo(2, 6, 3);
  semRegra.processarString(QStringLiteral("O012500"));
  EXPECT_FALSE(semRegra.exigeEstabilidade());
  EXPECT_TRUE(semRegra.motivoEstabilidadeImpossivel().isEmpty());
}

TEST(TBalanca, NetworkFramesFromNoisyPieces) {
  TBalanca b;
  b.CaracterInicioString = 2;
  const QString corpo = QStringLiteral("0123456789ABCDEFGHIJKLMNO");  // 25 characters
  const QString texto = QStringLiteral("xy") + QChar(2) + corpo + QStringLiteral("zw");
  EXPECT_EQ(b.geraStringLeitura(texto), corpo);
  EXPECT_EQ(b.StringSerial(), QStringLiteral("zw"));

  TBalanca curto;
  curto.CaracterInicioString = 2;
  EXPECT_EQ(curto.geraStringLeitura(texto.left(texto.size() - 3)), QString());
  EXPECT_EQ(curto.StringSerial(), (QChar(2) + corpo).left(texto.size() - 5));  // the noise is gone
  EXPECT_EQ(curto.geraStringLeitura(QStringLiteral("O")), corpo);

  // The same frame fed one character at a time.
  TBalanca aos;
  aos.CaracterInicioString = 2;
  QString visto;
  for (const QChar c : texto) {
    const QString f = aos.geraStringLeitura(QString(c));
    if (!f.isEmpty()) visto = f;
  }
  EXPECT_EQ(visto, corpo);
}

TEST(TBalanca, NetworkTextWithoutStartIsCappedAt200) {
  TBalanca b;
  b.CaracterInicioString = 2;
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(b.geraStringLeitura(QString(17, QLatin1Char('a' + i % 26))).isEmpty());
  EXPECT_EQ(b.StringSerial().size(), TBalanca::kMaxTextoRede);
  EXPECT_TRUE(b.StringSerial().endsWith(QString(17, QLatin1Char('a' + 29 % 26))));
}

TEST(SomenteDigitos, KeepsDigitsInOrder) {
  EXPECT_EQ(SomenteDigitos(QStringLiteral("a1 2.3-4x")), QStringLiteral("1234"));
  EXPECT_EQ(SomenteDigitos(QStringLiteral("kg")), QString());
}

}  // namespace
}  // namespace pa::peripherals

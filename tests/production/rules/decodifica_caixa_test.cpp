// The reading's fields into a fresh box, without a worker or a database.
#include "production/rules/decodifica_caixa.h"
#include "production/erros_producao.h"

#include <gtest/gtest.h>

using namespace pa::production;

namespace {

// Runs steps 3 to 7 as the cycle does: each only while the box is still accepted.
Caixa decodificada(const char* texto, bool exigePecas) {
  Leitura l;
  l.texto = QString::fromLatin1(texto);
  PerfilFonte perfil;
  perfil.exigeQuantidadePecas = exigePecas;
  Caixa c(l, perfil);
  for (auto passo : {decodificaProduto, decodificaPreEtiqueta, decodificaPeso, decodificaPecas})
    if (c.aceita()) passo(c);
  return c;
}

}  // namespace

TEST(DecodificaCaixa, CadaCampoDaLeituraOuOCodigoQueARecusa) {
  struct Caso {
    const char* leitura;
    bool exigePecas;
    QString erro;
    const char* produto;
    double kg;
  };
  const Caso casos[] = {
      {"0000012341000000001R1005%12345g", false, {}, "1234", 12.345},
      {"0000012341000000001R1000%12345g", false, {}, "1234", 12.345},  // a conveyor that counts no pieces
      {"0000012341000000001R1000%12345g", true, erros::ERROR_0010, "1234", 12.345},
      {"00000ABCD1000000001R1005%12345g", false, erros::ERROR_0001, "", 0},  // letters in the product
      {"0000000001000000001R1005%12345g", false, erros::ERROR_0001, "0", 0},  // product zero
      {"00000123400000ABCDER1005%12345g", false, erros::ERROR_0001, "1234", 0},
      {"0000012340000000000R1005%12345g", false, erros::ERROR_0001, "1234", 0},  // pre-label zero
      {"0000012341000000001R1005%0g", false, erros::ERROR_0002, "1234", 0},
      {"0000012341000000001R1005%g", false, erros::ERROR_0002, "1234", 0},  // no weight at all
      // A weight field that is not digits is no weight: nothing is taken from it.
      {"0000012341000000001R1005%-5g", false, erros::ERROR_0002, "1234", 0},
      {"0000012341000000001R1005%dozeg", false, erros::ERROR_0002, "1234", 0},
      {"0000012341000000001R1005%208e2g", false, erros::ERROR_0002, "1234", 0},
      {"0000012341000000001R1005%+20800g", false, erros::ERROR_0002, "1234", 0},
      {"0000012341000000001R1005% 20800g", false, erros::ERROR_0002, "1234", 0},
      {"0000012341000000001R1005%nang", false, erros::ERROR_0002, "1234", 0},
      // Nor are a product code or a pre-label that are not digits.
      {"+000012341000000001R1005%12345g", false, erros::ERROR_0001, "", 0},
      {"0000012341e00000001R1005%12345g", false, erros::ERROR_0001, "1234", 0},
  };
  for (const Caso& k : casos) {
    const Caixa c = decodificada(k.leitura, k.exigePecas);
    EXPECT_EQ(c.vERRO, k.erro) << k.leitura;
    EXPECT_EQ(c.FCodigoProduto, QString::fromLatin1(k.produto)) << k.leitura;
    EXPECT_DOUBLE_EQ(c.Peso_Gravar, k.kg) << k.leitura;
  }
}

TEST(DecodificaCaixa, OCodigoDaFonteFicaEOsPassosNaoCorrem) {
  // The source already decided (a controller's error word): the box starts with its outcome.
  Leitura l;
  l.texto = QStringLiteral("ERRO3");
  l.erro = erros::ERROR_0024;
  l.idLinhaProducao = 11;
  const Caixa c(l, PerfilFonte{});
  EXPECT_FALSE(c.aceita());
  EXPECT_EQ(c.vERRO, erros::ERROR_0024);
  EXPECT_EQ(c.vLinhaProducao, 11);
  EXPECT_EQ(c.FRetorno(), QStringLiteral("ERRO3"));
}

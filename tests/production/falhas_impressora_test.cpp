// Box labels the printer refused in a row, and when the line stops for them.
#include "production/falhas_impressora.h"

#include <gtest/gtest.h>

namespace pa::production {
namespace {

TEST(FalhasImpressora, ParaNaEnesimaRecusaSeguida) {
  const SinalSaude ok = SinalSaude::respondeu();
  const SinalSaude recusa = SinalSaude::falhou(QStringLiteral("Problemas ao abrir a porta tcp://127.0.0.1:9 da impressora !"));
  const SinalSaude semPeso = SinalSaude::semPeso(QStringLiteral("Nenhum peso"));  // no printer news
  struct Caso {
    const char* nome;
    int limite;
    QList<SinalSaude> sinais;
    int paraNo;  // 1-based signal that stops the line; 0: it never stops
  };
  const QList<Caso> casos = {
      {"três seguidas", 3, {recusa, recusa, recusa}, 3},
      {"uma impressa recomeça a conta", 3, {recusa, recusa, ok, recusa, recusa}, 0},
      {"sinal sem impressora não conta nem recomeça", 3, {recusa, semPeso, recusa, recusa}, 4},
      {"limite 1: a primeira", 1, {ok, recusa}, 2},
      {"limite 0: nunca", 0, {recusa, recusa, recusa, recusa, recusa}, 0},
  };
  for (const Caso& c : casos) {
    FalhasImpressora f(c.limite);
    int parou = 0;
    QString motivo;
    for (int i = 0; i < c.sinais.size() && parou == 0; ++i) {
      motivo = f.contar(c.sinais[i]);
      if (!motivo.isEmpty()) parou = i + 1;
    }
    EXPECT_EQ(parou, c.paraNo) << c.nome;
    if (parou == 0) continue;
    // The reason leads with what the window words, and keeps the printer's own text.
    EXPECT_TRUE(motivo.startsWith(kImpressoraRecusando)) << motivo.toStdString();
    EXPECT_TRUE(motivo.endsWith(recusa.motivo)) << motivo.toStdString();
  }
}

}  // namespace
}  // namespace pa::production

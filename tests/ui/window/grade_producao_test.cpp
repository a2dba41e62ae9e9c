/*
 * Pins the choice of row colour from the message text, and the red, green and blue parts of the
 * colours themselves.
 */
#include "ui/window/cores.h"
#include "ui/window/grade_producao.h"

#include <gtest/gtest.h>

using namespace pa::production::window;

// The six characters of "ERROR_" put the digits at positions 7 to 10, and outer blanks must not
// shift them. Code 0000, non-digits and plain text give no colour.
TEST(CorDaMensagem, PeloCodigoNasPosicoes7a10) {
  struct Caso { const char* mensagem; std::optional<QColor> cor; };
  const Caso casos[] = {
      {"ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)", cores::caixaUtilizada()},
      {"  ERROR_0005: com brancos  ", cores::caixaUtilizada()},
      {"ERROR_0001: Não leitura de pré-etiqueta na balança", cores::errosGerais()},
      {"ERROR_9999: Erro geral", cores::errosGerais()},
      {"ERROR_0000: sem código", std::nullopt},
      {"ERROR_XXXX: não é número", std::nullopt},
      {"Gerado Lote Entrada", std::nullopt},
      {"", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(corDaMensagem(QString::fromUtf8(c.mensagem)), c.cor) << c.mensagem;
}

// Swapping red and blue would turn executando into (0, 0, 204).
TEST(Cores, NumerosComVermelhoNoByteBaixo) {
  EXPECT_EQ(cores::errosGerais(), QColor(255, 117, 117));
  EXPECT_EQ(cores::caixaUtilizada(), QColor(255, 255, 128));
  EXPECT_EQ(cores::executando(), QColor(204, 0, 0));
}

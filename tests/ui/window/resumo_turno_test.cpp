// The shift's figures from rows alone: what an aggregate gave at start plus each row after it.
#include "ui/window/resumo_turno.h"

#include <gtest/gtest.h>
#include <functional>

using namespace pa::production::window;

namespace {

// Minutes are plain counters here, so a row can be placed exactly inside or outside the chart's
// window. Item 0 means the box belongs to no item.
LinhaTurno registrada(double peso, qint64 minuto, qint64 item = 0, qint64 caixa = 0) {
  LinhaTurno l;
  l.registrada = true;
  l.pesoLiquido = peso;
  l.minuto = minuto;
  l.item = item;
  l.caixa = caixa;
  return l;
}

// Sets just the code and the minute; the other fields keep the struct's defaults, so such a row
// must raise a refusal count and leave the boxes and the weight alone.
LinhaTurno recusada(const char* codigo, qint64 minuto) {
  LinhaTurno l;
  l.codigo = QString::fromLatin1(codigo);
  l.minuto = minuto;
  return l;
}

using Recusas = std::vector<std::pair<QString, qint64>>;
using Minutos = std::array<qint64, ResumoTurno::kMinutos>;

}  // namespace

// The code is taken from the start of the message, after any leading blanks; a text that doesn't
// begin with one gives an empty string.
TEST(CodigoDoResultado, OsDezCaracteresDoCodigoDoCatalogo) {
  struct Caso { const char* mensagem; const char* codigo; };
  const Caso casos[] = {
      {"ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)", "ERROR_0004"},
      {"  ERROR_9992: com brancos", "ERROR_9992"},
      {"Gerado Lote Entrada", ""},
      {"Etiqueta Reimpressa", ""},
      {"Leitura expirada sem resposta", ""},
      {"", ""},
  };
  // The messages hold accented letters and need UTF-8; the codes are plain ASCII, so Latin-1 is
  // enough.
  for (const Caso& c : casos)
    EXPECT_EQ(codigoDoResultado(QString::fromUtf8(c.mensagem)), QString::fromLatin1(c.codigo)) << c.mensagem;
}

// The expected chart ends at the last minute seen. In the first case that is 103, so index 0 is
// minute 94 and the box of minute 100 lands at index 6.
TEST(ResumoTurno, ContagensRecusasEMinutos) {
  struct Caso {
    const char* nome;
    ResumoTurno::Inicio inicio;
    std::vector<LinhaTurno> linhas;
    qint64 registradas;
    double peso;
    Recusas recusas;
    qint64 ultimoMinuto;
    Minutos porMinuto;
  };
  ResumoTurno::Inicio doDia;
  doDia.registradas = 10;
  doDia.pesoLiquido = 100;
  doDia.recusas = {{QStringLiteral("ERROR_0004"), 5}, {QStringLiteral("ERROR_0002"), 1}};
  // Pairs of minute and box count. They add up to 5 while registradas is 10, so the total can't be
  // rebuilt from the minutes.
  doDia.porMinuto = {{95, 3}, {100, 2}};
  doDia.ultimoMinuto = 100;

  // In the second case ERROR_0002 goes from 1 to 6 and overtakes ERROR_0004, which stays at 5. In
  // the third a single refusal moves the window to minutes 96 to 105, dropping minute 95 with its
  // 3 boxes though the total stays at 10.
  const Caso casos[] = {
      {"dia vazio, caixas misturadas",
       {},
       {registrada(10.5, 100), recusada("ERROR_0005", 100), recusada("ERROR_0004", 100), registrada(20, 101),
        recusada("ERROR_0005", 101), recusada("ERROR_0001", 102), recusada("ERROR_0005", 102),
        recusada("ERROR_0004", 103), LinhaTurno{QString(), false, 0, 103, 0, 0}, registrada(9.5, 103)},
       3, 40, {{"ERROR_0005", 3}, {"ERROR_0004", 2}, {"ERROR_0001", 1}}, 103,
       {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}},
      {"o agregado do dia e as linhas depois dele; a ordem das recusas muda",
       doDia,
       {recusada("ERROR_0002", 100), recusada("ERROR_0002", 100), recusada("ERROR_0002", 101),
        recusada("ERROR_0002", 101), recusada("ERROR_0002", 101), registrada(5, 101)},
       11, 105, {{"ERROR_0002", 6}, {"ERROR_0004", 5}}, 101,
       {0, 0, 0, 3, 0, 0, 0, 0, 2, 1}},
      {"minutos sem linha começam vazios e os antigos saem da janela",
       doDia,
       {recusada("ERROR_0004", 105)},
       10, 100, {{"ERROR_0004", 6}, {"ERROR_0002", 1}}, 105,
       {0, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
      {"mais de dez minutos parados esvaziam o gráfico",
       doDia,
       {registrada(1, 200)},
       11, 101, {{"ERROR_0004", 5}, {"ERROR_0002", 1}}, 200,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"uma linha mais antiga que a janela conta no total, não no gráfico",
       doDia,
       {registrada(2, 80), registrada(3, 99)},
       12, 105, {{"ERROR_0004", 5}, {"ERROR_0002", 1}}, 100,
       {0, 0, 0, 0, 3, 0, 0, 0, 1, 2}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ResumoTurno r;
    r.iniciar(c.inicio);
    for (const LinhaTurno& l : c.linhas) r.acrescentar(l);
    EXPECT_EQ(r.registradas(), c.registradas);
    EXPECT_DOUBLE_EQ(r.pesoLiquido(), c.peso);
    // Order matters in this comparison: the highest count comes first.
    EXPECT_EQ(r.recusas(), c.recusas);
    qint64 total = 0;
    for (const auto& [codigo, n] : c.recusas) total += n;
    EXPECT_EQ(r.totalRecusas(), total);
    EXPECT_EQ(r.ultimoMinuto(), c.ultimoMinuto);
    EXPECT_EQ(r.caixasPorMinuto(), c.porMinuto);
  }
}

// Once definirItem has answered, boxes of the same item are added locally, by one or by net weight
// depending on porUnidade; a box of another item sets pendente again.
TEST(ResumoTurno, ProgressoDoItemPedeOBancoSoQuandoOItemMuda) {
  ResumoTurno r;
  ResumoTurno::Inicio inicio;
  ProgressoItem item;
  item.item = 7;
  item.pendente = true;
  item.ultimaCaixa = 500;
  inicio.item = item;
  r.iniciar(inicio);
  ASSERT_TRUE(r.item() && r.item()->pendente);
  EXPECT_EQ(r.item()->ultimaCaixa, 500);
  // Planned 100, produced 40, counted by unit: the next box of item 7 makes 41, whatever its
  // weight.
  r.definirItem(100, 40, true);

  struct Passo {
    LinhaTurno linha;
    qint64 item;
    bool pendente;
    qint64 ultimaCaixa;
    double produzido;
    std::function<void(ResumoTurno&)> resposta;  // the database's answer, when one was asked for
  };
  const Passo passos[] = {
      {registrada(20, 1, 7, 501), 7, false, 500, 41, nullptr},
      {recusada("ERROR_0004", 1), 7, false, 500, 41, nullptr},
      {registrada(20, 1, 0, 0), 7, false, 500, 41, nullptr},  // a box of no item (every line shown)
      {registrada(20, 2, 7, 502), 7, false, 500, 42, nullptr},
      // Another item: its planned and earlier production are asked for once, up to its newest box.
      {registrada(12.5, 2, 8, 503), 8, true, 503, 0, nullptr},
      {registrada(7.5, 2, 8, 505), 8, true, 505, 0, [](ResumoTurno& x) { x.definirItem(1000, 320, false); }},
      {registrada(2.25, 3, 8, 506), 8, false, 505, 322.25, nullptr},
  };
  for (std::size_t i = 0; i < std::size(passos); ++i) {
    SCOPED_TRACE(i);
    const Passo& p = passos[i];
    r.acrescentar(p.linha);
    ASSERT_TRUE(r.item());
    EXPECT_EQ(r.item()->item, p.item);
    EXPECT_EQ(r.item()->pendente, p.pendente);
    EXPECT_EQ(r.item()->ultimaCaixa, p.ultimaCaixa);
    // The zeros in the pending rows are fillers; produzido has no expected value until the answer
    // arrives.
    if (!p.pendente) {
      EXPECT_DOUBLE_EQ(r.item()->produzido, p.produzido);
    }
    // Runs after the checks, so box 505 is still seen as pending. The answer of 320 stands for
    // everything up to that box, and just box 506 adds its 2.25, giving 322.25.
    if (p.resposta) p.resposta(r);
  }
  EXPECT_DOUBLE_EQ(r.item()->planejado, 1000);
  EXPECT_FALSE(r.item()->porUnidade);
}

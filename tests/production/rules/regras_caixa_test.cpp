// The arithmetic of the box rules, case by case.
#include "production/erros_producao.h"
#include "production/rules/regras_caixa.h"

#include <gtest/gtest.h>

using namespace pa;
using namespace pa::production;
using namespace pa::production::regras;

namespace {
// Pins every moment to 5 March 2026, so a row varies just the time of day and a result on the 4th
// can only come from the start-hour rule.
DataHora em(int h, int m, int s = 0) { return DataHora::de(QDate(2026, 3, 5), h, m, s); }
}  // namespace

TEST(RegrasCaixa, DiaDeProducaoVemDeUmSoInstante) {
  // agora carries the whole moment and inicio the start hour as text. At 05:59:59 with "06:00" the
  // day is still the 4th, and one second later it is the 5th.
  struct Caso { DataHora agora; const char* inicio; QDate dia; };
  const Caso casos[] = {
      {em(5, 59, 59), "06:00", QDate(2026, 3, 4)},  // before the day's start: the day before
      {em(6, 0), "06:00", QDate(2026, 3, 5)},       // at the start hour: the new day
      {em(0, 30), "", QDate(2026, 3, 5)},           // no start hour: midnight
      {em(23, 59, 59), "00:00", QDate(2026, 3, 5)}, // the last second stays on its own day
      {em(0, 0), "00:00", QDate(2026, 3, 5)},
  };
  for (const Caso& c : casos) {
    const DataHora d = diaProducao(c.agora, QString::fromLatin1(c.inicio));
    EXPECT_EQ(d.data(), c.dia) << c.inicio;
    // The production day must come back as a bare date, so that boxes made at different times of
    // one day share the same value.
    EXPECT_FALSE(d.temHora());
  }
}

TEST(RegrasCaixa, Pecas) {
  // An erro left as {} means the count is accepted. min and max vary per row because blank text
  // and zero limits have rules of their own.
  struct Caso { const char* pecas; double min, max; QString erro; };
  const Caso casos[] = {
      {"05", 1, 40, {}},
      {"01", 1, 40, {}},                       // limits included
      {"40", 1, 40, {}},
      {"00", 1, 40, erros::ERROR_0011},
      {"41", 1, 40, erros::ERROR_0012},
      {"05", 0, 0, erros::ERROR_0012},         // an item without a maximum takes no piece at all
      {"", 0, 0, {}},                          // no count is 0 pieces
      {"  ", 0, 0, {}},
      {"-1", -5, 40, erros::ERROR_0010},       // a sign is not a digit: no count was read
      {"+5", 0, 40, erros::ERROR_0010},
      {" 5", 0, 40, erros::ERROR_0010},
      {"XY", 0, 40, erros::ERROR_0010},        // unreadable: no piece count was read
      {"1X", 0, 40, erros::ERROR_0010},
  };
  // Reading comes before the range check: "-1" lies inside -5 to 40 and still gives ERROR_0010.
  // Blank text passes even with both limits at 0, while "05" under the same limits is above the
  // maximum. EXPECT_EQ does not stop the loop, so the streamed text tells which row failed.
  for (const Caso& c : casos) EXPECT_EQ(regraPecas(QString::fromLatin1(c.pecas), c.min, c.max), c.erro) << c.pecas;
}

TEST(RegrasCaixa, LimitesPadraoDoPesoBruto) {
  // With neither limit set, both derive from the third argument: 20 gives 14 (70%) and 34 (170%).
  const LimitesPeso padrao = limitesPeso(0, 0, 20);
  EXPECT_DOUBLE_EQ(padrao.minimo, 14);
  EXPECT_DOUBLE_EQ(padrao.maximo, 34);
  const LimitesPeso proprio = limitesPeso(5, 35, 20);
  EXPECT_DOUBLE_EQ(proprio.minimo, 5);
  EXPECT_DOUBLE_EQ(proprio.maximo, 35);
  // Each limit falls back on its own, and a negative one counts as not set: -1 becomes 70% of 10,
  // which is 7, while the given 30 stays.
  const LimitesPeso misto = limitesPeso(-1, 30, 10);
  EXPECT_DOUBLE_EQ(misto.minimo, 7);
  EXPECT_DOUBLE_EQ(misto.maximo, 30);
}

TEST(RegrasCaixa, FaixaDePesoEmGramasComLimitesIncluidos) {
  struct Caso { double liquido, min, max; QString erro; };
  // Weights are compared after rounding to whole grams: 11.7995 becomes 11800 g and passes,
  // 11.7994 becomes 11799 g and is too light. The huge rows guard the conversion: 1e17 kg is 1e20
  // g, more than a 64-bit integer holds. In the last row -0.3 is above the minimum of -1 and is
  // still refused, because the net weight must be positive.
  const Caso casos[] = {
      {12.345 - 0.545, 11.8, 35, {}},  // 11.799999999999999 in floating point: 11.800 kg
      {11.8, 11.8, 35, {}},
      {35.0, 5, 35, {}},
      {11.7995, 11.8, 35, {}},          // rounds to 11.800
      {11.7994, 11.8, 35, erros::ERROR_0008},
      {35.0006, 5, 35, erros::ERROR_0009},
      {1e17, 5, 35, erros::ERROR_0009},           // "100000000000000000000g"
      {1e305, 5, 35, erros::ERROR_0009},          // "1e308g"
      {0.0205 - 0.8, 5, 35, erros::ERROR_0008},   // "20,5g" less the box
      {0.0205, 0, 0, erros::ERROR_0009},
      {0.0, 0, 0, erros::ERROR_0008},             // no net weight is never a box
      {-0.3, -1, 35, erros::ERROR_0008},
  };
  for (const Caso& c : casos) EXPECT_EQ(regraFaixaPeso(c.liquido, {c.min, c.max}), c.erro) << c.liquido;
}

TEST(RegrasCaixa, PesoPadrao) {
  // Standard weight 10 with 0.2 allowed below and 0.3 above, so the accepted range runs from 9.8
  // to 10.3, both ends included.
  const PesoPadrao padrao{10, 0.2, 0.3};
  struct Caso { double liquido; QString erro; double gravado; };
  const Caso casos[] = {
      {9.8, {}, 10}, {10.3, {}, 10}, {10.0, {}, 10},
      {9.79, erros::ERROR_0015, 9.79}, {10.31, erros::ERROR_0015, 10.31},
      {10.5 - 0.2, {}, 10},  // 10.3 less a hair in floating point
      {1e17, erros::ERROR_0015, 1e17},
  };
  for (const Caso& c : casos) {
    const ResultadoPesoPadrao r = regraPesoPadrao(c.liquido, padrao);
    EXPECT_EQ(r.erro, c.erro) << c.liquido;
    // Inside the range the standard weight is recorded in place of the measured one (9.8 is stored
    // as 10). Outside it the measured weight is kept along with the error.
    EXPECT_DOUBLE_EQ(r.pesoGravar, c.gravado) << c.liquido;
    // The measured weight survives in pesoReal in every row, even where pesoGravar was replaced by
    // the standard.
    EXPECT_DOUBLE_EQ(r.pesoReal, c.liquido);
  }
  const ResultadoPesoPadrao r = regraPesoPadrao(10, padrao);
  EXPECT_DOUBLE_EQ(r.minimo, 9.8);
  EXPECT_DOUBLE_EQ(r.maximo, 10.3);
}

TEST(RegrasCaixa, Tara) {
  struct Caso { const char* nome; EntradaTara e; double tara, carretilha, gancheira; };
  // The variants below are copies of this one, so taraTotal has to be set before they are made.
  EntradaTara total;
  total.taraTotal = 0.9;
  EntradaTara programa = total;
  // A programme tare replaces the total instead of adding to it: the result is 0.45, not 1.35.
  programa.taraEmbalagemPrg = 0.45;
  EntradaTara plastico = total;
  // Plastic packaging swaps one weight for the other: 0.3 comes off and 0.02 goes on, so 0.9
  // becomes 0.62.
  plastico.utilizaEmbalagemPlastica = 1;
  plastico.pesoEmbalagem = 0.3;
  plastico.pesoEmbalagemPlastica = 0.02;
  EntradaTara carcaca = total;
  carcaca.tipoClassificacao = QStringLiteral("CCO");
  carcaca.utilizaGancheira = 1;
  carcaca.taraCarretilhaParametro = 1.2;
  carcaca.taraGancheiraParametro = 0.5;
  EntradaTara carcacaPropria = carcaca;
  // Values of the product win over the general parameters: 2 replaces 1.2 and 0.7 replaces 0.5.
  carcacaPropria.taraCarretilhaProduto = 2;
  carcacaPropria.taraGancheiraProduto = 0.7;
  EntradaTara carcacaSemGancho = carcaca;
  // Without the flag the hook weight is left out, even though its parameter is still filled in.
  // The trolley weight is still added.
  carcacaSemGancho.utilizaGancheira = 0;
  EntradaTara outra = carcaca;
  // Same flag and weights as carcaca, but under this classification neither the trolley nor the
  // hook is added.
  outra.tipoClassificacao = QStringLiteral("CST");
  const Caso casos[] = {
      {"total", total, 0.9, 0, 0},
      {"programa", programa, 0.45, 0, 0},
      {"plastico", plastico, 0.9 - 0.28, 0, 0},
      {"carcaca", carcaca, 0.9 + 1.2 + 0.5, 1.2, 0.5},
      {"carcaca propria", carcacaPropria, 0.9 + 2 + 0.7, 2, 0.7},
      {"carcaca sem gancheira", carcacaSemGancho, 0.9 + 1.2, 1.2, 0},
      {"outra classificacao", outra, 0.9, 0, 0},
  };
  for (const Caso& c : casos) {
    const Tara t = taraCalculada(c.e);
    EXPECT_DOUBLE_EQ(t.p_tara, c.tara) << c.nome;
    EXPECT_DOUBLE_EQ(t.p_pesoCarretilha, c.carretilha) << c.nome;
    EXPECT_DOUBLE_EQ(t.p_pesoGancheira, c.gancheira) << c.nome;
  }
  const Tara p = taraCalculada(plastico);
  EXPECT_DOUBLE_EQ(p.peso_embalagem_agregado, 0.02);
  EXPECT_DOUBLE_EQ(p.taraAgregada, 0.3);
}

TEST(RegrasCaixa, Validade) {
  const DataHora dia(46000);
  const DataHora item(46100);
  // With the first argument false the item's own date wins over any day count. Without that date
  // the days are added to the production day, and a count of 0 gives way to the last argument.
  EXPECT_EQ(dataValidade(false, item, 30, dia, {}), item);
  EXPECT_EQ(dataValidade(false, {}, 30, dia, {}), DataHora(46030));
  EXPECT_EQ(dataValidade(false, {}, 0, dia, 365), DataHora(46365));
  EXPECT_EQ(dataValidade(false, {}, {}, dia, {}), std::nullopt);  // no days anywhere: no date
  // With the first argument true the item's date is ignored although it is present: 46000 + 10
  // days.
  EXPECT_EQ(dataValidade(true, item, 10, dia, {}), DataHora(46010));
  EXPECT_EQ(dataValidade(true, item, {}, dia, {}), std::nullopt);  // never the production day itself
}

TEST(RegrasCaixa, ArredondaMetadeParaOPar) {
  // The halves set this apart from std::round, which would turn 0.5 into 1 and 2.5 into 3.
  const std::pair<double, double> casos[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {2.4, 2}, {2.6, 3}, {250, 250}, {166.6667, 167}};
  for (const auto& [v, r] : casos) EXPECT_EQ(arredondaPar(v), r) << v;
}

namespace {
DestinoLote destino() {
  DestinoLote d;
  // Times are fractions of a day, so this is one hour: a box 10 minutes after the last one may
  // join its lot, a box two hours later may not.
  d.tempoParadaLote = 1.0 / 24;
  d.pesoLimiteNovoLote = 500;
  // Far above the lot limit, so the order's quantity does not decide a case unless a test lowers
  // it.
  d.quantidadeProduzir = 20000;
  return d;
}
// The default order 1001 is the one DecisaoDoLote passes to decideLote; a row that needs another
// order's box gives 1003.
UltimaPreEtiqueta ultima(double total, double media, DataHora quando, double seq = 10, double amostras = 0,
                         double ordem = 1001) {
  UltimaPreEtiqueta p;
  p.existe = true;
  p.idTabelaPcp = ordem;
  p.totalPesoLiquido = total;
  p.media = media;
  p.dataCriacao = quando;
  p.ultimaSequencia = seq;
  p.totalAmostraAutomatica = amostras;
  return p;
}
}  // namespace

TEST(RegrasCaixa, DecisaoDoLote) {
  const DataHora agora = em(10, 0);
  const DataHora recente = em(9, 50);
  // The produced weight here (480) differs on purpose from some pre-label totals. In "nao cabe"
  // 480 + 12 would fit, but the pre-label's 490 + 12 = 502 does not, so the pre-label total
  // decides.
  const LoteCorrente l{7, 500, 480, 0};
  struct Caso {
    const char* nome;
    LoteCorrente l;
    // Samples already taken from the lot, set against the number planned in l. With 1 of 2 taken
    // the lot still owes one, so a box that goes over the limit joins it and closes it.
    double q;
    UltimaPreEtiqueta p;
    double peso;
    bool novo, fecha;
    bool controlePorOP = false;
    bool semColeta = false;
  };
  const Caso casos[] = {
      {"primeira caixa", {}, 0, {}, 12, true, false},
      {"junta e fica aberto", l, 0, ultima(480, 10, recente), 10, false, false},   // 490 + 10 is not above 500
      {"junta e fecha", l, 0, ultima(485, 10, recente), 10, false, true},          // 495 + 10 > 500
      {"nao cabe", l, 0, ultima(490, 10, recente), 12, true, false},
      {"nao cabe mas deve amostra", {7, 500, 490, 2}, 1, ultima(490, 10, recente), 12, false, true},
      // Samples counted for a destination that takes none are never taken: they hold no lot open.
      {"nao cabe e nao coleta amostras", {7, 500, 490, 2}, 1, ultima(490, 10, recente), 12, true, false, false, true},
      {"intervalo longo", l, 0, ultima(100, 10, em(8, 0)), 10, true, false},
      {"limite exato", l, 0, ultima(490, 10, recente), 10, false, true},
      // Without order control the lot is shared by every order of the product and date.
      {"outra ordem no lote", l, 0, ultima(480, 10, recente, 10, 0, 1003), 10, false, false},
      // Under order control the lot carries its order's quantity as limit: only that order fills it.
      {"outra ordem com controle por ordem", l, 0, ultima(480, 10, recente, 10, 0, 1003), 10, true, false, true},
      {"mesma ordem com controle por ordem", l, 0, ultima(480, 10, recente), 10, false, false, true},
  };
  for (const Caso& c : casos) {
    DestinoLote d = destino();
    d.controlePorOP = c.controlePorOP;
    d.utilizaColeta = c.semColeta ? 0 : 1;
    // Two sums are at work. The box joins if total plus its weight is at most 500; the lot then
    // closes if one more average box would go over. For 485: 495 fits, and 495 + 10 = 505 closes
    // it.
    const DecisaoLote r = decideLote(d, c.l, c.q, c.p, c.peso, agora, 1001);
    EXPECT_EQ(r.novoLote, c.novo) << c.nome;
    EXPECT_EQ(r.fecha, c.fecha) << c.nome;
    // A new lot starts its counters afresh and holds just this box's weight. Joining carries on
    // from the last pre-label, here from 10 to 11.
    if (r.novoLote) {
      EXPECT_EQ(r.sequencia, 1) << c.nome;
      EXPECT_EQ(r.amostrasAutomaticas, 0) << c.nome;
      EXPECT_EQ(r.lote.pesoProduzido, c.peso) << c.nome;
    } else {
      EXPECT_EQ(r.sequencia, c.p.ultimaSequencia + 1) << c.nome;
    }
  }
}

TEST(RegrasCaixa, Amostragem) {
  DestinoLote primeira = destino();
  primeira.utilizaColeta = 1;
  primeira.coletaPrimeira = 1;
  DestinoLote intervalo = destino();
  intervalo.utilizaColeta = 1;
  intervalo.coletaAleatoria = 1;
  intervalo.qtdeCaixaColeta = 2;
  // With no boxes to spread over the lot there is no step to compute, so the answer is Nao even at
  // 500.
  DestinoLote intervaloZero = intervalo;
  intervaloZero.qtdeCaixaColeta = 0;
  DestinoLote semIntervalo = destino();
  semIntervalo.utilizaColeta = 1;
  DestinoLote semColeta = primeira;
  semColeta.utilizaColeta = 0;
  // Has no interval set, so a Sim here can come only from the last-box rule.
  DestinoLote ultimaCaixa = semIntervalo;
  ultimaCaixa.coletaUltima = 1;

  // Builds a decision for a lot with limit 500 and 3 planned samples; amostras is how many were
  // already taken automatically.
  auto decisao = [](double seq, double produzido, double amostras) {
    DecisaoLote d;
    d.sequencia = seq;
    d.lote = {7, 500, produzido, 3};
    d.amostrasAutomaticas = amostras;
    return d;
  };
  struct Caso { const char* nome; DestinoLote d; DecisaoLote dec; double media; Amostra esperado; };
  // The step is 500 / 2 = 250, multiplied by the samples taken plus one, so after one sample the
  // next falls at 500. The last-box rule counts reaching the limit: 488 + 12 = 500 is enough,
  // while decideLote closes a lot only above it.
  const Caso casos[] = {
      {"primeira caixa do lote", primeira, decisao(1, 12, 0), 0, Amostra::Sim},
      {"segunda caixa sem intervalo", primeira, decisao(2, 24, 1), 12, Amostra::SemColeta},
      {"sem coleta", semColeta, decisao(1, 12, 0), 0, Amostra::Nao},
      {"intervalo antes do passo", intervalo, decisao(5, 249.4, 0), 12, Amostra::Nao},
      {"intervalo no passo", intervalo, decisao(6, 250, 0), 12, Amostra::Sim},
      {"intervalo metade para o par", intervalo, decisao(6, 249.5, 0), 12, Amostra::Sim},  // 249.5 -> the even 250
      {"segundo intervalo dobra o passo", intervalo, decisao(9, 300, 1), 12, Amostra::Nao},
      {"segundo intervalo no passo", intervalo, decisao(9, 500, 1), 12, Amostra::Sim},
      {"intervalo sem quantidade", intervaloZero, decisao(9, 500, 0), 12, Amostra::Nao},
      {"sem intervalo", semIntervalo, decisao(3, 36, 0), 12, Amostra::SemColeta},
      {"ultima caixa no limite exato", ultimaCaixa, decisao(3, 488, 0), 12, Amostra::Sim},
  };
  for (const Caso& c : casos) EXPECT_EQ(decideAmostra(c.d, c.dec, c.media), c.esperado) << c.nome;
  DecisaoLote impar = decisao(6, 250.5, 0);  // 250.5 rounds to the even 250, still the step
  EXPECT_EQ(decideAmostra(intervalo, impar, 12), Amostra::Sim);
  DestinoLote tres = intervalo;
  // The step is rounded as well as the weight, and both go to the even number on a half: 166.5
  // becomes 166 and misses 167, where rounding halves up would have hit it.
  tres.qtdeCaixaColeta = 3;  // 500 / 3 = 166.67 -> 167
  EXPECT_EQ(decideAmostra(tres, decisao(5, 166.4, 0), 12), Amostra::Nao);
  EXPECT_EQ(decideAmostra(tres, decisao(5, 166.5, 0), 12), Amostra::Nao);  // 166.5 -> 166
  EXPECT_EQ(decideAmostra(tres, decisao(5, 167.5, 0), 12), Amostra::Sim);  // 167.5 -> 168
}

TEST(RegrasCaixa, UltimaEtiquetaDoLote) {
  DestinoLote d = destino();
  DecisaoLote novo;
  novo.novoLote = true;
  novo.lote = {9, 500, 12, 3};
  // A new lot owes its samples: its first box is not the last label, whatever the previous lot took.
  EXPECT_FALSE(ultimaEtiquetaLote(d, novo, 0, 12, 0, 12));
  // The third argument is the number of samples taken: 3 of the 3 planned.
  EXPECT_TRUE(ultimaEtiquetaLote(d, novo, 3, 12, 0, 12));  // no sample owed
  // A lot that plans no sample is not closed to its order by that: its boxes stay open labels.
  DecisaoLote semAmostras = novo;
  semAmostras.lote.totalAmostras = 0;
  EXPECT_FALSE(ultimaEtiquetaLote(d, semAmostras, 0, 12, 0, 12));
  DecisaoLote junta;
  junta.lote = {7, 500, 480, 3};
  // 495 + 12 = 507 is over 500, which makes this the last label although just 1 of 3 samples was
  // taken.
  EXPECT_TRUE(ultimaEtiquetaLote(d, junta, 1, 12, 495, 12));  // this pre-label would not fit again
  // Lowered only now, so the checks above cannot pass because of the order's quantity. The lot's
  // 480 plus this box's 12 is 492, past 490.
  d.quantidadeProduzir = 490;
  EXPECT_TRUE(ultimaEtiquetaLote(d, junta, 1, 12, 0, 12));    // the order's quantity is reached
}

// A scale weighs the next box only once it has come back near zero since the last one.
#include "peripherals/retorno_zero.h"

#include <gtest/gtest.h>

using pa::peripherals::RetornoZero;

TEST(RetornoZero, UmaCaixaSoDepoisDeABalancaVoltarPertoDoZero) {
  RetornoZero r(5);
  EXPECT_TRUE(r.mostrou(12.0));  // before any box every weight may be one
  r.caixaPesada(12.0);           // limit 0.6 kg
  EXPECT_FALSE(r.voltou());
  const struct {
    double kg;
    bool novaCaixa;
  } sequencia[] = {
      {12.0, false},  // the box still on the scale
      {7.0, false},   // a hand on it, another box put beside it
      {0.61, false},  // just above 5 %
      {0.6, true},    // at 5 %: back
      {9.0, true},    // the next box
  };
  for (const auto& s : sequencia) EXPECT_EQ(r.mostrou(s.kg), s.novaCaixa) << s.kg;
  EXPECT_TRUE(r.voltou());

  // Lifted before the worker told of the box: the scale's last string already is near zero.
  r.caixaPesada(9.0);
  EXPECT_FALSE(r.voltou());
  r.mostrou(0.0);
  r.caixaPesada(0.5);
  EXPECT_TRUE(r.voltou());
}

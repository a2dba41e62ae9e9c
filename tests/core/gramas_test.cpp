// Weights to the gram: rounding from kilograms and the exact decimal the database is given.
#include "core/gramas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pa {
namespace {

// Binary subtraction leaves 20.13 - 0.8 just under 19.33, so truncating would lose a gram (19329);
// the result must be rounded to 19330 before it is written as text.
TEST(Gramas, DeQuilosAoGramaEmTextoExato) {
  const struct {
    double kg;
    qint64 gramas;
    const char* texto;
  } casos[] = {
      {20.13 - 0.8, 19330, "19.330"},           // 19.329999999999998
      {18.42 - 0.8, 17620, "17.620"},           // 17.620000000000001
      {0.8, 800, "0.800"},
      {0.0, 0, "0.000"},
      {0.005, 5, "0.005"},
      {0.0004, 0, "0.000"},
      {0.0015, 2, "0.002"},                     // halves away from zero
      {-0.8, -800, "-0.800"},
      {-0.0005, -1, "-0.001"},
      {123456789.012, 123456789012, "123456789.012"},
  };
  for (const auto& c : casos) {
    const auto g = Gramas::deKg(c.kg);
    // Stops the test here when the conversion is empty, since the next lines dereference it.
    ASSERT_TRUE(g) << c.texto;
    EXPECT_EQ(g->gramas(), c.gramas) << c.texto;
    EXPECT_EQ(g->textoKg(), QString::fromLatin1(c.texto));
  }
  EXPECT_DOUBLE_EQ(Gramas(19330).kg(), 19.33);
}

// NaN and the infinities have no gram count, and 1e20 kg would be 1e23 g, beyond the roughly
// 9.2e18 a qint64 holds; the result is empty, not a wrapped number.
TEST(Gramas, OQueNaoEhPesoNaoViraGramas) {
  for (double kg : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e20, -1e300})
    EXPECT_FALSE(Gramas::deKg(kg)) << kg;
}

}  // namespace
}  // namespace pa

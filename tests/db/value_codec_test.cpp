// Parameters as libpq is given them: numbers in the shortest text that is the same double, and
// weights as their exact kilograms.
#include "db/value_codec.h"

#include <gtest/gtest.h>

namespace pa::db {
namespace {

constexpr Oid kNumeric = 1700;

TEST(ValueCodec, NumerosSemCaudaBinaria) {
  const struct {
    QVariant valor;
    const char* texto;
  } casos[] = {
      {0.8, "0.8"},
      {20.13 - 0.8, "19.33"},
      {18.42 - 0.8, "17.62"},
      {1000300001.0, "1000300001"},
      {0.1 + 0.2, "0.30000000000000004"},  // a different double: it keeps its digits
      {pesoExato(0.1 + 0.2), "0.300"},
      {pesoExato(20.13 - 0.8), "19.330"},
      {pesoExato(-0.8), "-0.800"},
      {pesoExato(0), "0.000"},
      {pesoExato(1e19), "10000000000000000000"},  // no weight: the double as it is
      {1e21, "1000000000000000000000"},
  };
  for (const auto& c : casos) {
    const EncodedParam p = encodeParam(c.valor);
    EXPECT_FALSE(p.null);
    EXPECT_EQ(p.type, kNumeric) << c.texto;
    EXPECT_EQ(p.text.toStdString(), std::string(c.texto));
  }
}

}  // namespace
}  // namespace pa::db

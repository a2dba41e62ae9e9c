// Day numbers and their calendar fields, on both sides of the epoch 30/12/1899.
#include "core/data_hora.h"

#include <gtest/gtest.h>

namespace pa {
namespace {

TEST(DataHora, CamposDosDoisLadosDaEpoca) {
  const struct {
    double dias;
    QDate data;
    qint64 ms;
  } casos[] = {
      {0.0, QDate(1899, 12, 30), 0},
      {1.25, QDate(1899, 12, 31), 6 * 3600 * 1000},
      {-1.0, QDate(1899, 12, 29), 0},
      {-1.25, QDate(1899, 12, 29), 6 * 3600 * 1000},  // the time counts forward from that day's midnight
      {45356.5, QDate(2024, 3, 5), 12 * 3600 * 1000},
  };
  for (const auto& c : casos) {
    const DataHora d(c.dias);
    EXPECT_EQ(d.data(), c.data) << c.dias;
    EXPECT_EQ(d.milissegundosDoDia(), c.ms) << c.dias;
    EXPECT_EQ(DataHora::de(c.data, 0, 0, 0, static_cast<int>(c.ms)), d) << c.dias;
  }
}

// A time that rounds up to midnight belongs to the following day, also before the epoch and on
// its first day, where the day number is negative.
TEST(DataHora, ArredondamentoAteMeiaNoiteVaiParaODiaSeguinte) {
  const double quaseUmDia = 1.0 - 1e-10;
  const struct {
    double dias;
    QDate data;
  } casos[] = {
      {10.0 + quaseUmDia, QDate(1900, 1, 10)},
      {-1.0 - quaseUmDia, QDate(1899, 12, 30)},  // 29/12 23:59:59.99999
      {-0.0 - quaseUmDia, QDate(1899, 12, 31)},  // 30/12 23:59:59.99999
      {-5.0 - quaseUmDia, QDate(1899, 12, 26)},
  };
  for (const auto& c : casos) {
    const DataHora d(c.dias);
    EXPECT_EQ(d.data(), c.data) << c.dias;
    EXPECT_EQ(d.milissegundosDoDia(), 0) << c.dias;
    EXPECT_EQ(d.soData(), DataHora::deData(c.data)) << c.dias;
  }
}

TEST(DataHora, TextoIsoIdaEVolta) {
  const DataHora d = DataHora::de(QDate(2024, 2, 29), 23, 59, 59, 999);
  EXPECT_EQ(d.textoIso(), QStringLiteral("2024-02-29 23:59:59.999"));
  EXPECT_EQ(DataHora::deTextoIso(d.textoIso()), d);
  EXPECT_EQ(DataHora::deTextoIso(QStringLiteral("2024-02-29 23:59:59.9996")), DataHora::deData(QDate(2024, 3, 1)));
  EXPECT_EQ(DataHora::deTextoIso(QStringLiteral("2024-03-05")), DataHora::deData(QDate(2024, 3, 5)));
  EXPECT_FALSE(DataHora::deTextoIso(QStringLiteral("2023-02-29 10:00:00")).has_value());
  EXPECT_FALSE(DataHora::deTextoIso(QStringLiteral("infinity")).has_value());
}

}  // namespace
}  // namespace pa

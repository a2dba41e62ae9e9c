/*
 * Checks that relogioDivergente accepts a server clock up to and including three hours from the
 * local one, ahead or behind, and reports a divergence from the next second on.
 */
#include "ui/window/relogio.h"

#include <gtest/gtest.h>

using pa::DataHora;
using pa::production::window::relogioDivergente;

TEST(Relogio, TresHorasExatasAindaAbreMaisUmSegundoNao) {
  const QDate dia(2024, 3, 5);
  const DataHora local = DataHora::de(dia, 12, 0, 0);
  struct Caso { DataHora servidor; bool divergente; };
  const Caso casos[] = {
      {DataHora::de(dia, 15, 0, 0), false},  // exactly 3 h ahead
      {DataHora::de(dia, 9, 0, 0), false},   // exactly 3 h behind
      {DataHora::de(dia, 15, 0, 1), true},   // 3 h 1 s ahead
      {DataHora::de(dia, 8, 59, 59), true},  // 3 h 1 s behind
      {local, false},
  };
  for (const Caso& c : casos) {
    // The server's time is printed to tell which row failed.
    EXPECT_EQ(relogioDivergente(c.servidor, local), c.divergente) << c.servidor.textoIso().toStdString();
  }
}

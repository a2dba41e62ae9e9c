// The time a box's label step takes, as the line runs it: the pause per copy plus the printer's
// time, measured on the recent labels or set.
#include "labels/configuracao.h"
#include "labels/tempo_etapa.h"

#include <gtest/gtest.h>

namespace pa::labels {
namespace {

using std::chrono::milliseconds;

TEST(TempoEtapaEtiqueta, PausePerCopyPlusTheSlowestRecentSendOrTheSetting) {
  const ConfiguracaoEtiquetas antes = configuracaoEtiquetas();
  configuracaoEtiquetas().pausaEntreEtiquetasMs = 800;
  configuracaoEtiquetas().tempoImpressoraMs = 0;
  esquecerTemposImpressora();
  EXPECT_EQ(tempoEtapaEtiqueta(1), milliseconds(800));  // nothing measured yet
  registrarTempoImpressora(milliseconds(120));
  registrarTempoImpressora(milliseconds(50));
  EXPECT_EQ(tempoEtapaEtiqueta(1), milliseconds(920));
  EXPECT_EQ(tempoEtapaEtiqueta(0), milliseconds(920));  // 0 copies print one
  EXPECT_EQ(tempoEtapaEtiqueta(3), milliseconds(3 * 920));

  // Only the last 20 sends count: a slow one long ago drops out.
  for (int i = 0; i < 18; ++i) registrarTempoImpressora(milliseconds(10));
  EXPECT_EQ(tempoImpressoraRecente(), milliseconds(120));
  registrarTempoImpressora(milliseconds(10));
  EXPECT_EQ(tempoImpressoraRecente(), milliseconds(50));
  registrarTempoImpressora(milliseconds(10));
  EXPECT_EQ(tempoImpressoraRecente(), milliseconds(10));

  // The setting replaces what was measured.
  configuracaoEtiquetas().tempoImpressoraMs = 300;
  EXPECT_EQ(tempoEtapaEtiqueta(2), milliseconds(2 * 1100));
  configuracaoEtiquetas() = antes;
  esquecerTemposImpressora();
}

}  // namespace
}  // namespace pa::labels

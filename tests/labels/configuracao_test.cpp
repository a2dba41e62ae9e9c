// The station's label settings read from the settings file.
#include "labels/configuracao.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pa::labels {
namespace {

TEST(ConfiguracaoEtiquetas, ReadsTheSettingsFileKeepingDefaultsForBadValues) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("producaoautomatica.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[etiquetas]\ntamanho_maximo_etiqueta=4096\ntempo_limite_impressora_ms=abc\npausa_entre_etiquetas_ms=0\npasta=/var/tmp/etq\nsom_erro=/opt/som/Erro.wav\n"
          "falhas_para_parar=0\ntempo_impressora_ms=-5\n");
  f.close();
  const ConfiguracaoEtiquetas c = lerConfiguracaoEtiquetas(ini);
  EXPECT_EQ(c.tamanhoMaximoEtiqueta, 4096);
  EXPECT_EQ(c.tempoLimiteImpressoraMs, ConfiguracaoEtiquetas{}.tempoLimiteImpressoraMs);
  EXPECT_EQ(c.pastaEtiquetas, QStringLiteral("/var/tmp/etq"));
  EXPECT_EQ(c.arquivoSomErro, QStringLiteral("/opt/som/Erro.wav"));
  EXPECT_EQ(c.pausaEntreEtiquetasMs, 0);
  EXPECT_EQ(ConfiguracaoEtiquetas{}.pausaEntreEtiquetasMs, 800);
  // 0 is a setting of its own: the line never stops for refused labels.
  EXPECT_EQ(c.falhasParaParar, 0);
  EXPECT_EQ(ConfiguracaoEtiquetas{}.falhasParaParar, 3);
  EXPECT_EQ(c.tempoImpressoraMs, 0);
}

}  // namespace
}  // namespace pa::labels

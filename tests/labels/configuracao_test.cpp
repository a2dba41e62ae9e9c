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
  f.write("[etiquetas]\ntamanho_maximo_etiqueta=4096\ntempo_limite_impressora_ms=abc\npausa_entre_etiquetas_ms=0\npasta=/var/tmp/etq\nsom_erro=/opt/som/Erro.wav\n");
  f.close();
  const ConfiguracaoEtiquetas c = lerConfiguracaoEtiquetas(ini);
  EXPECT_EQ(c.tamanhoMaximoEtiqueta, 4096);
  EXPECT_EQ(c.tempoLimiteImpressoraMs, ConfiguracaoEtiquetas{}.tempoLimiteImpressoraMs);
  EXPECT_EQ(c.pastaEtiquetas, QStringLiteral("/var/tmp/etq"));
  EXPECT_EQ(c.arquivoSomErro, QStringLiteral("/opt/som/Erro.wav"));
  EXPECT_EQ(c.pausaEntreEtiquetasMs, 0);
  EXPECT_EQ(ConfiguracaoEtiquetas{}.pausaEntreEtiquetasMs, 800);
}

}  // namespace
}  // namespace pa::labels

/*
 * Checks how the module's settings are read from an INI file. Each test writes a small file into a
 * temporary directory and compares the structure that comes back, one finding the file through an
 * environment variable and the other passing its path directly. A missing file, a value out of
 * range or one that is not a number must not raise an error.
 */
#include "module/settings.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace pa::module {
namespace {

TEST(ConfiguracaoModulo, ArquivoDoAmbienteOuAusente) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString arquivo = dir.filePath(QStringLiteral("pa.ini"));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[database]\nconninfo=\"host=db1 dbname=erp\"\nrole=tovra_user\npassword=s3gr3d0\n[diagnostico]\nhost=plc.local\n[balanca]\ncaixas_sem_peso=5\nretorno_zero_percentual=10\n");
  // Closed before the settings are read, so that the buffered text has reached the file.
  f.close();

  qputenv("PRODUCAO_AUTOMATICA_INI", arquivo.toUtf8());
  EXPECT_EQ(arquivoConfiguracao(), arquivo);
  const ConfiguracaoModulo c = lerConfiguracao();
  EXPECT_EQ(c.login.conninfo, QStringLiteral("host=db1 dbname=erp"));
  EXPECT_EQ(c.login.role, QStringLiteral("tovra_user"));
  EXPECT_EQ(c.login.password, QStringLiteral("s3gr3d0"));
  EXPECT_EQ(c.hostDiagnostico, QStringLiteral("plc.local"));
  EXPECT_EQ(c.caixasSemPeso, 5);
  EXPECT_EQ(c.retornoZeroPercentual, 10);

  qputenv("PRODUCAO_AUTOMATICA_INI", dir.filePath(QStringLiteral("nao_ha.ini")).toUtf8());
  const ConfiguracaoModulo vazia = lerConfiguracao();
  EXPECT_TRUE(vazia.login.conninfo.isEmpty());
  EXPECT_TRUE(vazia.hostDiagnostico.isEmpty());
  // With the variable gone the path falls back to a fixed file name; only the ending is compared,
  // since the directory depends on the machine.
  qunsetenv("PRODUCAO_AUTOMATICA_INI");
  EXPECT_TRUE(arquivoConfiguracao().endsWith(QStringLiteral("/producaoautomatica.ini")));
}

TEST(ConfiguracaoModulo, AjustesDaEsteiraEDoPlcForaDaFaixaFicamNoPadrao) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("pa.ini"));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Good and bad values are mixed within the same sections: 250, 1500 and 50 must be taken, while
  // 0, "abc" and 101 are dropped one by one without spoiling their neighbours.
  f.write("[esteira]\nsilencio_ms=250\nfila_maxima=0\nprazo_resposta_ms=1500\n[plc]\nintervalo_dtr_ms=50\nreinicio_ms=abc\n[balanca]\ncaixas_sem_peso=0\nretorno_zero_percentual=101\n");
  f.close();
  const ConfiguracaoModulo c = lerConfiguracao(arquivo);
  EXPECT_EQ(c.link.quietMs, 250);
  // Compared with a default-made LinkSettings and not with a number, so the test follows a change
  // of that default.
  EXPECT_EQ(c.link.queueCapacity, io::LinkSettings{}.queueCapacity);
  EXPECT_EQ(c.link.answerDeadlineMs, 1500);
  EXPECT_EQ(c.plc.intervaloDtrMs, 50);
  EXPECT_EQ(c.plc.reinicioMs, 1500000);  // 25 minutes
  EXPECT_EQ(c.caixasSemPeso, 3);
  EXPECT_EQ(c.retornoZeroPercentual, 5);
}

}  // namespace
}  // namespace pa::module

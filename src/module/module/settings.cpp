/*
 * Locates the station's INI file and reads the login and diagnostic settings from it, which the
 * data module's default constructor uses.
 */
#include "module/settings.h"

#include "module/pasta_executavel.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace pa::module {

QString arquivoConfiguracao() {
  const QString sobreposto = qEnvironmentVariable("PRODUCAO_AUTOMATICA_INI");
  // A variable set to nothing counts as unset.
  if (!sobreposto.isEmpty()) return sobreposto;
  return QDir(pastaExecutavel()).filePath(QStringLiteral("producaoautomatica.ini"));
}

ConfiguracaoModulo lerConfiguracao() { return lerConfiguracao(arquivoConfiguracao()); }

ConfiguracaoModulo lerConfiguracao(const QString& arquivo) {
  ConfiguracaoModulo c;
  // The defaults are returned without an error, so a mistyped path looks like an unconfigured
  // station.
  if (!QFileInfo::exists(arquivo)) return c;
  QSettings ini(arquivo, QSettings::IniFormat);
  // The part before the slash is the INI section; an absent key reads as empty text.
  c.login.conninfo = ini.value(QStringLiteral("database/conninfo")).toString();
  c.login.role = ini.value(QStringLiteral("database/role")).toString();
  c.login.password = ini.value(QStringLiteral("database/password")).toString();
  c.hostDiagnostico = ini.value(QStringLiteral("diagnostico/host")).toString();
  return c;
}

}  // namespace pa::module

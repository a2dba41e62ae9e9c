/*
 * Finds the module's ini file and turns it into a ConfiguracaoModulo. The structure starts with
 * its built-in defaults, and the file then replaces texts as they stand and numbers only when they
 * pass a range check. A wrong number therefore never stops the reading.
 */
#include "module/settings.h"

#include "module/pasta_executavel.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace pa::module {

QString arquivoConfiguracao() {
  const QString sobreposto = qEnvironmentVariable("PRODUCAO_AUTOMATICA_INI");
  // The override is returned without checking that the file exists; if it does not, the reader
  // falls back to the defaults and does not try the executable's folder.
  if (!sobreposto.isEmpty()) return sobreposto;
  return QDir(pastaExecutavel()).filePath(QStringLiteral("producaoautomatica.ini"));
}

ConfiguracaoModulo lerConfiguracao() { return lerConfiguracao(arquivoConfiguracao()); }

ConfiguracaoModulo lerConfiguracao(const QString& arquivo) {
  ConfiguracaoModulo c;
  if (!QFileInfo::exists(arquivo)) return c;
  QSettings ini(arquivo, QSettings::IniFormat);
  c.login.conninfo = ini.value(QStringLiteral("database/conninfo")).toString();
  c.login.role = ini.value(QStringLiteral("database/role")).toString();
  c.login.password = ini.value(QStringLiteral("database/password")).toString();
  c.hostDiagnostico = ini.value(QStringLiteral("diagnostico/host")).toString();
  // Conveyor link tuning; a missing or unusable value keeps the default.
  const auto inteiro = [&ini](const QString& chave, qint64 padrao, qint64 minimo, qint64 maximo) {
    bool ok = false;
    const qint64 v = ini.value(chave).toLongLong(&ok);
    // An out-of-range number is replaced by the default, not moved to the nearest limit:
    // esteira/silencio_ms = 5 is below its minimum of 10, so quietMs keeps its default.
    return ok && v >= minimo && v <= maximo ? v : padrao;
  };
  c.link.quietMs = static_cast<int>(inteiro(QStringLiteral("esteira/silencio_ms"), c.link.quietMs, 10, 60000));
  c.link.maxMessageSize = inteiro(QStringLiteral("esteira/tamanho_maximo_mensagem"), c.link.maxMessageSize, 64, 1 << 20);
  c.link.queueCapacity = static_cast<std::size_t>(
      inteiro(QStringLiteral("esteira/fila_maxima"), static_cast<qint64>(c.link.queueCapacity), 1, 1 << 20));
  c.link.answerDeadlineMs =
      static_cast<int>(inteiro(QStringLiteral("esteira/prazo_resposta_ms"), c.link.answerDeadlineMs, 100, 600000));
  c.plc.intervaloDtrMs = static_cast<int>(inteiro(QStringLiteral("plc/intervalo_dtr_ms"), c.plc.intervaloDtrMs, 1, 10000));
  // The upper limit is one day, 86,400,000 ms, which still fits the int it is cast to.
  c.plc.reinicioMs = static_cast<int>(inteiro(QStringLiteral("plc/reinicio_ms"), c.plc.reinicioMs, 100, 24 * 3600 * 1000));
  c.caixasSemPeso = static_cast<int>(inteiro(QStringLiteral("balanca/caixas_sem_peso"), c.caixasSemPeso, 1, 1000));
  c.retornoZeroPercentual =
      static_cast<int>(inteiro(QStringLiteral("balanca/retorno_zero_percentual"), c.retornoZeroPercentual, 1, 100));
  return c;
}

}  // namespace pa::module

// The module's settings file as a station keeps it: any bytes in the file give settings whose
// numbers lie in their allowed ranges (a value out of range keeps its default).

#include "fuzz_input.h"
#include "module/settings.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A fresh file name for every input: a settings reader may keep what it read of a file by name,
// size and time, and two inputs of one size written in the same second would look alike.
QString arquivoNovo() {
  static QTemporaryDir pasta;
  static quint64 numero = 0;
  return pasta.filePath(QStringLiteral("producaoautomatica_%1.ini").arg(++numero));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString arquivo = arquivoNovo();
  {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const pa::module::ConfiguracaoModulo c = pa::module::lerConfiguracao(arquivo);
  QFile::remove(arquivo);
  FUZZ_CHECK(c.link.quietMs >= 10 && c.link.quietMs <= 60000);
  FUZZ_CHECK(c.link.maxMessageSize >= 64 && c.link.maxMessageSize <= (1 << 20));
  FUZZ_CHECK(c.link.queueCapacity >= 1 && c.link.queueCapacity <= (1u << 20));
  FUZZ_CHECK(c.link.answerDeadlineMs >= 100 && c.link.answerDeadlineMs <= 600000);
  FUZZ_CHECK(c.plc.intervaloDtrMs >= 1 && c.plc.intervaloDtrMs <= 10000);
  FUZZ_CHECK(c.caixasSemPeso >= 1 && c.caixasSemPeso <= 1000);
  return 0;
}

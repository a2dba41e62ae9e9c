// The module's settings file as a station keeps it: any bytes in the file give settings whose
// numbers lie in their allowed ranges (a value out of range keeps its default).

#include "fuzz_input.h"
#include "module/settings.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One file, written again for every input with a modification time of its own. The settings
// reader keeps what it read of a file by name and looks again only when its size or time
// changed, so an input of the same size written in the same second would otherwise be read
// stale; and a fresh name for every input would leave one cached file behind per input, which
// the fuzzer takes for a possible leak and answers with a full leak scan after each one.
QString arquivoDaEntrada(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir pasta;
  static const QString arquivo = pasta.filePath(QStringLiteral("producaoautomatica.ini"));
  static const QDateTime base = QDateTime::fromSecsSinceEpoch(1'000'000'000);
  static qint64 numero = 0;
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  if (!f.setFileTime(base.addSecs(++numero), QFileDevice::FileModificationTime)) return {};
  return arquivo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString arquivo = arquivoDaEntrada(data, size);
  if (arquivo.isEmpty()) return 0;
  const pa::module::ConfiguracaoModulo c = pa::module::lerConfiguracao(arquivo);
  FUZZ_CHECK(c.link.quietMs >= 10 && c.link.quietMs <= 60000);
  FUZZ_CHECK(c.link.maxMessageSize >= 64 && c.link.maxMessageSize <= (1 << 20));
  FUZZ_CHECK(c.link.queueCapacity >= 1 && c.link.queueCapacity <= (1u << 20));
  FUZZ_CHECK(c.link.answerDeadlineMs >= 100 && c.link.answerDeadlineMs <= 600000);
  FUZZ_CHECK(c.plc.intervaloDtrMs >= 1 && c.plc.intervaloDtrMs <= 10000);
  FUZZ_CHECK(c.caixasSemPeso >= 1 && c.caixasSemPeso <= 1000);
  return 0;
}

/*
 * Converts text to UTF-8 and writes it by byte count rather than as a C string, so an embedded NUL
 * does not cut a line short.
 */
#include "common/console.h"

#include <cstdio>

namespace pa::equipment {

void printLine(const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

void printError(const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

QString hexBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

}  // namespace pa::equipment

/*
 * Turns hexadecimal digits into text in two passes: digit pairs become bytes, then byte pairs
 * become UTF-16 units, low byte first. "41004200" gives "AB".
 */
#include "module/rotinas.h"

#include <QByteArray>

namespace pa::module {
namespace {

int valorDigito(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  // Any other character counts as zero; it is neither skipped nor reported.
  return 0;
}

}  // namespace

QString HexParaTexto(const QString& hexa) {
  QByteArray bytes;
  bytes.reserve(hexa.size() / 2);
  for (qsizetype i = 0; i + 1 < hexa.size(); i += 2)
    bytes.append(static_cast<char>(valorDigito(hexa[i]) * 16 + valorDigito(hexa[i + 1])));
  QString texto;
  texto.reserve(bytes.size() / 2);
  // A last byte without a partner is dropped.
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and spoil the combined unit.
    const auto baixo = static_cast<unsigned char>(bytes[i]);
    const auto alto = static_cast<unsigned char>(bytes[i + 1]);
    texto.append(QChar(static_cast<char16_t>(baixo | (alto << 8))));
  }
  return texto;
}

}  // namespace pa::module

/*
 * Supplies the texts the simulators send, either read from a file or assembled from padded fields,
 * and splits the comma-separated lists that feed the generator.
 */
#include "common/sim_messages.h"

#include <QFile>

namespace pa::equipment {

namespace {

// A text longer than the width comes back whole, so an overlong value shifts the fields after it.
QString leftPad(const QString& text, int width, QChar fill) {
  return text.size() >= width ? text : QString(width - text.size(), fill) + text;
}

// Unlike leftPad this also cuts: A12345678 at width 7 becomes A123456.
QString rightPad(const QString& text, int width) {
  return text.size() >= width ? text.left(width) : text + QString(width - text.size(), QLatin1Char(' '));
}

}  // namespace

bool loadMessageFile(const QString& path, QStringList& messages, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  while (!file.atEnd()) {
    QString line = QString::fromUtf8(file.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // The trimmed copy serves only to classify the line; the untrimmed one is stored.
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
    messages << line;
  }
  return true;
}

QStringList splitList(const QString& list) {
  QStringList items;
  for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString t = item.trimmed();
    if (!t.isEmpty()) items << t;
  }
  return items;
}

// Product 1234, pre-label 5, 1 piece and 1234 grams give "000001234000000000500101%1234g".
QString torfresmaReading(const QString& product, const QString& preLabel, int pieces, const QString& grams) {
  return leftPad(product, 9, QLatin1Char('0')) + leftPad(preLabel, 10, QLatin1Char('0')) + QStringLiteral("001") +
         leftPad(QString::number(pieces), 2, QLatin1Char('0')) + QLatin1Char('%') + grams + QLatin1Char('g');
}

// Id A000001, product 1234, 1 piece and 1.234 kg give "01A000001 001234001 1.234".
QString aplipackMessage(const QString& idAlfa, const QString& product, int pieces, const QString& kilograms) {
  return QStringLiteral("01") + rightPad(idAlfa, 7) + QLatin1Char(' ') + leftPad(product, 6, QLatin1Char('0')) +
         QLatin1Char('0') + leftPad(QString::number(pieces), 2, QLatin1Char('0')) + QLatin1Char(' ') +
         leftPad(kilograms, 5, QLatin1Char('0'));
}

}  // namespace pa::equipment

#pragma once

#include <QString>
#include <QStringList>

namespace pa::equipment {

// Reads one message per line. Blank lines and lines whose first non-blank character is "#" are
// skipped; a line keeps its leading blanks (positions matter) and loses only its line end.
// Returns false and fills `error` when the file cannot be read.
bool loadMessageFile(const QString& path, QStringList& messages, QString* error);

// "a,b , c" -> {"a","b","c"}; empty items dropped.
QStringList splitList(const QString& list);

// A Torfresma reading: product (9 digits) + pre-label (10 digits) + temperature "0" + line type
// "0" + "1" + pieces (2 digits) + "%" + grams + "g".
QString torfresmaReading(const QString& product, const QString& preLabel, int pieces, const QString& grams);

// An Aplipack message: "01" + id_alfa (7) + " " + product (6 digits) + "0" + pieces (2 digits) + " "
// + kilograms with "." (5 characters).
QString aplipackMessage(const QString& idAlfa, const QString& product, int pieces, const QString& kilograms);

}  // namespace pa::equipment

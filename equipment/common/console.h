#pragma once

#include <QByteArray>
#include <QString>

namespace pa::equipment {

// One line to stdout, flushed at once so a parent process sees it while we run.
void printLine(const QString& line);
// One line to stderr.
void printError(const QString& line);
// "32 30 30 3a"
QString hexBytes(const QByteArray& bytes);

}  // namespace pa::equipment

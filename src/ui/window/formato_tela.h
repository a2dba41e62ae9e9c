#pragma once

#include <QLocale>
#include <QString>

class QDate;
class QDateTime;

namespace pa::production::window {

// Numbers and dates on screen, in the conventions of the session's language: an English reader
// takes "20,130" for twenty thousand. Stored values, labels, answers and the log keep the module's
// own format (core/formato.h); only what the operator reads changes.
QLocale localeDaTela();  // pt-BR, es-ES or en-US, after the session's interface language
QLocale localeDoIdioma(int idioma);

QString pesoNaTela(double kg);        // three decimals, grouped as the language groups: "1.234,500", "1,234.500"
QString inteiroNaTela(qint64 valor);  // grouped likewise
QString formatoDataNaTela();         // the short date with the whole year, for date edits
QString dataNaTela(const QDate& data);
QString dataHoraNaTela(const QDateTime& momento);  // the short date and a 24-hour time with seconds

}  // namespace pa::production::window

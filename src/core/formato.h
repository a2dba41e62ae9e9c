#pragma once

#include "core/data_hora.h"

#include <QChar>
#include <QString>
#include <optional>

namespace pa {

// The module's text formats. Every conversion between numbers or dates and text goes through
// these settings, so a plant that changes them changes the whole module at once.
struct Formato {
  QChar separadorDecimal = QLatin1Char(',');
  QChar separadorMilhar = QLatin1Char('.');
  QString dataCurta = QStringLiteral("dd/mm/yyyy");
};

Formato& formato();  // module-wide settings; set at library start

// Number as the ERP's clients write it: up to 15 significant digits, no grouping ("12,35", "1234").
QString numeroParaTexto(double valor);
// Strict reading of a number in the module's format (blanks around it allowed, no grouping).
std::optional<double> numeroDoTextoOpcional(const QString& texto);
// Same, but a text that is not a number is an error (std::invalid_argument with the reason).
double numeroDoTexto(const QString& texto);
// Integer reading: optional sign and digits only.
std::optional<qint64> textoParaInteiro(const QString& texto);

// Picture formatting of the "#,##0.00" kind: grouping when the picture has a ",", a fixed number of
// decimals after the ".", minimum digits from the zeros. Separators come from the module's format.
QString formatarNumero(const QString& picture, double valor);

// "dd/mm/yyyy", or "dd/mm/yyyy hh:nn:ss" when the value has a time of day.
QString dataHoraParaTexto(DataHora valor);
QString dataParaTexto(DataHora valor);
// Date-time with an explicit picture in the ERP's tokens: dd mm yyyy hh nn ss zzz; "mm" right
// after "hh" is minutes ("dd/mm/yyyy hh:mm:ss:zzz").
QString formatarDataHora(const QString& picture, DataHora valor);

}  // namespace pa

/*
 * Converts a QVariant to the text used for binding, choosing the form by the variant's exact
 * stored type.
 */
#include "module/texto_bind.h"

#include "core/data_hora.h"
#include "db/value_codec.h"

#include <QDateTime>
#include <QLocale>

namespace pa::module {

std::optional<QVariant> textoParaBind(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return QVariant();
  // DataHora is compared apart from the switch because a custom type's id is not a compile-time
  // constant.
  if (valor.metaType() == QMetaType::fromType<DataHora>()) return QVariant(valor.value<DataHora>().textoIso());
  switch (valor.metaType().id()) {
    // The char types here count as numbers, so a UChar of 65 gives "65", while a QChar 'A' below
    // gives "A".
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::LongLong: case QMetaType::UChar: case QMetaType::SChar:
      return QVariant(QString::number(valor.toLongLong()));
    // Unsigned 64-bit values need their own conversion: through toLongLong, 18446744073709551615
    // would come out as -1.
    case QMetaType::ULong: case QMetaType::ULongLong: return QVariant(QString::number(valor.toULongLong()));
    case QMetaType::Bool: return QVariant(valor.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    // A float is written with its own precision, so 1.1f stays "1.1".
    case QMetaType::Float: return QVariant(QLocale::c().toString(static_cast<double>(valor.toFloat()), 'g', 7));
    // The shortest form that reads back as the same double: 0.1 gives "0.1", not a long tail of
    // digits.
    case QMetaType::Double: return QVariant(QLocale::c().toString(valor.toDouble(), 'g', QLocale::FloatingPointShortest));
    case QMetaType::QDate: return QVariant(DataHora::deData(valor.toDate()).textoIso());
    case QMetaType::QDateTime: return QVariant(DataHora::deQDateTime(valor.toDateTime()).textoIso());
    case QMetaType::QString: case QMetaType::QChar: return QVariant(valor.toString());
    default: return std::nullopt;
  }
}

}  // namespace pa::module

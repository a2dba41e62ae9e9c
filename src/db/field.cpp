/*
 * Converts one decoded value to text, number or date by branching on the type the QVariant holds.
 * Null is tested first in each conversion and gives a default result, so a caller that must tell
 * null from zero or empty text needs isNull().
 */
#include "db/field.h"

#include "core/formato.h"
#include "db/value_codec.h"

#include <cmath>
#include <stdexcept>

namespace pa::db {

QString Field::asString() const {
  if (isNull()) return {};
  if (value_.metaType() == QMetaType::fromType<DataHora>()) return dataHoraParaTexto(value_.value<DataHora>());
  if (value_.metaType().id() == QMetaType::Double) return numeroParaTexto(value_.toDouble());
  return value_.toString();
}

double Field::asFloat() const {
  if (isNull()) return 0.0;
  if (value_.metaType() == QMetaType::fromType<DataHora>()) return value_.value<DataHora>().dias();
  switch (value_.metaType().id()) {
    case QMetaType::Double: case QMetaType::LongLong: case QMetaType::Int: return value_.toDouble();
    default: return numeroDoTexto(value_.toString());
  }
}

qint64 Field::asInteger() const {
  if (isNull()) return 0;
  switch (value_.metaType().id()) {
    case QMetaType::LongLong: case QMetaType::Int: return value_.toLongLong();
    case QMetaType::Double: {
      const double d = value_.toDouble();
      // llround has no defined result beyond the qint64 range, about 9.22e18, so NaN, infinities
      // and larger values are refused first. Halves round away from zero: 2.5 gives 3 and -2.5
      // gives -3.
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw std::invalid_argument("value out of integer range");
      return static_cast<qint64>(std::llround(d));
    }
    default:
      if (auto v = textoParaInteiro(value_.toString())) return *v;
      throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(value_.toString()).toStdString());
  }
}

DataHora Field::asDataHora() const {
  if (isNull()) return DataHora();
  if (value_.metaType() == QMetaType::fromType<DataHora>()) return value_.value<DataHora>();
  if (value_.metaType().id() == QMetaType::Double || value_.metaType().id() == QMetaType::LongLong) return DataHora(value_.toDouble());
  // Text ends here too: it is not parsed, even when it looks like a date.
  throw std::invalid_argument(QStringLiteral("'%1' is not a valid date").arg(value_.toString()).toStdString());
}

}  // namespace pa::db

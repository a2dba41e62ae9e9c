/*
 * Converts between QVariant and PostgreSQL's text format. encodeParam picks a type OID and a text
 * form from the variant's metatype, and decodeValue goes the other way by the column's OID. The
 * two are not exact mirrors: a bool comes back as an integer, and a weight bound as numeric comes
 * back as a double.
 */
#include "db/value_codec.h"

#include "db/database_error.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace pa::db {
namespace {

constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

EncodedParam texto(Oid type, const QString& t) { return {type, t.toUtf8(), false}; }

// Plain 'f' notation keeps exponents out of the text: 1e-7 goes as 0.0000001. NaN and the
// infinities are spelled the way decodeValue reads them.
QString numeroExato(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

}  // namespace

EncodedParam encodeParam(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  if (value.metaType() == QMetaType::fromType<DataHora>()) return texto(kTimestamp, value.value<DataHora>().textoIso());
  if (value.metaType() == QMetaType::fromType<Gramas>()) return texto(kNumeric, value.value<Gramas>().textoKg());
  switch (value.metaType().id()) {
    case QMetaType::Bool: return texto(kInt8, value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::LongLong: case QMetaType::UChar: case QMetaType::SChar:
      return texto(kInt8, QString::number(value.toLongLong()));
    // The upper half of the unsigned 64-bit range does not fit int8, whose top is
    // 9223372036854775807, so the whole type goes as numeric.
    case QMetaType::ULong: case QMetaType::ULongLong:
      return texto(kNumeric, QString::number(value.toULongLong()));
    case QMetaType::Float: case QMetaType::Double: return texto(kNumeric, numeroExato(value.toDouble()));
    case QMetaType::QDate: return texto(kTimestamp, DataHora::deData(value.toDate()).textoIso());
    case QMetaType::QDateTime: return texto(kTimestamp, DataHora::deQDateTime(value.toDateTime()).textoIso());
    case QMetaType::QByteArray: return {kBytea, QByteArray("\\x") + value.toByteArray().toHex(), false};
    case QMetaType::QString: case QMetaType::QChar: return texto(0, value.toString());
    default:
      throw DatabaseError(QStringLiteral("Tipo de parâmetro não suportado: %1").arg(QString::fromLatin1(value.typeName())));
  }
}

QVariant pesoExato(double kg) {
  if (const auto g = Gramas::deKg(kg)) return QVariant::fromValue(*g);
  return QVariant(kg);
}

QVariant decodeValue(Oid type, const char* text, int length) {
  // Wraps the caller's buffer without copying it; text only has to live until the return, as the
  // results hold their own data.
  const QByteArray raw = QByteArray::fromRawData(text, length);
  switch (type) {
    case kBool: return QVariant(qlonglong(raw == "t" ? 1 : 0));
    case kInt2: case kInt4: case kInt8: case kOid: return QVariant(raw.toLongLong());
    case kFloat4: case kFloat8: case kNumeric: {
      if (raw == "NaN") return QVariant(std::nan(""));
      if (raw == "Infinity") return QVariant(HUGE_VAL);
      if (raw == "-Infinity") return QVariant(-HUGE_VAL);
      return QVariant(raw.toDouble());
    }
    case kDate: case kTimestamp: case kTimestampTz: {
      // A time zone suffix, when present, is dropped: the ERP stores wall-clock times.
      QString s = QString::fromLatin1(raw);
      const qsizetype tz = s.lastIndexOf(QRegularExpression(QStringLiteral("[+-]\\d{2}(:\\d{2})?$")));
      // The pattern also fits the end of a plain date: in 2024-05-01 it matches -01 at index 7.
      // Past index 10 it can only be a zone, as in 2024-05-01 10:20:30-03, where it starts at 19.
      if (type == kTimestampTz && tz > 10) s.truncate(tz);
      if (auto d = DataHora::deTextoIso(s)) return QVariant::fromValue(*d);
      return QVariant(QString::fromLatin1(raw));  // infinity and out-of-range dates stay readable
    }
    case kBytea: {
      size_t n = 0;
      // PQunescapeBytea reads up to the terminating zero, not length, so text must be
      // zero-terminated. libpq allocates the buffer, hence PQfreemem once the QByteArray has
      // copied it.
      std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
          PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n), &PQfreemem);
      return bytes ? QVariant(QByteArray(reinterpret_cast<const char*>(bytes.get()), static_cast<qsizetype>(n))) : QVariant(QByteArray());
    }
    default: return QVariant(QString::fromUtf8(text, length));
  }
}

}  // namespace pa::db

#pragma once

#include "core/data_hora.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariant>
#include <libpq-fe.h>

Q_DECLARE_METATYPE(pa::DataHora)

namespace pa::db {

// A parameter as libpq wants it: a type (0 lets the server infer it from the context, as Oracle's
// implicit conversions did for text) and its text form, or SQL NULL.
struct EncodedParam {
  Oid type = 0;
  QByteArray text;
  bool null = true;
};

// Null, integer, float, text and date-time values. Floats go as numeric so that comparisons with
// numeric key columns keep using their indexes.
EncodedParam encodeParam(const QVariant& value);

// A column value from its text form: integers as qlonglong, numeric and floats as double,
// date and timestamp as pa::DataHora, bytea as QByteArray, anything else as QString.
QVariant decodeValue(Oid type, const char* text, int length);

}  // namespace pa::db

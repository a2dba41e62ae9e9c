#pragma once

#include "core/data_hora.h"
#include "core/gramas.h"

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

// Null, integer, float, weight, text and date-time values. Floats go as numeric so that
// comparisons with numeric key columns keep using their indexes, in the shortest decimal that reads
// back as the same double (0.8 goes as "0.8", never "0.80000000000000004"); weights (pa::Gramas) go
// as their exact kilograms ("19.330").
EncodedParam encodeParam(const QVariant& value);

// A weight or tare in kg bound the way the module stores every weight: exact to the gram, whatever
// tail the arithmetic that made it left. A value that is no weight (pa::Gramas::deKg) goes as the
// double it is.
QVariant pesoExato(double kg);

// A column value from its text form: integers as qlonglong, numeric and floats as double,
// date and timestamp as pa::DataHora, bytea as QByteArray, anything else as QString.
QVariant decodeValue(Oid type, const char* text, int length);

}  // namespace pa::db

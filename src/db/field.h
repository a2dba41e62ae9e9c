#pragma once

#include "core/data_hora.h"

#include <QString>
#include <QVariant>

namespace pa::db {

// One column value of the current row, with the conversions the module's code asks for.
class Field {
public:
  Field() = default;
  explicit Field(QVariant value) : value_(std::move(value)) {}

  const QVariant& value() const { return value_; }
  bool isNull() const { return value_.isNull() || !value_.isValid(); }
  // Text as the module shows it: numbers in the module's format, dates as "dd/mm/yyyy[ hh:nn:ss]".
  QString asString() const;
  // Null gives 0; a text that is not a number is an error (std::invalid_argument).
  double asFloat() const;
  qint64 asInteger() const;
  DataHora asDataHora() const;

private:
  QVariant value_;
};

}  // namespace pa::db

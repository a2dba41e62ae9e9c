#pragma once

#include "db/field.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace pa::db {

class Query;

// A copy of one row, looked up by column name without regard to case. The reading worker keeps
// such copies of the window's current rows, so it never touches the window's open queries.
class Registro {
public:
  Registro() = default;
  static Registro daLinhaAtual(const Query& q);  // empty when the query is closed or at eof

  bool isEmpty() const { return colunas_.empty(); }
  bool has(const QString& nome) const;
  Field field(const QString& nome) const;  // a missing column reads as null
  QVariant value(const QString& nome) const { return field(nome).value(); }
  void set(const QString& nome, const QVariant& valor);

private:
  std::vector<std::pair<QString, QVariant>> colunas_;  // lower-case names
};

}  // namespace pa::db

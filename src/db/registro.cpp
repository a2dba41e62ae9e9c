/*
 * Copies the current row of a query into a list of name and value pairs, then answers lookups from
 * that list by linear search, without going back to the query.
 */
#include "db/registro.h"

#include "db/query.h"

namespace pa::db {

Registro Registro::daLinhaAtual(const Query& q) {
  Registro r;
  if (!q.isOpen() || q.eof()) return r;
  const QStringList nomes = q.fieldNames();
  for (int i = 0; i < nomes.size(); ++i) r.set(nomes[i], q.field(i).value());
  return r;
}

// Tells an absent column from one that holds null, which field() returns alike.
bool Registro::has(const QString& nome) const {
  const QString n = nome.toLower();
  for (const auto& c : colunas_)
    if (c.first == n) return true;
  return false;
}

Field Registro::field(const QString& nome) const {
  const QString n = nome.toLower();
  for (const auto& c : colunas_)
    if (c.first == n) return Field(c.second);
  return Field();
}

void Registro::set(const QString& nome, const QVariant& valor) {
  const QString n = nome.toLower();
  for (auto& c : colunas_) {
    if (c.first == n) {
      c.second = valor;
      return;
    }
  }
  colunas_.emplace_back(n, valor);
}

}  // namespace pa::db

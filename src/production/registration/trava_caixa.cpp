/*
 * Holds a PostgreSQL advisory lock on one box for the lifetime of the object, taken in the
 * constructor and released in the destructor.
 */
#include "production/registration/trava_caixa.h"

#include "db/query.h"

namespace pa::production {

namespace {

const QString& sqlTravaCaixa() {
  // The try form returns false at once instead of waiting for the other session.
  static const QString s = QStringLiteral("select pg_try_advisory_lock(:chave) obtida");
  return s;
}

const QString& sqlLiberaCaixa() {
  static const QString s = QStringLiteral("select pg_advisory_unlock(:chave)");
  return s;
}

}  // namespace

// Box 1234 locks key -1234.
TravaCaixa::TravaCaixa(db::Connection& conexao, double idLoteEntrada) : conexao_(conexao), chave_(-qlonglong(idLoteEntrada)) {
  db::Query q(conexao_, sqlTravaCaixa());
  q.setParam(QStringLiteral("chave"), QVariant(chave_));
  q.open();
  obtida_ = q.value(QStringLiteral("obtida")).toBool();
}

TravaCaixa::~TravaCaixa() {
  // A lock that was not obtained belongs to another session, so there is nothing to release.
  if (!obtida_) return;
  try {
    db::Query q(conexao_, sqlLiberaCaixa());
    q.setParam(QStringLiteral("chave"), QVariant(chave_));
    q.open();
  } catch (...) {
    // The session is gone, and the lock with it.
  }
}

}  // namespace pa::production

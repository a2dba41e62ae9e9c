#pragma once

#include "db/query.h"

namespace pa::production {

// Gives a box step's query its statement, keeping the parameters already set when the text is the
// one it holds (the order search runs its priority query again with only the product changed).
inline void usarSql(db::Query& q, const QString& sql) {
  if (q.sql() != sql) q.setSql(sql);
}

}  // namespace pa::production

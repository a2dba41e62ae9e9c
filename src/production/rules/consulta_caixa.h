#pragma once

#include "db/query.h"

namespace pa::production {

// Gives the worker's query its statement, keeping the parameters already set when the text is
// the one it holds (later steps read parameters such as ORDEM_PRODUCAO back).
inline void usarSql(db::Query& q, const QString& sql) {
  if (q.sql() != sql) q.setSql(sql);
}

}  // namespace pa::production

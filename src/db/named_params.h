#pragma once

#include <QString>
#include <QStringList>

namespace pa::db {

// SQL text with Oracle-style named binds (":name", ":1") turned into libpq's positional form.
// A name used several times is one parameter. Quoted text, quoted identifiers, comments,
// dollar-quoted bodies, "::" casts and ":=" assignments are left as they are.
struct NamedSql {
  QString positional;  // text with $1, $2, ...
  QStringList names;   // parameter names in upper case, index i is $(i+1)
};

NamedSql parseNamedParams(const QString& sql);

}  // namespace pa::db

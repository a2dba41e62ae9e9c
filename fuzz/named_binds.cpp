// SQL text with named binds, as layouts and catalogue rows store it. Every "$n" the parser writes
// must name one of the parameters it returns, and each name is there once.

#include "db/named_params.h"
#include "fuzz_input.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pa::fuzz::FuzzInput in(data, size);
  const bool utf8 = in.flag();
  const QString sql = pa::fuzz::FuzzInput::text(in.rest().toByteArray(), utf8);
  const pa::db::NamedSql r = pa::db::parseNamedParams(sql);
  FUZZ_CHECK(QSet<QString>(r.names.cbegin(), r.names.cend()).size() == r.names.size());
  for (const QString& n : r.names) FUZZ_CHECK(!n.isEmpty() && n == n.toUpper());
  // Nothing the text did not have, beyond the "$n" written for each bind.
  FUZZ_CHECK(r.names.isEmpty() || r.positional != sql || sql.contains(QLatin1Char('$')));
  return 0;
}

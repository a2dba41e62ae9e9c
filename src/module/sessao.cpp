/*
 * Hands over the session parameters kept in a database table as one text of name=value lines, then
 * deletes those rows, so a second call finds only what was stored since.
 */
#include "module/rotinas.h"

#include "db/query.h"
#include "module/data_module.h"

namespace pa::module {
namespace {

const QString& sqlParametrosSessao() {
  static const QString s = QStringLiteral("select * from tovra.tovra_session where name like '*BDE*%' order by n_value");
  return s;
}

const QString& sqlApagaParametrosSessao() {
  // Keep this filter the same as the read's: a wider one would delete rows that were never
  // returned.
  static const QString s = QStringLiteral("delete from tovra.tovra_session where name like '*BDE*%'");
  return s;
}

}  // namespace

QString LeParametrosSessao() {
  db::Connection& conexao = dataModule().Database1;
  QString texto;
  {
    db::Query q(conexao, sqlParametrosSessao());
    q.open();
    for (; !q.eof(); q.next()) {
      QString nome = q.field(QStringLiteral("name")).asString();
      // A row named "*BDE*USER" with value "x" becomes the line "USER=x".
      nome.remove(QStringLiteral("*BDE*"));
      texto += nome + QLatin1Char('=') + q.field(QStringLiteral("c_value")).asString() + QLatin1Char('\n');
    }
  }
  // The parameters are handed over once: the read consumes them.
  db::Query apaga(conexao, sqlApagaParametrosSessao());
  apaga.execute();
  return texto;
}

}  // namespace pa::module

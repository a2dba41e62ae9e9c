/*
 * Reads the leading keyword of a statement to decide whether the server's error text needs a
 * warning in front of it, so the wording depends on the SQL text alone and no session state is
 * consulted.
 */
#include "db/em_duvida.h"

#include <QStringList>

namespace pa::db {
namespace {

// The statement's first word, upper-cased, past blanks and comments (the program tags).
QString primeiraPalavra(const QString& sql) {
  qsizetype i = 0;
  for (;;) {
    while (i < sql.size() && sql[i].isSpace()) ++i;
    if (sql.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
      // An unclosed comment yields an empty word, which matches no keyword below and therefore
      // gets the warning.
      if (fim < 0) return {};
      i = fim + 2;
    } else if (sql.mid(i, 2) == QLatin1String("--")) {
      const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
      if (fim < 0) return {};
      i = fim + 1;
    } else {
      break;
    }
  }
  qsizetype fim = i;
  while (fim < sql.size() && sql[fim].isLetter()) ++fim;
  return sql.mid(i, fim - i).toUpper();
}

}  // namespace

QString mensagemEmDuvida(const QString& sql, const QString& mensagem) {
  static const QStringList semEscrita = {QStringLiteral("SELECT"), QStringLiteral("SHOW"), QStringLiteral("BEGIN"),
                                         QStringLiteral("ROLLBACK")};
  const QString palavra = primeiraPalavra(sql);
  if (palavra == QLatin1String("COMMIT"))
    return QStringLiteral("Sessão perdida durante o COMMIT: a transação pode ter sido gravada. ") + mensagem;
  // A first word outside the list counts as a possible write, so a statement that starts with WITH
  // gets the warning even if it changed nothing.
  if (semEscrita.contains(palavra)) return mensagem;
  return QStringLiteral("Sessão perdida durante o comando: ele pode ter sido gravado. ") + mensagem;
}

}  // namespace pa::db

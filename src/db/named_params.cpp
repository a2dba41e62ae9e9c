/*
 * Scans the statement once from left to right, copying it to the output and swapping each bind for
 * a numbered placeholder. Stretches where a colon does not mean a bind are recognised first and
 * copied whole; only outside them is a colon examined. Numbers follow first appearance, so the
 * list of names tells the caller which value belongs in which position.
 */
#include "db/named_params.h"

namespace pa::db {
namespace {

// A digit may start a name, which makes ":1" a bind in the same way as ":id".
bool inicioNome(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
bool parteNome(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#'); }

// Index just past a closing delimiter that doubles itself as its escape ('it''s', "a""b").
qsizetype fimCitacao(const QString& s, qsizetype i, QChar aspa) {
  for (++i; i < s.size(); ++i) {
    if (s[i] == aspa) {
      if (i + 1 < s.size() && s[i + 1] == aspa) { ++i; continue; }
      return i + 1;
    }
  }
  // Without a closing quote the rest of the text counts as quoted, so no bind is replaced in it.
  return s.size();
}

// $tag$ ... $tag$ bodies; returns -1 when position i does not open one.
qsizetype fimDollar(const QString& s, qsizetype i) {
  qsizetype j = i + 1;
  while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_'))) {
    if (s[j].isDigit() && j == i + 1) return -1;  // $1 is a positional parameter, not a tag
    ++j;
  }
  if (j >= s.size() || s[j] != QLatin1Char('$')) return -1;
  // The tag keeps both dollar signs, so a body opened by "$f$" runs past any "$$" inside it.
  const QString tag = s.mid(i, j - i + 1);
  const qsizetype fim = s.indexOf(tag, j + 1);
  return fim < 0 ? s.size() : fim + tag.size();
}

}  // namespace

NamedSql parseNamedParams(const QString& sql) {
  NamedSql out;
  out.positional.reserve(sql.size() + 16);
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      const qsizetype fim = fimCitacao(sql, i, c);
      out.positional += sql.mid(i, fim - i);
      i = fim;
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
      if (fim < 0) fim = n;
      out.positional += sql.mid(i, fim - i);
      i = fim;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
      fim = fim < 0 ? n : fim + 2;
      out.positional += sql.mid(i, fim - i);
      i = fim;
    } else if (c == QLatin1Char('$') && fimDollar(sql, i) >= 0) {
      const qsizetype fim = fimDollar(sql, i);
      out.positional += sql.mid(i, fim - i);
      i = fim;
    } else if (c == QLatin1Char(':')) {
      const QChar prox = i + 1 < n ? sql[i + 1] : QChar();
      // Both characters are consumed together; otherwise the second colon of "x::text" would start
      // a bind named TEXT.
      if (prox == QLatin1Char(':') || prox == QLatin1Char('=')) {  // cast or assignment
        out.positional += sql.mid(i, 2);
        i += 2;
      } else if (!prox.isNull() && inicioNome(prox)) {
        qsizetype j = i + 1;
        while (j < n && parteNome(sql[j])) ++j;
        const QString nome = sql.mid(i + 1, j - i - 1).toUpper();
        // The placeholder number is the name's place in the list, not its digits: ":2, :1, :2"
        // becomes "$1, $2, $1" with the names 2 and 1.
        qsizetype idx = out.names.indexOf(nome);
        if (idx < 0) {
          out.names.append(nome);
          idx = out.names.size() - 1;
        }
        out.positional += QLatin1Char('$') + QString::number(idx + 1);
        i = j;
      } else {
        out.positional += c;
        ++i;
      }
    } else {
      out.positional += c;
      ++i;
    }
  }
  return out;
}

}  // namespace pa::db

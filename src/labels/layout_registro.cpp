/*
 * Turns the field definitions of a record layout into one SQL statement around the data query, and
 * the rows of that statement into label text. MontarColunaCampo builds one select expression per
 * field and names it X plus the record order, and montarComandoRegistro joins the expressions.
 * That alias carries the record order through the database: montarLinhas starts a new line when it
 * changes, and montarTextoUnicode looks for the UNICODE suffix to know which values to decode.
 * Expressions must therefore arrive sorted by record, since grouping compares neighbouring columns
 * only.
 */
#include "labels/layout_registro.h"

#include "labels/erros.h"
#include "module/rotinas.h"

namespace pa::labels {

// Doubling the inner quotes keeps the text inside the literal: d'or becomes 'd''or'.
QString literalSql(const QString& texto) {
  QString t = texto;
  t.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString identificadorSql(const QString& nome) {
  QString t = nome;
  t.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + t + QLatin1Char('"');
}

QString expressaoNumero(const QString& coluna, const QString& formato) {
  // PostgreSQL's D and G follow the server's lc_numeric; "." and "," do not. The mask's D and G
  // become "." and ",", and the result swaps them, which gives comma decimals and dot grouping on
  // any server. Masks with "." or "," of their own are used as they are.
  QString mascara;
  bool usaLocal = false;
  bool literal = false;
  for (const QChar c : formato) {
    // Text between double quotes is literal in a TO_CHAR mask, so a D or G in there must stay a
    // letter.
    if (c == QLatin1Char('"')) literal = !literal;
    if (!literal && (c == QLatin1Char('D') || c == QLatin1Char('d'))) {
      mascara += QLatin1Char('.');
      usaLocal = true;
    } else if (!literal && (c == QLatin1Char('G') || c == QLatin1Char('g'))) {
      mascara += QLatin1Char(',');
      usaLocal = true;
    } else {
      mascara += c;
    }
  }
  const QString toChar = QStringLiteral("TO_CHAR(") + coluna + QStringLiteral(", ") + literalSql(mascara) + QLatin1Char(')');
  if (!usaLocal) return toChar;
  // TRANSLATE maps both characters in a single pass, so the swap needs no placeholder as two
  // chained replacements would.
  return QStringLiteral("TRANSLATE(") + toChar + QStringLiteral(", '.,', ',.')");
}

namespace {

// The result is printed again from the parsed number, so only digits and a sign reach the
// statement. "10.0" gives 10, while "10.5" or an empty text throws.
QString inteiro(const QString& texto, const char* campo) {
  bool ok = false;
  const qlonglong n = texto.trimmed().toLongLong(&ok);
  if (!ok) {
    // Numeric columns may come back as "10.0"-like text; anything else would be spliced into SQL.
    const double d = texto.trimmed().toDouble(&ok);
    if (!ok || d != static_cast<double>(static_cast<qlonglong>(d)))
      throw ErroEtiqueta(QStringLiteral("Campo %1 do layout com valor inválido: %2").arg(QLatin1String(campo), texto));
    return QString::number(static_cast<qlonglong>(d));
  }
  return QString::number(n);
}

}  // namespace

// A "V" field of record 3 is named X3 and a "U" field X3UNICODE. Fields of one record share their
// alias on purpose, as that is what joins them into one line later. When both flags are set,
// trimming wins over the fixed width.
QString MontarColunaCampo(const CampoLayout& campo, TipoColuna tipoColuna, bool& unicode) {
  const bool ehValor = campo.tipo == QLatin1String("V") || campo.tipo == QLatin1String("U");
  if (campo.tipo == QLatin1String("U")) unicode = true;
  const QString R = inteiro(campo.ordemRegistro, "ORDEM");
  const QString M = campo.tipo == QLatin1String("U") ? QStringLiteral("UNICODE") : QString();
  const bool fixo = campo.fixo == 1;
  const bool trim = campo.eliminaEspacoVazio == 1;
  const QString& C = campo.conteudo;
  // The width is read on demand, so a blank or invalid one matters only to a field that is really
  // padded.
  auto W = [&] { return inteiro(campo.tamanho, "TAMANHO"); };
  const QString X = QStringLiteral(" AS X") + R;

  if (!ehValor) {
    if (trim) return QStringLiteral(" TRIM(") + literalSql(C) + QLatin1Char(')') + X;
    if (fixo) return QStringLiteral(" RPAD(") + literalSql(C) + QStringLiteral(", ") + W() + QLatin1Char(')') + X;
    return literalSql(C) + X;
  }
  const QString id = identificadorSql(C);
  switch (tipoColuna) {
    case TipoColuna::Numero: {
      const QString num = expressaoNumero(id, campo.formato);
      // TO_CHAR leaves a leading blank for the sign, so the number is trimmed before padding to
      // make it start at the left edge of its field.
      if (fixo) return trim ? QStringLiteral(" TRIM(") + num + QLatin1Char(')') + X + M
                            : QStringLiteral(" RPAD(TRIM(") + num + QStringLiteral("), ") + W() + QLatin1Char(')') + X + M;
      return trim ? QStringLiteral(" TRIM( ") + num + QLatin1Char(')') + X + M : QLatin1Char(' ') + num + X + M;
    }
    case TipoColuna::DataHora: {
      const QString data = QStringLiteral("TO_CHAR(") + id + QStringLiteral(" , ") + literalSql(campo.formato) + QLatin1Char(')');
      if (fixo) return trim ? QStringLiteral(" TRIM(") + data + QLatin1Char(')') + X + M
                            : QStringLiteral(" RPAD(") + data + QStringLiteral(", ") + W() + QLatin1Char(')') + X + M;
      return trim ? QStringLiteral(" TRIM( ") + data + QLatin1Char(')') + X + M : QLatin1Char(' ') + data + X + M;
    }
    case TipoColuna::Texto:
      if (trim) return QStringLiteral(" TRIM(") + id + QLatin1Char(')') + X + M;
      // RPAD also cuts: with width 5, ABC gets two blanks and ABCDEFG becomes ABCDE.
      if (fixo) return QStringLiteral(" RPAD(") + id + QStringLiteral(", ") + W() + QLatin1Char(')') + X + M;
      return QLatin1Char(' ') + id + X + M;
    case TipoColuna::Outro:
      break;
  }
  return {};
}

QString montarComandoRegistro(const QString& sqlDados, const QStringList& expressoes) {
  QString sql;
  for (const QString& e : expressoes) {
    // Fields without an expression drop out here. If none is left, the statement still selects one
    // NULL column, so it keeps returning a row per data row.
    if (e.trimmed().isEmpty()) continue;
    sql += sql.isEmpty() ? QStringLiteral("SELECT ") + e : QStringLiteral(", \r") + e;
  }
  // PostgreSQL wants a name for a subquery in FROM; the line break keeps a trailing comment of the
  // data query from swallowing the closing parenthesis.
  if (sql.isEmpty()) return QStringLiteral("SELECT NULL LINHA FROM (") + sqlDados + QStringLiteral("\n) DADOS");
  return sql + QStringLiteral("   FROM (") + sqlDados + QStringLiteral("\n) DADOS");
}

QString chaveRegistro(const QString& nomeColuna) {
  const qsizetype i = nomeColuna.indexOf(QLatin1Char('_'));
  return i < 0 ? nomeColuna : nomeColuna.left(i);
}

// Columns X1, X1, X2 with the values "A ", "B", "C" give the lines "A B" and "C": trimming applies
// to the joined record, so blanks between its fields survive.
QStringList montarLinhas(const QStringList& nomesColunas, const std::vector<QStringList>& linhas) {
  QStringList saida;
  if (nomesColunas.isEmpty()) return saida;
  for (const QStringList& valores : linhas) {
    QString buffer;
    QString atual = nomesColunas.first();
    for (qsizetype c = 0; c < nomesColunas.size(); ++c) {
      const QString chave = chaveRegistro(nomesColunas[c]);
      // A value missing from a short row counts as empty, so the row still yields its full number
      // of lines.
      const QString texto = c < valores.size() ? valores[c] : QString();
      if (chave != atual) {
        saida << buffer.trimmed();
        buffer = texto;
      } else {
        buffer += texto;
      }
      atual = chave;
    }
    // No key change follows the last record of a row, so it is written here.
    saida << buffer.trimmed();
  }
  return saida;
}

QString montarTextoUnicode(const QStringList& nomesColunas, const std::vector<QStringList>& linhas) {
  QString texto;
  for (const QStringList& valores : linhas) {
    // PostgreSQL folds an unquoted alias to lower case, hence the comparison that ignores case.
    for (qsizetype c = 0; c < nomesColunas.size() && c < valores.size(); ++c)
      texto += nomesColunas[c].contains(QLatin1String("UNICODE"), Qt::CaseInsensitive) ? module::HexParaTexto(valores[c]) : valores[c];
  }
  return texto;
}

}  // namespace pa::labels

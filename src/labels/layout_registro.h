#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace pa::labels {

// The data type of a data-query column, as far as a record layout field cares.
enum class TipoColuna { Numero, DataHora, Texto, Outro };

// One field definition of a record layout with its record's order and fixed-width flag.
struct CampoLayout {
  QString ordemRegistro;  // ORDEM_REGISTRO as text
  QString tipo;           // "V", "U" or anything else (constant)
  QString formato;
  QString tamanho;        // width as text (integer)
  QString conteudo;       // column name for V/U, literal text otherwise
  int eliminaEspacoVazio = 0;
  int fixo = 0;
};

// An SQL string literal.
QString literalSql(const QString& texto);
// A quoted SQL identifier.
QString identificadorSql(const QString& nome);

// The number formatting expression: whatever the server's locale, the mask's decimal (D) and
// group (G) elements yield comma and dot.
QString expressaoNumero(const QString& coluna, const QString& formato);

// The select-list expression of one field, empty when the field yields none (a V/U field whose
// column has another type). `unicode` becomes true for a "U" field, with or without expression.
// ErroEtiqueta for a width or record order that is not an integer.
QString MontarColunaCampo(const CampoLayout& campo, TipoColuna tipoColuna, bool& unicode);

// The statement that wraps the data query and yields, per data row, every field's text.
QString montarComandoRegistro(const QString& sqlDados, const QStringList& expressoes);

// The record a result column belongs to: its name up to the first "_".
QString chaveRegistro(const QString& nomeColuna);

// Normal mode: each record of a data row becomes one line, trimmed of blanks at both ends.
QStringList montarLinhas(const QStringList& nomesColunas, const std::vector<QStringList>& linhas);

// Unicode mode: every value of every row joined into one text; columns named "...UNICODE" give
// their hexadecimal UTF-16 value as text.
QString montarTextoUnicode(const QStringList& nomesColunas, const std::vector<QStringList>& linhas);

}  // namespace pa::labels

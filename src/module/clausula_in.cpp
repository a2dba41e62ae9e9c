/*
 * Keeps TOVRA.CLAUSULA_IN, where lists of values are stored one per row under an integer key.
 * InsereClausulaIn picks the column from the value's type and LimpaClausulaIn empties a key. The
 * forms without a connection run on the shared one.
 */
#include "module/rotinas.h"

#include "db/query.h"
#include "module/data_module.h"
#include "module/erros.h"
#include "module/texto_bind.h"

namespace pa::module {
namespace {

// The value column for the value's type; empty for a type the list table cannot hold.
QString colunaDoTipo(const QVariant& valor) {
  // Tested before the type, because a null QVariant can still carry a type and would otherwise be
  // given a column.
  if (!valor.isValid() || valor.isNull()) return {};
  if (valor.metaType() == QMetaType::fromType<DataHora>()) return QStringLiteral("DATA )");
  switch (valor.metaType().id()) {
    case QMetaType::Short: case QMetaType::Int: case QMetaType::Float: case QMetaType::Double:
    case QMetaType::UChar:
      // The closing parenthesis ends the column list that InsereClausulaIn opens with "( CHAVE ,
      // ".
      return QStringLiteral("NUMERO ) ");
    case QMetaType::QDate: case QMetaType::QDateTime: return QStringLiteral("DATA )");
    case QMetaType::QString: return QStringLiteral("CARACTER ) ");
    // Types not listed, such as bool or a 64-bit integer, end here and make InsereClausulaIn
    // throw.
    default: return {};
  }
}

const QString& sqlLimpaClausulaIn() {
  static const QString s = QStringLiteral("DELETE FROM TOVRA.CLAUSULA_IN WHERE CHAVE = :Chave");
  return s;
}

}  // namespace

void LimpaClausulaIn(int chave) { LimpaClausulaIn(dataModule().Database1, chave); }

void LimpaClausulaIn(db::Connection& conexao, int chave) {
  db::Query q(conexao, sqlLimpaClausulaIn());
  q.setParam(QStringLiteral("Chave"), chave);
  q.execute();
}

void InsereClausulaIn(int chave, const QVariant& valor) { InsereClausulaIn(dataModule().Database1, chave, valor); }

void InsereClausulaIn(db::Connection& conexao, int chave, const QVariant& valor) {
  const QString coluna = colunaDoTipo(valor);
  if (coluna.isEmpty()) throw TipoDadoInvalido();
  db::Query q(conexao);
  q.setSql({QStringLiteral("INSERT INTO TOVRA.CLAUSULA_IN ( CHAVE , "), coluna, QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
  q.setParam(QStringLiteral("CHAVE"), chave);
  // Binds null when textoParaBind yields no text.
  q.setParam(QStringLiteral("DADOS"), textoParaBind(valor).value_or(QVariant()));
  q.execute();
}

}  // namespace pa::module

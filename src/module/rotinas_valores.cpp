/*
 * Runs one-shot database statements: reading a configuration column, looking up one value by key,
 * drawing a sequence number and calling the layout procedure. Each routine has two forms, and the
 * shorter one supplies the data module's Database1 connection to the one that does the work. Bad
 * inputs surface as exceptions.
 */
#include "module/rotinas.h"

#include "db/query.h"
#include "module/data_module.h"
#include "module/erros.h"
#include "module/texto_bind.h"

#include <exception>

namespace pa::module {
namespace {

const QString& sqlProximoValorSequencia() {
  static const QString s = QStringLiteral("SELECT nextval(:nome) SEQUENCIAL");
  return s;
}

const QString& sqlAtualizaDataUtilizacaoLayout() {
  static const QString s = QStringLiteral("   CALL pkg_layout_exp.setar_data_utilizacao(:id_layout_exp) ");
  return s;
}

}  // namespace

QVariant ValorConfiguracao(const QString& coluna) { return ValorConfiguracao(dataModule().Database1, coluna); }

QVariant ValorConfiguracao(db::Connection& conexao, const QString& coluna) {
  db::Query q(conexao, QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM TOVRA.CONFIG_TOVRA"));
  q.open();
  return q.field(0).value();
}

QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QVariant& valorChave, const QString& condicao) {
  return BuscaValor(dataModule().Database1, tabela, coluna, colunaChave, valorChave, condicao);
}

QVariant BuscaValor(db::Connection& conexao, const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QVariant& valorChave, const QString& condicao) {
  db::Query q(conexao);
  const QString linha1 = QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela +
                         QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :1");
  // The extra condition needs its parentheses because AND binds tighter than OR: without them "A =
  // 1 OR B = 2" would also let in rows that do not match the key.
  if (condicao.isEmpty())
    q.setSql(linha1);
  else
    q.setSql({linha1, QStringLiteral("AND (") + condicao + QStringLiteral(")")});
  // The key is bound as text, so an integer 42 travels as "42". A null key stays null, and "=
  // null" matches no row in SQL.
  const std::optional<QVariant> chave = textoParaBind(valorChave);
  if (!chave) throw TipoDadoInvalido();
  q.setParam(QStringLiteral("1"), *chave);
  q.open();
  return q.field(0).value();
}

double ProximoValorSequencia(const QString& nomeSequencia) {
  return ProximoValorSequencia(dataModule().Database1, nomeSequencia);
}

double ProximoValorSequencia(db::Connection& conexao, const QString& nomeSequencia) {
  const QString nome = nomeSequencia.trimmed();
  // Any std::exception from binding, opening or reading leaves here as SequenciaInexistente
  // carrying the trimmed name, so callers have one type to catch.
  try {
    db::Query q(conexao, sqlProximoValorSequencia());
    q.setParam(QStringLiteral("nome"), nome);
    q.open();
    return q.field(QStringLiteral("SEQUENCIAL")).asFloat();
  } catch (const std::exception&) {
    throw SequenciaInexistente(nome);
  }
}

void AtualizaDataUtilizacaoLayout(const QString& banco, double idLayout) {
  db::Connection& conexao = dataModule().Database1;
  // The name must match the connected database, ignoring case, before anything is executed; this
  // form never switches to another database.
  if (banco.compare(conexao.databaseName(), Qt::CaseInsensitive) != 0) throw BancoDesconhecido(banco);
  AtualizaDataUtilizacaoLayout(conexao, idLayout);
}

void AtualizaDataUtilizacaoLayout(db::Connection& conexao, double idLayout) {
  db::Query q(conexao, sqlAtualizaDataUtilizacaoLayout());
  q.setParam(QStringLiteral("ID_LAYOUT_EXP"), idLayout);
  q.execute();
}

}  // namespace pa::module

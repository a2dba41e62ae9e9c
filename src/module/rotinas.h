#pragma once

#include "core/data_hora.h"

#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

// The small shared routines that many parts of the module use to read common values. Each runs
// one statement on its own query on the shared connection (dataModule().Database1) and frees it
// before it returns; none keeps state between calls. Database errors reach the caller unchanged
// unless a routine says otherwise.
namespace pa::db {
class Connection;
}

namespace pa::module {

// The server's current date and time (whole seconds).
DataHora DataHoraServidor();

// The session's database user.
QString UsuarioAtual();

// The same routines on a given session: the reading worker runs them on its own connection, so
// that the session list, the sequence and its open transaction are those of its statements.
DataHora DataHoraServidor(db::Connection& conexao);
QString UsuarioAtual(db::Connection& conexao);
QVariant ValorConfiguracao(db::Connection& conexao, const QString& coluna);
QVariant BuscaValor(db::Connection& conexao, const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QVariant& valorChave, const QString& condicao = {});
double ProximoValorSequencia(db::Connection& conexao, const QString& nomeSequencia);
void LimpaClausulaIn(db::Connection& conexao, int chave);
void InsereClausulaIn(db::Connection& conexao, int chave, const QVariant& valor);
QVariant EmpresaAtual(db::Connection& conexao);
void AtualizaDataUtilizacaoLayout(db::Connection& conexao, double idLayout);

// The session's current company (as set by SetEmpresa), an integer; null when none is set.
QVariant EmpresaAtual();

// The company's name in upper case; "<Todas>" for a code of zero or less, without a query.
// Empty when the company does not exist.
QString NomeEmpresa(double empresa);

// The current company's logo; nothing on no row, a null logo or any error at all.
std::optional<QImage> LogotipoEmpresa();

// The named column of the first row of tovra.config_tovra; null when the table is empty.
// The column name comes from the module's own code, never from outside input.
QVariant ValorConfiguracao(const QString& coluna);

// The first column of the first row of "table where keyColumn = key [and (condition)]"; null when
// there is no row. Names and condition come from the module's own code; the key is a bind.
QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QVariant& valorChave, const QString& condicao = {});

// The next value of the sequence. Any failure raises SequenciaInexistente
// ("Sequence " + name + " não existe!").
double ProximoValorSequencia(const QString& nomeSequencia);

// The session list tovra.clausula_in: a key's rows are deleted before its list is built again.
void LimpaClausulaIn(int chave);
// Numbers (16/32-bit integers, float, double, byte) go to NUMERO, dates (QDate, QDateTime,
// DataHora) to DATA, text to CARACTER. Any other type, a null included, raises TipoDadoInvalido
// before anything is sent.
void InsereClausulaIn(int chave, const QVariant& valor);

// The name the station's peripherals and labels are registered under, in upper case.
QString NomeEstacao();
// The same rule, on a given ClientName value and computer name (testable without the environment).
QString NomeEstacao(const QByteArray& clientName, const QString& nomeComputador);
// The computer's own name, at most 15 characters.
QString NomeComputador();

// Records that the layout was used, on the named connection ("Data_Base", any case).
void AtualizaDataUtilizacaoLayout(const QString& banco, double idLayout);

// Reads and consumes the host's session parameters: lines "NAME=value", each ended by a line break.
QString LeParametrosSessao();

// Hexadecimal digits (two per byte, an odd last digit ignored) read as UTF-16 little-endian text.
QString HexParaTexto(const QString& hexa);

}  // namespace pa::module

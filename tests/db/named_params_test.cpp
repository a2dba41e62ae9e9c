/*
 * Checks how SQL with ":name" parameters is rewritten to PostgreSQL's "$n" form, without needing a
 * server. Each row of one table goes through parseNamedParams, and both outputs are compared: the
 * rewritten text and the list of names. The two belong together, since "$n" refers to the n-th
 * name in the list, so a caller can bind values by position.
 */
#include "db/named_params.h"

#include <gtest/gtest.h>

namespace pa::db {
namespace {

// The names are expected in upper case, once each, in order of first appearance: ":a, :b, :a"
// gives "$1, $2, $1" with A and B.
struct Caso {
  const char* nome;
  const char* sql;
  const char* posicional;
  QStringList nomes;
};

class NamedParamsTest : public ::testing::TestWithParam<Caso> {};

TEST_P(NamedParamsTest, Converte) {
  const Caso& c = GetParam();
  const NamedSql r = parseNamedParams(QString::fromUtf8(c.sql));
  EXPECT_EQ(r.positional, QString::fromUtf8(c.posicional));
  EXPECT_EQ(r.names, c.nomes);
}

// Colons inside quotes, comments and dollar-quoted bodies stay as they are, as do "::" and ":=".
// The first field becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, NamedParamsTest,
    ::testing::Values(
        Caso{"repetido_eh_um", "select :a, :b, :a", "select $1, $2, $1", {"A", "B"}},
        Caso{"maiusculas_iguais", "values (:Chave, :CHAVE, :chave)", "values ($1, $1, $1)", {"CHAVE"}},
        Caso{"numerico", "where c = :1 and d = :1 and e = :2", "where c = $1 and d = $1 and e = $2", {"1", "2"}},
        Caso{"texto_citado", "select ':a', 'it''s :b', :c", "select ':a', 'it''s :b', $1", {"C"}},
        Caso{"comentario_linha", "select 1 -- :a\n, :b", "select 1 -- :a\n, $1", {"B"}},
        Caso{"comentario_bloco", "select :x /* :y */ from t", "select $1 /* :y */ from t", {"X"}},
        Caso{"marca_programa", "/*PRG# 4902*/ select :x", "/*PRG# 4902*/ select $1", {"X"}},
        Caso{"identificador_citado", "select \"quoted:ident\", :v", "select \"quoted:ident\", $1", {"V"}},
        Caso{"cast", "select :a::numeric, b::text", "select $1::numeric, b::text", {"A"}},
        Caso{"atribuicao", "x := :y", "x := $1", {"Y"}},
        Caso{"sublinhado", "call p(:id_layout_exp)", "call p($1)", {"ID_LAYOUT_EXP"}},
        Caso{"dolar", "do $f$ begin :a; end $f$; select :b", "do $f$ begin :a; end $f$; select $1", {"B"}},
        Caso{"dois_pontos_soltos", "select 1 : 2, :", "select 1 : 2, :", {}},
        Caso{"comentario_sem_fim", "select :a /* :b", "select $1 /* :b", {"A"}},
        Caso{"sem_parametros", "select 1", "select 1", {}}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace pa::db

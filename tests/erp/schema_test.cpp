// Shape of the reference ERP schema as the module's login (erp_operador) sees it.
#include "pg_session.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pa::test {
namespace {

// The tests of this suite share one database, so rows committed by one are still there for the
// next. State that lives in a connection does not carry over, because each test opens its own
// PgSession.
class ErpSchema : public ::testing::Test {
protected:
  static void SetUpTestSuite() { db_ = std::make_unique<TestDatabase>(); }
  static void TearDownTestSuite() { db_.reset(); }
  static inline std::unique_ptr<TestDatabase> db_;
};

TEST_F(ErpSchema, EveryHostTableExistsAndTheOperatorMayReadAndWriteIt) {
  const std::vector<std::string> tables = {
      "tovra.tovra_session", "tovra.config_tovra", "tovra.clausula_in", "tovra.empresas_permitidas",
      "tovra_pcp.linha_producao", "tovra_pcp.linha_producao_processo", "tovra_pcp.usuario_linha_producao",
      "tovra_pcp.processo", "tovra_pcp.tabela_pcp", "tovra_pcp.item_tabela_pcp", "tovra_pcp.ordem_producao",
      "tovra_pcp.pre_etiqueta", "tovra_pcp.producao_automatica", "tovra_pcp.lote_entrada",
      "tovra_pcp.lote_separacao", "tovra_pcp.parametro_lote", "tovra_pcp.parametro_numero_etiqueta",
      "tovra_pcp.parametro_balanca", "tovra_pcp.parametro_balanca_item", "tovra_pcp.balanca",
      "tovra_pcp.parametros", "tovra_pcp.grupo_materia_prima", "tovra_pcp.familia_composicao_produto",
      "tovra_pcp.historico_horas_tabela_pcp",
      "tovra_ven.produto", "tovra_ven.linha", "tovra_ven.ordem_venda", "tovra_ven.embalagem",
      "tovra_ven.layout_exp", "tovra_ven.layout_exp_registro", "tovra_ven.layout_exp_campo",
      "tovra_fis.empresa", "tovra_fis.inconsistencia_contabilizacao",
      "tovra_mat.material", "tovra_mat.tipo_movimentacao",
      "tovra_pec.destino_abate", "tovra_pec.ordem_producao", "tovra_pec.pesagem_desossa",
      "tovra_pec.carcaca_pesagem", "tovra_pec.lote_abate", "tovra_pec.ordem_compra_gado",
      "tovra_pec.registro_abate"};
  PgSession op(db_->conninfo());
  for (const auto& t : tables) {
    SCOPED_TRACE(t);
    // LIMIT 0 fetches nothing, yet the server still resolves the name and checks the right to
    // read, so a missing table or a refused SELECT throws.
    EXPECT_NO_THROW(op.exec("SELECT * FROM " + t + " LIMIT 0"));
    // The name is bound as text and turned into a table by the regclass cast. A boolean arrives in
    // libpq's text format as "t".
    EXPECT_EQ(op.value("SELECT has_table_privilege(session_user, $1::regclass, 'INSERT, UPDATE, DELETE')", {t}),
              Value{"t"});
  }
}

// Each routine as its callers invoke it, with untyped binds, as erp_operador.
TEST_F(ErpSchema, SequencesAndRoutinesAreCallableAsDocumented) {
  // One statement and its binds in the order of $1, $2 and so on; a Value{} among them binds null.
  struct Call { std::string sql; std::vector<Value> params; };
  const std::vector<Call> calls = {
      {"SELECT nextval('tovra_pcp.sq_producao_automatica')", {}},
      {"SELECT nextval('tovra_pcp.sq_lote_entrada')", {}},
      {"SELECT nextval('tovra_pcp.sq_lote_separacao')", {}},
      {"SELECT nextval('tovra_pcp.sq_numero_caixa')", {}},
      {"CALL tovra.set_nls_parameters()", {}},
      {"CALL pkg_tovra.set_empresa($1)", {"1"}},
      {"SELECT pkg_tovra.get_empresa() AS empresa", {}},
      {"SELECT pkg_erro.mensagem_erro($1) AS mensagem", {"x"}},
      {"CALL pkg_layout_exp.setar_data_utilizacao($1)", {"1"}},
      {"CALL pkg_parametro_balanca_item.setar_porta_serial_balanca($1, $2)", {"1", "COM7"}},
      {"CALL pkg_inconsistencia_contabil.grava_inconsistencia()", {}},
      {"CALL pkg_inconsistencia_contabil.zera_inconsistencia()", {}},
      {"SELECT tovra_ven.peso_bruto_produto($1, 0, $2, 1, 0)", {"1", "5"}},
      {"SELECT pkg_lote_separacao.etiqueta_lote($1, $2, $3, $4)", {"2024-03-05", "100101", "7", Value{}}},
      {"SELECT pkg_historico_horas_tabela_pcp.situacao_tabela_pcp($1)", {"1"}},
      {"SELECT pkg_historico_horas_tabela_pcp.situacao_historico($1)", {"1"}},
      {"SELECT coalesce(pkg_linha_producao.visualizaopturno($1, $2, 'I'), 1)", {"1", "1"}},
      {"SELECT dummy FROM dual", {}},
  };
  PgSession op(db_->conninfo());
  // The calls share one session and run in list order, so set_empresa has run before get_empresa
  // and the later routines. Each statement commits on its own, so one that fails does not abort
  // those after it. Results are dropped: an error is what fails the check.
  for (const auto& c : calls) {
    SCOPED_TRACE(c.sql);
    EXPECT_NO_THROW(op.exec(c.sql, c.params));
  }
}

TEST_F(ErpSchema, OperatorIsAPlainLoginThatCannotReachOtherSessionsRows) {
  PgSession op(db_->conninfo());
  // The cast to text spells booleans out as "true" and "false", unlike the bare "t" of an uncast
  // column. Filtering on session_user leaves the one row of the login itself.
  EXPECT_EQ(op.rows("SELECT rolsuper::text, rolinherit::text, pg_has_role('erp_operador', 'tovra_user', 'MEMBER')::text"
                    "  FROM pg_roles WHERE rolname = session_user"),
            (std::vector<Row>{{"false", "true", "true"}}));
  // The tables in tovra_sessao hold the rows of all connections. The operator reads its own
  // through the tovra schema, so direct access has to fail.
  EXPECT_THROW(op.exec("SELECT * FROM tovra_sessao.clausula_in"), std::runtime_error);
}

TEST_F(ErpSchema, AutomaticProductionRowsGetOrigemAutomatica1) {
  PgSession op(db_->conninfo());
  // The insert leaves origem_automatica out, so the "1" is supplied by the database. RETURNING
  // makes the insert yield a row, which is what value reads.
  EXPECT_EQ(op.value("INSERT INTO tovra_pcp.producao_automatica"
                     "  (id_producao_automatica, data_criacao, usuario_criacao, mensagem_erro)"
                     " VALUES (nextval('tovra_pcp.sq_producao_automatica'), localtimestamp, session_user, $1)"
                     " RETURNING origem_automatica",
                     {"Gerado Lote Entrada"}),
            Value{"1"});
}

TEST_F(ErpSchema, MensagemErroTranslatesKnownTextsAndReturnsOthersUnchanged) {
  // Both patterns match the foreign key text below, so 902 has to win over 901 there. The check
  // constraint text matches 901 alone.
  db_->exec("INSERT INTO tovra.mensagem_erro_traducao (id_mensagem_erro_traducao, padrao, mensagem) VALUES"
            " (901, '%violates%', 'Violação.'), (902, '%violates foreign key%', 'Cadastro relacionado.')");
  PgSession op(db_->conninfo());
  struct Case { Value in; Value out; };
  const std::vector<Case> cases = {
      {"Texto que o banco não conhece", "Texto que o banco não conhece"},
      {"ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)",
       "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"},
      {"", ""},
      {Value{}, Value{}},
      {"insert violates foreign key constraint \"x\"", "Cadastro relacionado."},  // longest pattern wins
      {"update violates check constraint", "Violação."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.value_or("<null>"));
    // Comparing optionals keeps null apart from the empty string: null must come back as null and
    // "" as "".
    EXPECT_EQ(op.value("SELECT pkg_erro.mensagem_erro($1) AS mensagem", {c.in}), c.out);
  }
}

TEST_F(ErpSchema, CurrentCompanyBelongsToTheSession) {
  PgSession a(db_->conninfo());
  // Both connections are open at once. After a sets 7, b must still read null, as a itself did
  // before its first set_empresa; the later 1 shows that a second call replaces the value.
  PgSession b(db_->conninfo());
  EXPECT_EQ(a.value("SELECT pkg_tovra.get_empresa()"), Value{});
  a.exec("CALL pkg_tovra.set_empresa($1)", {"7"});
  EXPECT_EQ(a.value("SELECT pkg_tovra.get_empresa()"), Value{"7"});
  EXPECT_EQ(b.value("SELECT pkg_tovra.get_empresa()"), Value{});
  a.exec("CALL pkg_tovra.set_empresa($1)", {"1"});
  EXPECT_EQ(a.value("SELECT pkg_tovra.get_empresa()"), Value{"1"});
}

// Dates written as texts by the module ("dd/mm/yyyy") convert day first once the session is set up.
TEST_F(ErpSchema, NlsParametersReadDatesDayFirst) {
  PgSession op(db_->conninfo());
  // The setting belongs to the session, so it must be made on the same connection as the cast.
  // With 05 and 03 either order would parse, and the result tells them apart: day first gives
  // 2024-03-05, month first would give 2024-05-03.
  op.exec("CALL tovra.set_nls_parameters()");
  EXPECT_EQ(op.value("SELECT CAST($1 AS timestamp)::date::text", {"05/03/2024 14:30:00"}), Value{"2024-03-05"});
}

// Companies and lines follow one rule for user names: a name is the role the server would resolve
// it to (unquoted folds to lower case, quoted is exact), whatever case the login has.
TEST_F(ErpSchema, UserNamesMatchCompaniesAndLinesByOneRule) {
  // Cluster-wide roles, shared by every run: created once, never dropped.
  db_->exec("DO $$ BEGIN"
            "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'OPERADOR_PA') THEN"
            "    CREATE ROLE \"OPERADOR_PA\" LOGIN; END IF;"
            "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'operador_pa') THEN"
            "    CREATE ROLE operador_pa LOGIN; END IF;"
            " END $$;"
            "GRANT tovra_user TO \"OPERADOR_PA\", operador_pa;");
  // One login against one stored name. The expected answer holds for the company check and for the
  // line check alike.
  struct Case {
    std::string login;   // role name as stored by the server
    std::string stored;  // usuario as an administrator wrote it
    bool permitted;
  };
  const std::vector<Case> cases = {
      {"OPERADOR_PA", "\"OPERADOR_PA\"", true},   // the upper-case login, named exactly
      {"OPERADOR_PA", "OPERADOR_PA", false},       // unquoted: names operador_pa, another role
      {"OPERADOR_PA", "operador_pa", false},
      {"operador_pa", "OPERADOR_PA", true},        // Oracle-style upper-case data for a plain login
      {"operador_pa", " operador_pa ", true},
      {"operador_pa", "\"OPERADOR_PA\"", false},
  };
  // Each case takes the next number, 101 to 106, as both its company code and its line id. The
  // counts below therefore see the row of that case alone and are 0 or 1.
  int codigo = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.login + " / " + c.stored);
    ++codigo;
    // The dollar quotes pass the stored name on verbatim, with its spaces and double quotes. Two
    // statements in one string go through db_, since PQexecParams, behind PgSession, accepts a
    // single command.
    db_->exec("INSERT INTO tovra.empresa_usuario (codigo_empresa, usuario) VALUES (" + std::to_string(codigo) +
              ", $q$" + c.stored + "$q$);"
              "INSERT INTO tovra_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES ($q$" + c.stored +
              "$q$, " + std::to_string(codigo) + ");");
    // The checks depend on session_user, which is fixed when the connection is made, so each case
    // logs in anew under its own role.
    PgSession op(withDatabaseAndUser(db_->adminConninfo(), db_->name(), c.login));
    const std::string esperado = c.permitted ? "1" : "0";
    EXPECT_EQ(op.value("SELECT count(*) FROM tovra.empresas_permitidas WHERE codigo_empresa = $1",
                       {std::to_string(codigo)}),
              Value{esperado});
    // The line check as the module writes it.
    EXPECT_EQ(op.value("SELECT count(*) FROM tovra_pcp.usuario_linha_producao u"
                       " WHERE u.usuario = trim(session_user) AND u.id_linha_producao = $1",
                       {std::to_string(codigo)}),
              Value{esperado});
  }
}

}  // namespace
}  // namespace pa::test

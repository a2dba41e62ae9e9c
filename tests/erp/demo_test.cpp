// The demo plant loads and gives a station everything it needs for today.
#include "pg_session.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pa::test {
namespace {

// One database is built before the first test and released after the last. It is static because
// gtest creates a new fixture object for each test. The tests share its rows, so they only query:
// a change made by one would be seen by those that run after it.
class ErpDemoPlant : public ::testing::Test {
protected:
  static void SetUpTestSuite() { db_ = std::make_unique<TestDatabase>(true); }
  static void TearDownTestSuite() { db_.reset(); }
  static inline std::unique_ptr<TestDatabase> db_;
};

// The monitor's line list for the connected user: one active automated line per conveyor kind.
TEST_F(ErpDemoPlant, OperatorRunsOneActiveLinePerConveyorKind) {
  // The session runs under the station's user, not the admin, because the query filters on
  // session_user and on the companies that user may see. A line with no conveyor maker comes back
  // as an empty string and sorts first. The whole list is compared, so a second active line of the
  // same kind would add a row and fail the test.
  PgSession op(db_->conninfo());
  EXPECT_EQ(op.rows("SELECT coalesce(l.fornecedor_esteira_automat, '')"
                    "  FROM tovra_pcp.linha_producao l"
                    "  JOIN tovra_pcp.usuario_linha_producao u ON u.id_linha_producao = l.id_linha_producao"
                    " WHERE l.ativa = 1 AND l.utiliza_esteira_automatizada = 1"
                    "   AND l.codigo_empresa IN (SELECT x.codigo_empresa FROM tovra.empresas_permitidas x)"
                    "   AND u.usuario = trim(session_user)"
                    " ORDER BY 1"),
            (std::vector<Row>{{""}, {"Aplipack"}, {"Asuan"}, {"Torfresma"}}));
}

TEST_F(ErpDemoPlant, Shape) {
  // Each check boils one property down to a single text value. Where the query looks for rows that
  // break a rule, the expected count is 0. Several compare with current_date when they run, so the
  // plant's orders have to be dated for the day of the test and cannot carry a fixed date.
  struct Check { const char* what; const char* sql; const char* expected; };
  // The limit of 999999 follows from the six digits the product has in an Aplipack message, where
  // 1234 is sent as 001234. In the layout check a null text fails the <> '' comparison just as an
  // empty one does, so a layout lacking one resolution drops out of the count.
  const std::vector<Check> checks = {
      {"active lines with an open order item for today",
       "SELECT count(DISTINCT t.id_linha_producao) FROM tovra_pcp.tabela_pcp t"
       "  JOIN tovra_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp AND i.situacao = 'A'"
       "  JOIN tovra_pcp.linha_producao l ON l.id_linha_producao = t.id_linha_producao AND l.ativa = 1"
       " WHERE t.data_programacao = current_date AND t.situacao = 'A'",
       "4"},
      {"orders without their slaughter-side row", 
       "SELECT count(*) FROM tovra_pcp.tabela_pcp t WHERE NOT EXISTS"
       " (SELECT 1 FROM tovra_pec.ordem_producao o WHERE o.id_tabela_pcp = t.id_tabela_pcp)",
       "0"},
      {"pre-labels whose id is not ten digits or whose alphanumeric id is not seven characters",
       "SELECT count(*) FROM tovra_pcp.pre_etiqueta"
       " WHERE id_pre_etiqueta NOT BETWEEN 1000000000 AND 9999999999 OR length(id_alfa) <> 7",
       "0"},
      {"pre-labels per active line (fewest)",
       "SELECT min(n) FROM (SELECT count(*) n FROM tovra_pcp.pre_etiqueta pe"
       " JOIN tovra_pcp.linha_producao l ON l.id_linha_producao = pe.id_linha_producao AND l.ativa = 1"
       " GROUP BY pe.id_linha_producao) c",
       "100"},
      {"pre-labels of active lines whose product has no open item in the line's order for today",
       "SELECT count(*) FROM tovra_pcp.pre_etiqueta pe"
       "  JOIN tovra_pcp.linha_producao l ON l.id_linha_producao = pe.id_linha_producao AND l.ativa = 1"
       " WHERE NOT EXISTS (SELECT 1 FROM tovra_pcp.tabela_pcp t"
       "   JOIN tovra_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp AND i.situacao = 'A'"
       "  WHERE t.id_linha_producao = pe.id_linha_producao AND t.data_programacao = current_date"
       "    AND t.situacao = 'A' AND i.sequencial_produto = pe.sequencial_produto)",
       "0"},
      {"samples not yet collected", 
       "SELECT count(*) FROM tovra_pcp.pre_etiqueta WHERE amostra = 'S' AND data_coleta_amostra IS NULL", "1"},
      {"product codes too long for Aplipack", "SELECT count(*) FROM tovra_ven.produto WHERE codigo_produto > 999999",
       "0"},
      {"destinations with lot separation", "SELECT count(*) FROM tovra_pec.destino_abate WHERE utiliza_separacao_lote = 1",
       "1"},
      {"default scale items of ESTACAO-DEMO",
       "SELECT count(*) FROM tovra_pcp.parametro_balanca p JOIN tovra_pcp.parametro_balanca_item i"
       "    ON i.id_parametro_balanca = p.id_parametro_balanca"
       " WHERE p.estacao = 'ESTACAO-DEMO' AND p.codigo_empresa = 1 AND i.padrao = 1",
       "1"},
      {"ZPL layouts with all three resolutions",
       "SELECT count(*) FROM tovra_ven.layout_exp WHERE novo_layout = 1 AND layout_etiqueta <> ''"
       "   AND layout_etiqueta_300dpi <> '' AND layout_etiqueta_600dpi <> ''",
       "2"},
      {"record layouts with fields",
       "SELECT count(DISTINCT r.id_layout_exp) FROM tovra_ven.layout_exp_registro r"
       "  JOIN tovra_ven.layout_exp_campo c ON c.id_layout_exp_registro = r.id_layout_exp_registro",
       "1"},
      {"company name", "SELECT upper(razao_social) FROM tovra_fis.empresa WHERE codigo_empresa = 1",
       "FRIGORÍFICO DEMONSTRAÇÃO LTDA"},
  };
  PgSession op(db_->conninfo());
  for (const auto& c : checks) {
    // Names the check in the failure message. EXPECT_EQ goes on to the next one, and the compared
    // values alone, such as 0 and 3, would not tell which property failed.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(op.value(c.sql), Value{c.expected});
  }
}

// The box layout's data query runs with the label parameters bound by name order.
TEST_F(ErpDemoPlant, BoxLayoutQueryYieldsOneLabelRow) {
  PgSession op(db_->conninfo());
  // A missing layout or a null query becomes an empty string here, so the assertion below stops
  // the test before an empty statement is run.
  const std::string sql = op.value("SELECT sql FROM tovra_ven.layout_exp WHERE id_layout_exp = 1").value_or("");
  ASSERT_FALSE(sql.empty());
  std::string positional = sql;
  // The position in this list fixes the parameter number: :PESO_LIQUIDO becomes $1 and
  // :CODIGO_PRODUTO becomes $6. The value lists in both calls below must keep the same order.
  const std::vector<std::string> names = {":PESO_LIQUIDO", ":DATA_PRODUCAO", ":DATA_VALIDADE",
                                          ":NUMERO_CAIXA", ":CODIGO_EMPRESA", ":CODIGO_PRODUTO"};
  for (size_t i = 0; i < names.size(); ++i) {
    // PostgreSQL takes $1, not :NAME, and a name used twice gets the same number both times. The
    // search can restart from the beginning because the replacement contains no name, so it ends.
    // No name here is the start of another; if one were, replacing the shorter first would cut the
    // longer one apart.
    for (auto at = positional.find(names[i]); at != std::string::npos; at = positional.find(names[i])) {
      positional.replace(at, names[i].size(), "$" + std::to_string(i + 1));
    }
  }
  const auto rows = op.rows(positional, {"18.5", "2024-03-05", "2024-04-04", "00000042", "1", "100101"});
  ASSERT_EQ(rows.size(), 1u);
  // The columns are quoted because PostgreSQL folds unquoted names to lower case. The outer query
  // only joins the two texts, so the comma and three decimals of 18,500 come from the layout's own
  // query, and the box number keeps its leading zeros.
  EXPECT_EQ(op.value("SELECT \"PESO_LIQUIDO\" || ' ' || \"NUMERO_CAIXA\" FROM (" + positional + ") x",
                     {"18.5", "2024-03-05", "2024-04-04", "00000042", "1", "100101"}),
            Value{"18,500 00000042"});
}

// A rejected box on a line with error labels on is labelled from the line's error layout: a line
// whose layout is missing, inactive or empty stops the demo on the label job's message.
TEST_F(ErpDemoPlant, EveryLineHasAnErrorLabelLayout) {
  // This query has no filter on user, company or ativa, so inactive lines and those not assigned
  // to the operator need an error layout too.
  PgSession admin(db_->adminConninfo());
  // Lists the lines that break the rule, so a failure shows their ids. AND binds tighter than OR:
  // a layout passes with novo_layout = 1 and a label text, or with any other value, null included,
  // and at least one record. A line whose layout id is null matches nothing and is listed as well.
  EXPECT_EQ(admin.rows("SELECT l.id_linha_producao::text FROM tovra_pcp.linha_producao l"
                       " WHERE NOT EXISTS (SELECT 1 FROM tovra_ven.layout_exp x"
                       "   WHERE x.id_layout_exp = l.id_layout_pre_etq_erro AND x.ativo = 1"
                       "     AND coalesce(x.sql, '') <> ''"
                       "     AND (x.novo_layout = 1 AND coalesce(x.layout_etiqueta, '') <> ''"
                       "          OR coalesce(x.novo_layout, 0) <> 1 AND EXISTS (SELECT 1 FROM tovra_ven.layout_exp_registro r"
                       "                                                      WHERE r.id_layout_exp = x.id_layout_exp)))"
                       " ORDER BY l.id_linha_producao"),
            std::vector<Row>{});
  EXPECT_EQ(admin.rows("SELECT count(*) FROM tovra_pcp.linha_producao WHERE imprime_etiqueta_erro = 1"),
            (std::vector<Row>{{"2"}}));
}

}  // namespace
}  // namespace pa::test

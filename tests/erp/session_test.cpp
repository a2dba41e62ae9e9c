// tovra.tovra_session and tovra.clausula_in belong to the connection that wrote them: every
// station of a plant shares the ERP database.
#include "pg_session.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pa::test {
namespace {

class ErpSessionTables : public ::testing::Test {
protected:
  static void SetUpTestSuite() { db_ = std::make_unique<TestDatabase>(); }
  static void TearDownTestSuite() { db_.reset(); }
  static inline std::unique_ptr<TestDatabase> db_;

  static std::string count(const PgSession& s, const std::string& view) {
    return s.value("SELECT count(*) FROM " + view).value_or("?");
  }
};

TEST_F(ErpSessionTables, OneConnectionNeverSeesOrChangesAnothersRows) {
  PgSession a(db_->conninfo());
  PgSession b(db_->conninfo());
  a.exec("INSERT INTO tovra.tovra_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1)");
  a.exec("INSERT INTO tovra.clausula_in (chave, numero) VALUES (9, 1001)");
  b.exec("INSERT INTO tovra.clausula_in (chave, numero) VALUES (9, 2002)");

  EXPECT_EQ(count(b, "tovra.tovra_session"), "0");
  EXPECT_EQ(a.rows("SELECT numero::text FROM tovra.clausula_in WHERE chave = 9"), (std::vector<Row>{{"1001"}}));
  EXPECT_EQ(b.rows("SELECT numero::text FROM tovra.clausula_in WHERE chave = 9"), (std::vector<Row>{{"2002"}}));

  // What b updates and deletes is its own.
  b.exec("UPDATE tovra.clausula_in SET numero = 3003 WHERE chave = 9");
  b.exec("DELETE FROM tovra.tovra_session WHERE name LIKE '*BDE*%'");
  b.exec("DELETE FROM tovra.clausula_in WHERE chave = 9");
  EXPECT_EQ(a.rows("SELECT numero::text FROM tovra.clausula_in WHERE chave = 9"), (std::vector<Row>{{"1001"}}));
  EXPECT_EQ(count(a, "tovra.tovra_session"), "1");
  EXPECT_EQ(count(b, "tovra.clausula_in"), "0");
}

TEST_F(ErpSessionTables, RowsOfAClosedSessionDoNotReachANewOne) {
  {
    PgSession old(db_->conninfo());
    old.exec("INSERT INTO tovra.tovra_session (name, c_value, n_value) VALUES ('*BDE*DEFAULT COMPANY', '1', 1)");
    old.exec("INSERT INTO tovra.clausula_in (chave, numero) VALUES (9, 1001)");
  }
  PgSession fresh(db_->conninfo());
  EXPECT_EQ(count(fresh, "tovra.tovra_session"), "0");
  EXPECT_EQ(count(fresh, "tovra.clausula_in"), "0");
}

// The server reuses backend pids: rows a dead session left under the pid of a live one stay hidden
// from it, and the live session's first insert clears them away with every other dead session's.
TEST_F(ErpSessionTables, RowsOfADeadSessionWithTheSamePidStayHiddenAndArePurged) {
  PgSession live(db_->conninfo());
  const std::string pid = std::to_string(live.backendPid());
  db_->exec("INSERT INTO tovra_sessao.clausula_in (sessao_pid, sessao_inicio, chave, numero) VALUES"
            " (" + pid + ", 1, 9, 666), (2147483000, 1, 9, 667)");
  db_->exec("INSERT INTO tovra_sessao.tovra_session (sessao_pid, sessao_inicio, name, c_value) VALUES"
            " (" + pid + ", 1, '*BDE*LANGUAGE', '3')");

  EXPECT_EQ(count(live, "tovra.clausula_in"), "0");
  EXPECT_EQ(count(live, "tovra.tovra_session"), "0");

  live.exec("INSERT INTO tovra.clausula_in (chave, numero) VALUES (9, 1)");
  EXPECT_EQ(live.rows("SELECT numero::text FROM tovra.clausula_in"), (std::vector<Row>{{"1"}}));

  PgSession admin(db_->adminConninfo());
  EXPECT_EQ(admin.value("SELECT count(*) FROM tovra_sessao.clausula_in WHERE sessao_inicio = 1"), Value{"0"});
  EXPECT_EQ(admin.value("SELECT count(*) FROM tovra_sessao.tovra_session WHERE sessao_inicio = 1"), Value{"0"});
}

}  // namespace
}  // namespace pa::test

// The real library, loaded as the host loads it, on a session the test opened itself.
#include "support/test_database.h"

#include <QCoreApplication>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using LibExitFn = int (*)();

// Runs when the owning pointer goes out of scope, so the connection is closed even when a failed
// ASSERT leaves the test early.
struct PgFinish { void operator()(PGconn* c) const { PQfinish(c); } };
struct PgClear { void operator()(PGresult* r) const { PQclear(r); } };

class DBSyncTest : public ::testing::Test {
protected:
  // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // static and outlast this function. An application that already exists is reused, because Qt
  // allows only one per process.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char nome[] = "dbsync_test";
    static char* argv[] = {nome, nullptr};
    if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
    db_ = new pa::test::TestDatabase(false);
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }

  // Each test gets a fresh session and its own dlopen of the library. RTLD_NOW resolves the
  // library's undefined functions at load, so a missing one fails here and not in the middle of a
  // test. The ASSERTs end SetUp at the first failure and the test body is then skipped.
  void SetUp() override {
    sessao_.reset(PQconnectdb(db_->conninfo().c_str()));
    ASSERT_EQ(PQstatus(sessao_.get()), CONNECTION_OK) << PQerrorMessage(sessao_.get());
    lib_ = dlopen(PA_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
    dbSync_ = reinterpret_cast<DBSyncFn>(dlsym(lib_, "DBSync"));
    libExit_ = reinterpret_cast<LibExitFn>(dlsym(lib_, "LibExit"));
    ASSERT_NE(dbSync_, nullptr);
    ASSERT_NE(libExit_, nullptr);
  }
  // LibExit has to run before dlclose, while its code is still mapped. The host's session is a
  // member and closes only after this function, so the library lets go of it while it is still
  // open.
  void TearDown() override {
    if (lib_) {
      if (!exited_) libExit_();
      dlclose(lib_);
    }
  }

  // Returns the first column of the first row as text. No row gives a null QString; an SQL null
  // gives an empty one, since PQgetvalue returns an empty string for it. It runs on the test's own
  // session, where the session-private rows can be seen.
  QString um(const char* sql) {
    std::unique_ptr<PGresult, PgClear> r(PQexec(sessao_.get(), sql));
    EXPECT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << PQerrorMessage(sessao_.get());
    return PQntuples(r.get()) ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
  }
  void parametro(const char* nome, const char* valor, int ordem) {
    // Named so that the bytes live until PQexecParams has read them through the pointer in v.
    const QByteArray o = QByteArray::number(ordem);
    const char* v[] = {nome, valor, o.constData()};
    std::unique_ptr<PGresult, PgClear> r(PQexecParams(
        sessao_.get(), "insert into tovra.tovra_session (name, c_value, n_value) values ($1, $2, $3)", 3, nullptr, v,
        nullptr, nullptr, 0));
    ASSERT_EQ(PQresultStatus(r.get()), PGRES_COMMAND_OK) << PQerrorMessage(sessao_.get());
  }
  // The window's texts sit in its class's context, namespace and all.
  static QString textoParar() { return QCoreApplication::translate("pa::production::window::TF_ProducaoAutomatizada", "Parar"); }

  static QCoreApplication* app_;
  static pa::test::TestDatabase* db_;
  // Owned by the test; the library only receives the raw pointer through DBSync.
  std::unique_ptr<PGconn, PgFinish> sessao_;
  void* lib_ = nullptr;
  DBSyncFn dbSync_ = nullptr;
  LibExitFn libExit_ = nullptr;
  // Set by a test that has called LibExit itself, so that TearDown does not call it a second time.
  bool exited_ = false;
};

QCoreApplication* DBSyncTest::app_ = nullptr;
pa::test::TestDatabase* DBSyncTest::db_ = nullptr;

TEST_F(DBSyncTest, AdotaSessaoConsomeParametrosEEscolheIdioma) {
  parametro("*BDE*LANGUAGE", "3", 1);
  parametro("*BDE*DEFAULT COMPANY", "5", 2);
  dbSync_(nullptr, sessao_.get(), nullptr);

  // Session rows are private to a session: gone here means the module read them on ours.
  EXPECT_EQ(um("select count(*) from tovra.tovra_session"), QStringLiteral("0"));
  // The text is looked up in the test's own code, so a translation shows here only because the
  // library installed it on the application object both share.
  EXPECT_EQ(textoParar(), QStringLiteral("Stop"));

  EXPECT_EQ(libExit_(), 0);
  exited_ = true;
  // Released: the translation is gone, and the host's session is still the host's, open and usable.
  EXPECT_EQ(textoParar(), QStringLiteral("Parar"));
  EXPECT_EQ(PQstatus(sessao_.get()), CONNECTION_OK);
  EXPECT_EQ(um("select 41 + 1"), QStringLiteral("42"));
}

// The order of the cases matters: "abc" follows Spanish and the empty value follows English, so a
// translation left over from the call before would show instead of Portuguese. A missing,
// unreadable or empty language all give "Parar".
TEST_F(DBSyncTest, IdiomaPorParametro) {
  const struct {
    const char* language;  // nullptr: no LANGUAGE row at all
    const char* parar;
  } casos[] = {{nullptr, "Parar"}, {"2", "Detener"}, {"abc", "Parar"}, {"1", "Parar"}, {"3", "Stop"}, {"", "Parar"}};
  for (const auto& c : casos) {
    if (c.language) parametro("*BDE*LANGUAGE", c.language, 1);
    parametro("*BDE*DEFAULT COMPANY", "1", 2);
    // DBSync may be called again: each call reads the parameters anew.
    dbSync_(nullptr, sessao_.get(), nullptr);
    EXPECT_EQ(textoParar(), QString::fromUtf8(c.parar)) << (c.language ? c.language : "(none)");
  }
}

// Two sessions carry different languages, 2 on the new one and 3 on the first, so the text shown
// tells which session the second DBSync read.
TEST_F(DBSyncTest, NovaSessaoAdotadaDeixaAAnteriorAberta) {
  dbSync_(nullptr, sessao_.get(), nullptr);
  std::unique_ptr<PGconn, PgFinish> outra(PQconnectdb(db_->conninfo().c_str()));
  ASSERT_EQ(PQstatus(outra.get()), CONNECTION_OK);
  {
    const char* v[] = {"*BDE*LANGUAGE", "2"};
    std::unique_ptr<PGresult, PgClear> r(PQexecParams(
        outra.get(), "insert into tovra.tovra_session (name, c_value, n_value) values ($1, $2, 1)", 2, nullptr, v,
        nullptr, nullptr, 0));
    ASSERT_EQ(PQresultStatus(r.get()), PGRES_COMMAND_OK);
  }
  parametro("*BDE*LANGUAGE", "3", 1);  // on the first session: must stay unread
  dbSync_(nullptr, outra.get(), nullptr);
  EXPECT_EQ(textoParar(), QStringLiteral("Detener"));
  // The one row left is the language written to the first session after its adoption, still there
  // because the second call did not touch that session.
  EXPECT_EQ(um("select count(*) from tovra.tovra_session"), QStringLiteral("1"));
  EXPECT_EQ(PQstatus(sessao_.get()), CONNECTION_OK);
  // Called here and not left to TearDown, because outra closes at the end of this body and the
  // library must have let go of it by then.
  EXPECT_EQ(libExit_(), 0);
  exited_ = true;
  EXPECT_EQ(PQstatus(outra.get()), CONNECTION_OK);
}

}  // namespace

// The host's session in the module's hands: handed over again while a line runs, and brought back
// with what it carried after the server ended it.
#include "db/query.h"
#include "module/data_module.h"
#include "module/rotinas.h"
#include "support/test_database.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace pa::module {
namespace {

struct PgFinish { void operator()(PGconn* c) const { PQfinish(c); } };

class SessaoAdotadaTest : public ::testing::Test {
protected:
  void SetUp() override {
    banco = std::make_unique<test::TestDatabase>(false);
    // The module could log in by itself: a second session would succeed silently and be seen.
    ConfiguracaoModulo c;
    c.login.conninfo = QString::fromStdString(banco->conninfo());
    criarDataModule(c);
    host.reset(PQconnectdb(banco->conninfo().c_str()));
    ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
  }
  void TearDown() override {
    liberarDataModule();
    host.reset();
    banco.reset();
  }

  void hostExec(const char* sql) {
    PGresult* r = PQexec(host.get(), sql);
    EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << PQerrorMessage(host.get());
    PQclear(r);
  }
  // The host's parameters on its session. Once the module shares the handle, the host's own
  // statements would race the worker's on it, so they go through the module's lock.
  void deixaParametros() {
    const char* sql = "insert into tovra.tovra_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1),"
                      " ('*BDE*DEFAULT COMPANY', '5', 2)";
    if (!dataModule().Database1.isOpen()) {
      hostExec(sql);
      return;
    }
    db::Query q(dataModule().Database1, QString::fromLatin1(sql));
    q.execute();
  }
  QVariant naSessao(const QString& sql) {
    db::Query q(dataModule().Database1, sql);
    q.open();
    return q.field(0).value();
  }

  std::unique_ptr<test::TestDatabase> banco;
  std::unique_ptr<PGconn, PgFinish> host;
};

// The hand-over waits for the worker's statement in flight, leaves its open query readable, and
// never lets the worker's next statement log in a second session.
TEST_F(SessaoAdotadaTest, NovaAdocaoComALinhaRodando) {
  deixaParametros();
  dataModule().AdotarSessao(host.get());
  const qint64 pidHost = PQbackendPID(host.get());

  std::atomic<bool> parar{false};
  std::atomic<int> falhas{0}, ilegiveis{0}, voltas{0};
  std::set<qint64> pids;
  std::mutex m;
  std::condition_variable volta;  // told after each round and at the worker's end
  std::thread worker([&] {
    db::Query aberta(dataModule().Database1, QStringLiteral("select 'linha' t"));
    db::Query q(dataModule().Database1, QStringLiteral("select pg_backend_pid() pid"));
    try {
      aberta.open();
      while (!parar.load()) {
        q.open();
        pids.insert(q.field(QStringLiteral("pid")).asInteger());
        if (aberta.field(QStringLiteral("t")).asString() != QLatin1String("linha")) ++ilegiveis;
        {
          std::lock_guard l(m);
          ++voltas;
        }
        volta.notify_all();
      }
    } catch (const std::exception&) {
      {
        std::lock_guard l(m);
        ++falhas;
      }
      volta.notify_all();
    }
  });
  for (int i = 0; i < 200; ++i) {
    deixaParametros();
    dataModule().AdotarSessao(host.get());
  }
  {
    std::unique_lock l(m);
    EXPECT_TRUE(volta.wait_for(l, std::chrono::seconds(60), [&] { return voltas.load() >= 50 || falhas.load() > 0; }));
  }
  parar = true;
  worker.join();
  EXPECT_EQ(falhas.load(), 0);
  EXPECT_EQ(ilegiveis.load(), 0);
  EXPECT_EQ(pids, (std::set<qint64>{pidHost}));
  EXPECT_EQ(naSessao(QStringLiteral("select count(*) from tovra.tovra_session")).toLongLong(), 0);
}

// After libpq's reset the new server session gets what the host's had: its role, its formats and
// its company, or the company the module chose since.
TEST_F(SessaoAdotadaTest, SessaoRestabelecidaRecebeOQueAAdotadaTinha) {
  hostExec("set role tovra_user");
  hostExec("set datestyle = 'SQL, DMY'");
  hostExec("call pkg_tovra.set_empresa(5)");
  deixaParametros();
  dataModule().AdotarSessao(host.get());

  const auto terminaENota = [&] {
    banco->exec("select pg_terminate_backend(" + std::to_string(PQbackendPID(host.get())) + ")");
    EXPECT_THROW(naSessao(QStringLiteral("select 1")), db::SessaoPerdida);
  };
  terminaENota();
  EXPECT_EQ(naSessao(QStringLiteral("select current_user::text")).toString(), QStringLiteral("tovra_user"));
  EXPECT_EQ(naSessao(QStringLiteral("select current_setting('DateStyle')")).toString(), QStringLiteral("SQL, DMY"));
  EXPECT_EQ(EmpresaAtual(), QVariant(qlonglong(5)));

  dataModule().SetEmpresa(8);
  terminaENota();
  EXPECT_EQ(EmpresaAtual(), QVariant(qlonglong(8)));
  EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
}

}  // namespace
}  // namespace pa::module

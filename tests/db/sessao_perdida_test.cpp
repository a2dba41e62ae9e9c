// A session that breaks under the module: told apart from a failed statement, never retried, and
// brought back before the next statement, on the host's own handle when it was adopted.
#include "db/connection.h"
#include "db/query.h"
#include "db/transacao.h"
#include "support/test_database.h"

#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>

namespace pa::db {
namespace {

using namespace std::chrono_literals;

struct PgFinish { void operator()(PGconn* c) const { PQfinish(c); } };

// Records the notices in order.
class Observador : public ObservadorSessao {
public:
  void sessaoPerdida(const QString&) override { anota(QStringLiteral("perdida")); }
  void sessaoRestabelecida() override { anota(QStringLiteral("restabelecida")); }
  QStringList avisos() const {
    std::lock_guard l(m_);
    return avisos_;
  }

private:
  void anota(const QString& s) {
    std::lock_guard l(m_);
    avisos_ << s;
  }
  mutable std::mutex m_;
  QStringList avisos_;
};

class SessaoPerdidaTest : public ::testing::Test {
protected:
  void SetUp() override {
    banco = std::make_unique<test::TestDatabase>(false);
    conexao.adicionarObservador(&observador);
  }
  void TearDown() override {
    conexao.removerObservador(&observador);
    conexao.close();
    permiteConexoes(true);
  }

  QVariant valor(const QString& sql) {
    Query q(conexao, sql);
    q.open();
    return q.field(0).value();
  }
  qint64 pid() { return valor(QStringLiteral("select pg_backend_pid()")).toLongLong(); }
  void termina(qint64 backend) {
    banco->exec("select pg_terminate_backend(" + std::to_string(backend) + ")");
  }
  // A server that refuses this database stands for one that cannot be reached.
  void permiteConexoes(bool sim) {
    // From the maintenance database: a database cannot refuse the session that changes it.
    std::unique_ptr<PGconn, PgFinish> admin(PQconnectdb(std::getenv("PA_PG_ADMIN")));
    const std::string sql = "alter database \"" + banco->name() + "\" allow_connections " + (sim ? "true" : "false");
    PGresult* r = PQexec(admin.get(), sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    ASSERT_TRUE(ok) << PQerrorMessage(admin.get());
  }

  std::unique_ptr<test::TestDatabase> banco;
  Connection conexao;
  Observador observador;
};

TEST_F(SessaoPerdidaTest, SessaoAdotadaVoltaNoMesmoHandleDoHost) {
  std::unique_ptr<PGconn, PgFinish> host(PQconnectdb(banco->conninfo().c_str()));
  ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
  conexao.setAfterReset([](Connection& c) {
    Query q(c, QStringLiteral("call pkg_tovra.set_empresa(:e)"));
    q.setParam(QStringLiteral("e"), 9);
    q.execute();
  });
  conexao.adopt(host.get());
  const qint64 antes = pid();
  Query aberta(conexao, QStringLiteral("select 'ainda legivel' t"));
  aberta.open();

  termina(antes);
  try {
    valor(QStringLiteral("select 1"));
    FAIL() << "the statement on the terminated session succeeded";
  } catch (const SessaoPerdida& e) {
    EXPECT_TRUE(e.emDuvida());  // it was sent
  }
  EXPECT_TRUE(conexao.sessaoPerdida());

  // The next statement runs on a new server session, through the same handle of the host.
  const qint64 depois = pid();
  EXPECT_NE(depois, antes);
  EXPECT_FALSE(conexao.sessaoPerdida());
  EXPECT_EQ(conexao.handle(), host.get());
  EXPECT_FALSE(conexao.ownsHandle());
  EXPECT_EQ(PQbackendPID(host.get()), depois);
  EXPECT_EQ(valor(QStringLiteral("select pkg_tovra.get_empresa()")).toDouble(), 9.0);  // the set-up ran again
  EXPECT_EQ(aberta.field(QStringLiteral("t")).asString(), QStringLiteral("ainda legivel"));
  EXPECT_EQ(observador.avisos(), (QStringList{QStringLiteral("perdida"), QStringLiteral("restabelecida")}));

  // The handle is still the host's: dropping the module's connection leaves it open.
  conexao.close();
  EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
}

TEST_F(SessaoPerdidaTest, ComandoRecusadoNaoEhSessaoPerdida) {
  conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
  const qint64 antes = pid();
  const struct {
    const char* sql;
  } casos[] = {{"select * from tabela_que_nao_existe"}, {"select 1/0"}, {"select 'x'::int"}};
  for (const auto& c : casos) {
    try {
      valor(QString::fromLatin1(c.sql));
      ADD_FAILURE() << c.sql;
    } catch (const SessaoPerdida&) {
      ADD_FAILURE() << "a refused statement taken for a lost session: " << c.sql;
    } catch (const DatabaseError&) {
    }
  }
  EXPECT_FALSE(conexao.sessaoPerdida());
  EXPECT_EQ(pid(), antes);
  EXPECT_TRUE(observador.avisos().isEmpty());
  EXPECT_EQ(conexao.tentativasReconexao(), 0);
}

TEST_F(SessaoPerdidaTest, LoginProprioEntraDeNovoComOsPassosDeEntrada) {
  conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
  int entradas = 0;
  conexao.setAfterConnect([&entradas](Connection& c) {
    ++entradas;
    Query q(c, QStringLiteral("call pkg_tovra.set_empresa(3)"));
    q.execute();
  });
  const qint64 antes = pid();
  termina(antes);
  EXPECT_THROW(valor(QStringLiteral("select 1")), SessaoPerdida);
  EXPECT_NE(pid(), antes);
  EXPECT_EQ(entradas, 2);
  EXPECT_TRUE(conexao.ownsHandle());
  EXPECT_EQ(valor(QStringLiteral("select pkg_tovra.get_empresa()")).toDouble(), 3.0);
}

// While the server stays away, statements fail at once between spaced attempts; when it is back,
// what was left for the session's return runs first, in order, and then the statement. The
// back-off counts on a clock the test steps.
TEST_F(SessaoPerdidaTest, ServidorAusenteEsperaComIntervalosEDepoisGravaAsPendencias) {
  std::unique_ptr<PGconn, PgFinish> host(PQconnectdb(banco->conninfo().c_str()));
  ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
  conexao.adopt(host.get());
  conexao.setEsperaReconexao({100ms, 300ms, 3000ms});
  auto agora = std::chrono::steady_clock::now();
  conexao.setRelogioEspera([&agora] { return agora; });
  banco->exec("create table public.pendencias (n int, pid int); grant all on public.pendencias to erp_operador");

  permiteConexoes(false);
  termina(pid());
  EXPECT_THROW(valor(QStringLiteral("select 1")), SessaoPerdida);
  for (int n = 1; n <= 3; ++n) {
    conexao.adiarAteRestabelecer([n](Connection& c) {
      Query q(c, QStringLiteral("insert into public.pendencias values (:n, pg_backend_pid())"));
      q.setParam(QStringLiteral("n"), n);
      q.execute();
    });
  }
  // The first attempt after the loss is made at once and fails.
  const int antes = conexao.tentativasReconexao();
  try {
    valor(QStringLiteral("select 1"));
    FAIL();
  } catch (const SessaoPerdida& e) {
    EXPECT_FALSE(e.emDuvida());  // never sent
  }
  EXPECT_EQ(conexao.tentativasReconexao(), antes + 1);
  // Then one attempt per wait, each wait twice the last up to the longest: a statement or a
  // restabelecer() before the wait is over fails without trying.
  const struct {
    std::chrono::milliseconds passo;
    int tentativas;  // made so far since the loss
  } passos[] = {{99ms, 1}, {1ms, 2}, {199ms, 2}, {1ms, 3}, {299ms, 3}, {1ms, 4}, {300ms, 5}};
  for (const auto& p : passos) {
    agora += p.passo;
    EXPECT_THROW(valor(QStringLiteral("select 1")), SessaoPerdida);
    EXPECT_FALSE(conexao.restabelecer());
    EXPECT_EQ(conexao.tentativasReconexao() - antes, p.tentativas) << "after a step of " << p.passo.count() << " ms";
  }

  permiteConexoes(true);
  EXPECT_FALSE(conexao.restabelecer());  // the server is back, the wait is not over
  agora += 300ms;
  EXPECT_EQ(valor(QStringLiteral("select string_agg(n::text, ',' order by n) from public.pendencias")).toString(),
            QStringLiteral("1,2,3"));
  EXPECT_EQ(conexao.tentativasReconexao() - antes, 6);
  EXPECT_EQ(valor(QStringLiteral("select count(distinct pid) from public.pendencias where pid = pg_backend_pid()")).toInt(), 1);
  EXPECT_EQ(observador.avisos(), (QStringList{QStringLiteral("perdida"), QStringLiteral("restabelecida")}));
}

// Inside a transaction the session is not brought back: the rest would commit statement by
// statement on the new session. It comes back after the transaction's end.
TEST_F(SessaoPerdidaTest, TransacaoNaoContinuaNumaSessaoNova) {
  conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
  banco->exec("create table public.t (n int); grant all on public.t to erp_operador");
  auto insere = [&](int n) {
    Query q(conexao, QStringLiteral("insert into public.t values (:n)"));
    q.setParam(QStringLiteral("n"), n);
    q.execute();
  };
  const qint64 antes = pid();
  {
    Transacao t(conexao);
    insere(1);
    termina(antes);
    EXPECT_THROW(insere(2), SessaoPerdida);
    try {
      insere(3);
      ADD_FAILURE() << "a statement of the transaction ran on a new session";
    } catch (const SessaoPerdida& e) {
      EXPECT_FALSE(e.emDuvida());
    }
    EXPECT_EQ(conexao.tentativasReconexao(), 0);
  }
  EXPECT_NE(pid(), antes);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from public.t")).toLongLong(), 0);
}

// A session that breaks while COMMIT is in flight leaves the transaction in doubt, and the error
// says so; so does a write sent on its own. A statement lost inside a transaction cannot have
// committed, and a read claims nothing. The sessions end themselves from triggers: a deferred one
// runs inside COMMIT.
TEST_F(SessaoPerdidaTest, ComandoPerdidoEmAndamentoDizSePodeTerSidoGravado) {
  conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
  banco->exec(R"SQL(
    create table public.caixas (n int);
    create table public.fim (n int);
    grant all on public.caixas, public.fim to erp_operador;
    create function public.encerra_sessao() returns trigger language plpgsql as $$
    begin
      perform pg_terminate_backend(pg_backend_pid());
      perform pg_sleep(60);  -- the termination cuts this short
      return null;
    end $$;
    create constraint trigger encerra_no_commit after insert on public.fim
      initially deferred for each row execute function public.encerra_sessao();
    create trigger encerra_no_insert before insert on public.caixas
      for each row when (new.n = 0) execute function public.encerra_sessao();
  )SQL");
  auto executa = [&](const QString& sql) {
    Query q(conexao, sql);
    q.execute();
  };
  const QString noCommit = QStringLiteral("Sessão perdida durante o COMMIT: a transação pode ter sido gravada. ");
  const QString noComando = QStringLiteral("Sessão perdida durante o comando: ele pode ter sido gravado. ");

  {
    Transacao t(conexao);
    executa(QStringLiteral("insert into public.caixas values (1)"));
    executa(QStringLiteral("insert into public.fim values (1)"));
    try {
      t.commit();
      FAIL() << "COMMIT went through a session that ended";
    } catch (const SessaoPerdida& e) {
      EXPECT_TRUE(e.emDuvida());
      EXPECT_TRUE(e.message().startsWith(noCommit)) << e.message().toStdString();
    }
  }

  const struct {
    const char* sql;
    bool gravado;  // the text says it may have been written
  } sozinhos[] = {
      {"/*PRG# 1*/ insert into public.caixas values (0)", true},
      {" /*PRG# 2*/\n select pg_terminate_backend(pg_backend_pid()), pg_sleep(60)", false},
  };
  for (const auto& c : sozinhos) {
    try {
      executa(QString::fromUtf8(c.sql));
      ADD_FAILURE() << "ran through a session that ended: " << c.sql;
    } catch (const SessaoPerdida& e) {
      EXPECT_TRUE(e.emDuvida()) << c.sql;
      EXPECT_EQ(e.message().startsWith(noComando), c.gravado) << e.message().toStdString();
      EXPECT_FALSE(e.message().startsWith(noCommit)) << c.sql;
    }
  }

  // Lost before its COMMIT: nothing of it can have been written, and the text claims nothing.
  {
    Transacao t(conexao);
    executa(QStringLiteral("insert into public.caixas values (2)"));
    try {
      executa(QStringLiteral("insert into public.caixas values (0)"));
      FAIL() << "a statement ran on a session that ended";
    } catch (const SessaoPerdida& e) {
      EXPECT_FALSE(e.emDuvida());
      EXPECT_FALSE(e.message().startsWith(QStringLiteral("Sessão perdida durante"))) << e.message().toStdString();
    }
  }
  EXPECT_EQ(valor(QStringLiteral("select count(*) from public.caixas")).toLongLong(), 0);
}

TEST_F(SessaoPerdidaTest, CancelarInterrompeOComandoEmAndamento) {
  conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
  valor(QStringLiteral("select 1"));
  // The statement says when it is under way: a cancel that reaches an idle session is lost.
  std::unique_ptr<PGconn, PgFinish> ouvinte(PQconnectdb(banco->conninfo().c_str()));
  ASSERT_EQ(PQstatus(ouvinte.get()), CONNECTION_OK);
  PQclear(PQexec(ouvinte.get(), "listen comando_em_andamento"));
  std::exception_ptr erro;
  std::thread t([&] {
    try {
      Query q(conexao, QStringLiteral("DO $$ BEGIN PERFORM pg_notify('comando_em_andamento', ''); COMMIT;"
                                      " PERFORM pg_sleep(60); END $$"));
      q.execute();
    } catch (...) {
      erro = std::current_exception();
    }
  });
  bool avisado = false;
  for (const auto limite = std::chrono::steady_clock::now() + 30s; !avisado && std::chrono::steady_clock::now() < limite;) {
    pollfd p{PQsocket(ouvinte.get()), POLLIN, 0};
    if (::poll(&p, 1, 1000) < 0 && errno != EINTR) break;
    PQconsumeInput(ouvinte.get());
    while (PGnotify* n = PQnotifies(ouvinte.get())) {
      avisado = true;
      PQfreemem(n);
    }
  }
  EXPECT_TRUE(avisado);
  EXPECT_TRUE(conexao.cancelarComando());
  t.join();
  ASSERT_TRUE(erro);
  try {
    std::rethrow_exception(erro);
  } catch (const SessaoPerdida&) {
    FAIL() << "a cancelled statement is not a lost session";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.sqlState(), QStringLiteral("57014"));
  }
  EXPECT_EQ(valor(QStringLiteral("select 2")).toInt(), 2);
}

}  // namespace
}  // namespace pa::db

// The host program as the ERP client: run against a test database, as a black box.
#include "support/test_database.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace {

struct PgFinish { void operator()(PGconn* c) const { PQfinish(c); } };
struct PgClear { void operator()(PGresult* r) const { PQclear(r); } };

struct Execucao {
  int codigo = -1;
  QString saida;
  QString erros;
};

class HostTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char nome[] = "host_test";
    static char* argv[] = {nome, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  static Execucao roda(const QStringList& argumentos) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PA_ERP_HOST), argumentos);
    Execucao e;
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished(10000);
      return e;
    }
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erros = QString::fromUtf8(p.readAllStandardError());
    return e;
  }

  pa::test::TestDatabase db_{false};

  // Rows of every session, seen past the per-session view.
  QString linhasDeSessao() {
    std::unique_ptr<PGconn, PgFinish> c(PQconnectdb(db_.adminConninfo().c_str()));
    std::unique_ptr<PGresult, PgClear> r(PQexec(
        c.get(), "select coalesce(string_agg(name || '=' || coalesce(c_value, ''), ';' order by n_value), '') "
                 "from tovra_sessao.tovra_session"));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) return QStringLiteral("error: ") + QString::fromUtf8(PQerrorMessage(c.get()));
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
  }
};

TEST_F(HostTest, CarregaOModuloQueConsomeOsParametros) {
  const Execucao e = roda({QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()), QStringLiteral("--language"), QStringLiteral("3"),
                           QStringLiteral("--company"), QStringLiteral("5")});
  ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
  EXPECT_EQ(e.saida, QStringLiteral("module loaded: language=3\n"));
  EXPECT_EQ(linhasDeSessao(), QString());
}

TEST_F(HostTest, SemModuloAsLinhasFicam) {
  // The same host without a module to load: its rows stay, which shows they were written at all.
  const Execucao e = roda({QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()), QStringLiteral("--language"), QStringLiteral("2"),
                           QStringLiteral("--module"), QStringLiteral("/nonexistent/libnada.so")});
  EXPECT_EQ(e.codigo, 1);
  EXPECT_EQ(linhasDeSessao(), QStringLiteral("*BDE*LANGUAGE=2;*BDE*DEFAULT COMPANY=1"));
}

TEST_F(HostTest, OpcoesInvalidas) {
  EXPECT_EQ(roda({}).codigo, 2);                                        // --conninfo is required
  EXPECT_EQ(roda({QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()), QStringLiteral("--language"), QStringLiteral("x")}).codigo, 2);
  const Execucao e = roda({QStringLiteral("--conninfo"), QStringLiteral("host=/nonexistent port=1 dbname=x")});
  EXPECT_EQ(e.codigo, 1);
}

}  // namespace

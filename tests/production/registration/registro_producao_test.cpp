// The automatic-production row's creation time is the server's time to the second, truncated: a
// row made in the last half second of a day stays on that day.
#include "db/connection.h"
#include "db/query.h"
#include "production/registration/registro_producao.h"
#include "production/sql_producao.h"
#include "test_database.h"

#include <gtest/gtest.h>

using namespace pa;
using namespace pa::production;

TEST(RegistroProducao, DataDeCriacaoTruncaOSegundo) {
  pa::test::TestDatabase banco;
  // The statement's own clock, kept beside the row: a column default sees the same transaction
  // time as the insert's localtimestamp.
  banco.exec("alter table tovra_pcp.producao_automatica add column hora_do_comando timestamp default localtimestamp");
  db::Connection conexao;
  conexao.setLoginSettings({QString::fromStdString(banco.conninfo()), {}, {}});

  // Waits for the next 0.7 s of a server second, where rounding would go up.
  db::Query espera(conexao, QStringLiteral(
      "select pg_sleep(mod(1.7 - mod(extract(epoch from clock_timestamp())::numeric, 1), 1))"));
  espera.open();
  db::Query aux(conexao), insere(conexao);
  RegistroProducao r;
  r.mensagemErro = QStringLiteral("x");
  const qint64 id = inserirProducaoAutomatica(aux, insere, r);

  db::Query q(conexao, QStringLiteral(
      "select data_criacao = date_trunc('second', hora_do_comando) truncada,"
      "       data_criacao::date = hora_do_comando::date mesmo_dia,"
      "       extract(microseconds from hora_do_comando)::int % 1000000 >= 500000 teria_arredondado"
      "  from tovra_pcp.producao_automatica where id_producao_automatica = :id"));
  q.setParam(QStringLiteral("id"), QVariant(id));
  q.open();
  ASSERT_FALSE(q.eof());
  EXPECT_TRUE(q.field(QStringLiteral("teria_arredondado")).asInteger());  // the case that matters was made
  EXPECT_TRUE(q.field(QStringLiteral("truncada")).asInteger());
  EXPECT_TRUE(q.field(QStringLiteral("mesmo_dia")).asInteger());
}

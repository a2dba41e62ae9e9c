// The user-interface thread and the reading worker share one session: statements from both
// threads run one after the other and each gets its own result.
#include "db/connection.h"
#include "db/query.h"
#include "support/test_database.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace pa::db {
namespace {

TEST(ConexaoCompartilhada, DuasThreadsNaMesmaSessao) {
  test::TestDatabase db(false);
  Connection conexao;
  conexao.setLoginSettings({QString::fromStdString(db.conninfo()), {}, {}});
  conexao.open();

  constexpr int kVoltas = 300;
  std::atomic<int> erradas{0};
  std::atomic<int> falhas{0};
  auto trabalho = [&](int base) {
    try {
      Query q(conexao, QStringLiteral("select :n::int * 2 dobro, :t || '-' || :n texto"));
      for (int i = 0; i < kVoltas; ++i) {
        const int n = base + i;
        q.setParam(QStringLiteral("n"), n);
        q.setParam(QStringLiteral("t"), QString::number(base));
        q.open();
        if (q.field(QStringLiteral("dobro")).asInteger() != 2 * n ||
            q.field(QStringLiteral("texto")).asString() != QString::number(base) + QLatin1Char('-') + QString::number(n))
          ++erradas;
      }
    } catch (const std::exception&) {
      ++falhas;
    }
  };
  std::thread a(trabalho, 1000);
  std::thread b(trabalho, 500000);
  trabalho(9000000);
  a.join();
  b.join();
  EXPECT_EQ(falhas.load(), 0);
  EXPECT_EQ(erradas.load(), 0);
}

}  // namespace
}  // namespace pa::db

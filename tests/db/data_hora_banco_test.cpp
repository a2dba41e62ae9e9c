// Date-times through the real server: bound, selected back and read, exact to the millisecond.
#include "db/connection.h"
#include "db/query.h"
#include "support/test_database.h"

#include <QDate>
#include <gtest/gtest.h>

namespace pa::db {
namespace {

// One test database serves the whole suite, while each test gets its own connection. That
// connection is a member of the fixture, so it is destroyed before TearDownTestSuite deletes the
// database it points to.
class DataHoraBancoTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { db_ = new test::TestDatabase(false); }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  // Only stores the login: no test calls open() on the connection, so the first query has to
  // establish the session.
  void SetUp() override { conexao_.setLoginSettings({QString::fromStdString(db_->conninfo()), {}, {}}); }

  // The select names no column and has no cast, so nothing in the SQL gives the value a type; what
  // comes back depends on how the parameter is bound and how the result is read.
  DataHora idaEVolta(const QVariant& v) {
    Query q(conexao_, QStringLiteral("select :d d"));
    q.setParam(QStringLiteral("d"), v);
    q.open();
    return q.field(QStringLiteral("d")).asDataHora();
  }

  static test::TestDatabase* db_;
  Connection conexao_;
};

test::TestDatabase* DataHoraBancoTest::db_ = nullptr;

TEST_F(DataHoraBancoTest, IdaEVoltaExata) {
  const DataHora casos[] = {
      DataHora(0),                                              // 30/12/1899, the epoch
      DataHora::de(QDate(1899, 12, 30), 6, 0, 0),
      DataHora::de(QDate(2024, 2, 29), 12, 34, 56, 789),        // leap day
      DataHora::de(QDate(2023, 12, 31), 23, 59, 59, 999),       // last millisecond of a day
      DataHora::de(QDate(2000, 1, 1), 0, 0, 0, 1),
      DataHora::de(QDate(1850, 7, 4), 18, 30, 15, 250),         // before the epoch
  };
  for (const DataHora d : casos) {
    // DataHora is not a type QVariant has a constructor for, so it is wrapped explicitly; the
    // QDate and QDateTime below convert implicitly.
    const DataHora volta = idaEVolta(QVariant::fromValue(d));
    EXPECT_EQ(volta, d) << d.textoIso().toStdString() << " came back as " << volta.textoIso().toStdString();
  }
}

// Qt's own date types may be bound too: a QDate comes back as midnight of that day, and a
// QDateTime keeps its milliseconds.
TEST_F(DataHoraBancoTest, DataEQDateTimeViramDataHora) {
  EXPECT_EQ(idaEVolta(QDate(2024, 2, 29)), DataHora::deData(QDate(2024, 2, 29)));
  const QDateTime dt(QDate(2023, 12, 31), QTime(23, 59, 59, 999));
  EXPECT_EQ(idaEVolta(dt), DataHora::de(QDate(2023, 12, 31), 23, 59, 59, 999));
}

}  // namespace
}  // namespace pa::db

// The shared routines against a real ERP database, the data module logging in by itself.
#include "db/query.h"
#include "module/data_module.h"
#include "module/erros.h"
#include "module/rotinas.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <gtest/gtest.h>

namespace pa::module {
namespace {

// The database is shared by the whole suite, while the data module is made anew for each test.
// Session state such as the current company therefore starts over, but table rows can outlive a
// test, which is why the tests use different company codes: 31, then 41 to 43, then 51 and 52.
class RotinasBancoTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { db_ = new test::TestDatabase(false); }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  // Only the connection string is set and no session is handed over, so the module has to log in
  // by itself.
  void SetUp() override {
    ConfiguracaoModulo c;
    c.login.conninfo = QString::fromStdString(db_->conninfo());
    criarDataModule(c);
  }
  void TearDown() override { liberarDataModule(); }

  // A value read on the module's own session (session-private tables are only visible there).
  static QVariant naSessao(const QString& sql) {
    db::Query q(dataModule().Database1, sql);
    q.open();
    return q.field(0).value();
  }

  static test::TestDatabase* db_;
};

test::TestDatabase* RotinasBancoTest::db_ = nullptr;

// The company is asked for before anything has set it, so the 1 can only come from the login's own
// steps. SetEmpresa then changes it on the same open session.
TEST_F(RotinasBancoTest, LoginProprioDefineEmpresaPadraoESetEmpresaTroca) {
  EXPECT_EQ(EmpresaAtual(), QVariant(qlonglong(1)));  // after-connect: DEFAULT COMPANY of the design list
  dataModule().SetEmpresa(7);
  EXPECT_EQ(EmpresaAtual(), QVariant(qlonglong(7)));
  // set_nls_parameters ran as well: day-first dates.
  EXPECT_EQ(naSessao(QStringLiteral("select current_setting('DateStyle')")).toString(), QStringLiteral("ISO, DMY"));
}

TEST_F(RotinasBancoTest, LoginProprioHabilitaOPapel) {
  // The fixture's module was made without a role, so it is released and replaced by one that has
  // it.
  liberarDataModule();
  ConfiguracaoModulo c;
  c.login.conninfo = QString::fromStdString(db_->conninfo());
  c.login.role = QStringLiteral("TOVRA_USER");  // a plain name, folded as the server folds it
  criarDataModule(c);
  EXPECT_EQ(naSessao(QStringLiteral("select current_user::text")).toString(), QStringLiteral("tovra_user"));
  EXPECT_EQ(EmpresaAtual(), QVariant(qlonglong(1)));
}

// A login whose after-connect actions fail is not kept: no statement may run without the role.
TEST_F(RotinasBancoTest, LoginProprioSemOPapelNaoFicaAberto) {
  liberarDataModule();
  ConfiguracaoModulo c;
  c.login.conninfo = QString::fromStdString(db_->conninfo());
  c.login.role = QStringLiteral("papel_que_nao_existe");
  criarDataModule(c);
  // The second round shows that the failed login left nothing half open: the module must try the
  // login again and fail again, instead of running the statement on a session without the role.
  for (int tentativa = 0; tentativa < 2; ++tentativa) {
    EXPECT_THROW(EmpresaAtual(), db::DatabaseError) << tentativa;
    EXPECT_FALSE(dataModule().Database1.isOpen()) << tentativa;
  }
}

TEST_F(RotinasBancoTest, EmpresaPadraoVemDaListaDeParametros) {
  // The session is closed before the list changes, so that EmpresaAtual has to log in again and
  // the after-connect step works from the new list. A value that is not a number, as "xyz", falls
  // back to company 1.
  dataModule().Database1.close();
  dataModule().Database1.setParams({QStringLiteral("DEFAULT COMPANY=12")});
  EXPECT_EQ(EmpresaAtual(), QVariant(qlonglong(12)));
  dataModule().Database1.close();
  dataModule().Database1.setParams({QStringLiteral("DEFAULT COMPANY=xyz")});
  EXPECT_EQ(EmpresaAtual(), QVariant(qlonglong(1)));
}

TEST_F(RotinasBancoTest, UsuarioEDataDoServidor) {
  // Compared with session_user, the user who logged in, which a later "set role" does not change,
  // unlike current_user.
  EXPECT_EQ(UsuarioAtual(), naSessao(QStringLiteral("select session_user::text")).toString());
  const DataHora servidor = DataHoraServidor();
  EXPECT_EQ(servidor.milissegundosDoDia() % 1000, 0);  // whole seconds, as the ERP's clock
  // Both values count days, so the limit is one day. That is wide enough for a server clock set to
  // another time zone.
  EXPECT_LT(std::abs(servidor.dias() - DataHora::agora().dias()), 1.0);
}

// The accented letter must be raised too, í to Í, which an ASCII-only conversion would miss. A
// company without a row gives an empty name and no exception.
TEST_F(RotinasBancoTest, NomeEmpresaEmMaiusculas) {
  db_->exec("insert into tovra_fis.empresa (codigo_empresa, razao_social) values (31, 'Frigorífico Sul Ltda')");
  EXPECT_EQ(NomeEmpresa(31), QStringLiteral("FRIGORÍFICO SUL LTDA"));
  EXPECT_EQ(NomeEmpresa(32), QString());
}

TEST_F(RotinasBancoTest, LogotipoDaEmpresaAtual) {
  // Width and height differ, so a swapped size would be noticed.
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(img.save(&buf, "PNG"));
  // The image travels as hexadecimal text that decode turns back into bytes, so no binary data has
  // to sit inside the SQL string.
  db_->exec("insert into tovra_fis.empresa (codigo_empresa, razao_social, logotipo) values (41, 'A', decode('" +
            png.toHex().toStdString() + "', 'hex')), (42, 'B', null), (43, 'C', '\\x00010203'::bytea)");

  dataModule().SetEmpresa(41);
  const std::optional<QImage> logo = LogotipoEmpresa();
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(logo->size(), QSize(4, 3));
  // The company is changed for each case because LogotipoEmpresa takes no argument and works on
  // the current one.
  for (double semLogo : {42.0, 43.0, 44.0}) {  // null, not an image, no row
    dataModule().SetEmpresa(semLogo);
    EXPECT_FALSE(LogotipoEmpresa().has_value()) << semLogo;
  }
}

TEST_F(RotinasBancoTest, ValorConfiguracaoPrimeiraLinhaOuNulo) {
  // Emptied first because the routine takes no key: a row already there would be found instead of
  // the null expected for an empty table. The delete at the end leaves the table empty for the
  // other tests.
  db_->exec("delete from tovra.config_tovra");
  EXPECT_TRUE(ValorConfiguracao(QStringLiteral("utiliza_rendimento")).isNull());
  db_->exec("insert into tovra.config_tovra (id_config_tovra, utiliza_rendimento) values (1, 1)");
  EXPECT_EQ(ValorConfiguracao(QStringLiteral("utiliza_rendimento")).toInt(), 1);
  db_->exec("delete from tovra.config_tovra");
}

// The key may be an integer, a floating-point number or a text. The optional condition is added to
// the key and does not replace it: company 51 has sif 100, so "sif > 150" turns its match into
// null, while 52 with 200 still answers.
TEST_F(RotinasBancoTest, BuscaValorComChaveCondicaoESemLinha) {
  db_->exec("insert into tovra_fis.empresa (codigo_empresa, razao_social, sif) values (51, 'X', 100), (52, 'Y', 200)");
  const QString t = QStringLiteral("tovra_fis.empresa");
  EXPECT_EQ(BuscaValor(t, QStringLiteral("razao_social"), QStringLiteral("codigo_empresa"), 51), QVariant(QStringLiteral("X")));
  EXPECT_EQ(BuscaValor(t, QStringLiteral("razao_social"), QStringLiteral("codigo_empresa"), 52.0), QVariant(QStringLiteral("Y")));
  EXPECT_EQ(BuscaValor(t, QStringLiteral("codigo_empresa"), QStringLiteral("razao_social"), QStringLiteral("Y")).toInt(), 52);
  EXPECT_TRUE(BuscaValor(t, QStringLiteral("razao_social"), QStringLiteral("codigo_empresa"), 51, QStringLiteral("sif > 150")).isNull());
  EXPECT_EQ(BuscaValor(t, QStringLiteral("razao_social"), QStringLiteral("codigo_empresa"), 52, QStringLiteral("sif > 150")),
            QVariant(QStringLiteral("Y")));
  const QVariant nada = BuscaValor(t, QStringLiteral("razao_social"), QStringLiteral("codigo_empresa"), 999);
  EXPECT_TRUE(nada.isNull());
  // The key is a value, not SQL.
  EXPECT_TRUE(BuscaValor(t, QStringLiteral("razao_social"), QStringLiteral("razao_social"), QStringLiteral("X' or '1'='1")).isNull());
}

// The second call names the same sequence in capitals and with blanks around it, and gets the next
// number, so the name is trimmed and its case does not matter. The message for an unknown sequence
// carries the trimmed name.
TEST_F(RotinasBancoTest, ProximoValorSequencia) {
  const double a = ProximoValorSequencia(QStringLiteral("tovra_pcp.sq_lote_entrada"));
  const double b = ProximoValorSequencia(QStringLiteral(" TOVRA_PCP.SQ_LOTE_ENTRADA "));
  EXPECT_EQ(b, a + 1);
  try {
    ProximoValorSequencia(QStringLiteral(" tovra_pcp.sq_nao_ha "));
    FAIL();
  } catch (const SequenciaInexistente& e) {
    EXPECT_STREQ(e.what(), "Sequence tovra_pcp.sq_nao_ha não existe!");
  }
  // The session is still usable after the failure.
  EXPECT_EQ(ProximoValorSequencia(QStringLiteral("tovra_pcp.sq_lote_entrada")), b + 1);
}

// The type of the value chooses the column: numbers go to numero, dates to data and text to
// caracter. Key 9 receives five numbers, two dates and one text, and each column is then read back
// on its own.
TEST_F(RotinasBancoTest, ClausulaInColunaPorTipo) {
  LimpaClausulaIn(9);
  InsereClausulaIn(9, 42);
  InsereClausulaIn(9, short(7));
  // 2.5 and the 1.25f after it are exact in binary, so their text form in the database has no
  // rounding digits to upset the comparison.
  InsereClausulaIn(9, 2.5);
  InsereClausulaIn(9, 1.25f);
  InsereClausulaIn(9, QVariant::fromValue<uchar>(200));
  InsereClausulaIn(9, QDate(2024, 2, 29));
  InsereClausulaIn(9, QVariant::fromValue(DataHora::de(QDate(2024, 3, 5), 14, 7, 9)));
  InsereClausulaIn(9, QStringLiteral("Côxão'mole"));
  // A row under another key, there to show at the end that clearing key 9 leaves key 8 alone.
  InsereClausulaIn(8, 1);

  // The order is numeric, so 7 comes before 42 and 200; sorted as text, 200 would come before 42.
  EXPECT_EQ(naSessao(QStringLiteral("select string_agg(numero::text, ';' order by numero) from tovra.clausula_in where chave = 9")).toString(),
            QStringLiteral("1.25;2.5;7;42;200"));
  // A plain QDate is stored as midnight of that day, while the DataHora keeps its time.
  EXPECT_EQ(naSessao(QStringLiteral("select string_agg(to_char(data, 'DD/MM/YYYY HH24:MI:SS'), ';' order by data) from tovra.clausula_in where chave = 9")).toString(),
            QStringLiteral("29/02/2024 00:00:00;05/03/2024 14:07:09"));
  EXPECT_EQ(naSessao(QStringLiteral("select string_agg(caracter, ';') from tovra.clausula_in where chave = 9")).toString(),
            QStringLiteral("Côxão'mole"));
  // num_nonnulls counts the arguments that are not null, so a count of 0 means that every row of
  // key 9 fills exactly one of the three columns.
  EXPECT_EQ(naSessao(QStringLiteral("select count(*) from tovra.clausula_in where chave = 9 and num_nonnulls(numero, data, caracter) <> 1")).toInt(), 0);

  LimpaClausulaIn(9);
  EXPECT_EQ(naSessao(QStringLiteral("select count(*) from tovra.clausula_in where chave = 9")).toInt(), 0);
  EXPECT_EQ(naSessao(QStringLiteral("select count(*) from tovra.clausula_in where chave = 8")).toInt(), 1);
}

// The rows go in out of order on purpose: the result follows n_value, so LANGUAGE with 1 comes
// before DEFAULT COMPANY with 2. The marker *BDE* is removed from the name, at its end as well,
// and a null value leaves nothing after the equals sign.
TEST_F(RotinasBancoTest, LeParametrosSessaoConsomeAsLinhas) {
  db::Query ins(dataModule().Database1, QStringLiteral("insert into tovra.tovra_session (name, c_value, n_value) values (:n, :c, :o)"));
  const struct { const char* n; const char* c; int o; } linhas[] = {
      {"*BDE*DEFAULT COMPANY", "3", 2}, {"*BDE*LANGUAGE", "2", 1}, {"OUTRO", "x", 0}, {"*BDE*VAZIO*BDE*", nullptr, 3}};
  for (const auto& l : linhas) {
    ins.setParam(QStringLiteral("n"), QString::fromUtf8(l.n));
    ins.setParam(QStringLiteral("c"), l.c ? QVariant(QString::fromUtf8(l.c)) : QVariant());
    ins.setParam(QStringLiteral("o"), l.o);
    ins.execute();
  }
  EXPECT_EQ(LeParametrosSessao(), QStringLiteral("LANGUAGE=2\nDEFAULT COMPANY=3\nVAZIO=\n"));
  // The first call deleted the rows it read, so the second finds none.
  EXPECT_EQ(LeParametrosSessao(), QString());
  EXPECT_EQ(naSessao(QStringLiteral("select count(*) from tovra.tovra_session")).toInt(), 1);  // only its own rows go
}

TEST_F(RotinasBancoTest, AtualizaDataUtilizacaoLayout) {
  db_->exec("insert into tovra_ven.layout_exp (id_layout_exp, descricao) values (61, 'caixa'), (62, 'outra')");
  AtualizaDataUtilizacaoLayout(QStringLiteral("data_base"), 61);
  // Counts over the whole table, so together with the check on 61 it shows that layout 62 was not
  // stamped.
  EXPECT_EQ(naSessao(QStringLiteral("select count(*) from tovra_ven.layout_exp where data_utilizacao is not null")).toInt(), 1);
  EXPECT_FALSE(naSessao(QStringLiteral("select data_utilizacao from tovra_ven.layout_exp where id_layout_exp = 61")).isNull());
  EXPECT_THROW(AtualizaDataUtilizacaoLayout(QStringLiteral("outro_banco"), 62), BancoDesconhecido);
}

// Unlike ProximoValorSequencia, which answers a failure with an exception of its own, this routine
// lets the database's error through, and the server's text still names the column.
TEST_F(RotinasBancoTest, ErrosDoBancoPassamSemMudanca) {
  try {
    ValorConfiguracao(QStringLiteral("coluna_que_nao_existe"));
    FAIL();
  } catch (const db::DatabaseError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("coluna_que_nao_existe"))) << e.what();
  }
}

}  // namespace
}  // namespace pa::module

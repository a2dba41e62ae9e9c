// Routines that must answer without the database: the station name, the hexadecimal decoder, and
// the rules that decide before any statement is sent.
#include "module/data_module.h"
#include "module/erros.h"
#include "module/rotinas.h"

#include <QDate>
#include <gtest/gtest.h>

namespace pa::module {
namespace {

struct CasoEstacao {
  const char* clientName;
  const char* esperado;
};

class NomeEstacaoTest : public ::testing::TestWithParam<CasoEstacao> {};

TEST_P(NomeEstacaoTest, EscolheClienteOuComputador) {
  const CasoEstacao c = GetParam();
  EXPECT_EQ(NomeEstacao(QByteArray(c.clientName), QStringLiteral("Estacao01")), QString::fromUtf8(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Regras, NomeEstacaoTest,
    ::testing::Values(CasoEstacao{"abc", "ESTACAO01"},             // shorter than 4
                      CasoEstacao{"abcd", "ABCD"},
                      CasoEstacao{"Console", "ESTACAO01"},
                      CasoEstacao{"console", "CONSOLE"},          // the marker is case-sensitive
                      CasoEstacao{"MS Sans Serif", "ESTACAO01"},
                      CasoEstacao{"ab?cd", "ESTACAO01"},
                      CasoEstacao{"ab\xC3\xBF" "cd", "ESTACAO01"},  // contains U+00FF
                      CasoEstacao{"ab\xFF" "cd", "ESTACAO01"},      // the raw byte 255
                      CasoEstacao{"      ", "ESTACAO01"},
                      CasoEstacao{"", "ESTACAO01"},
                      CasoEstacao{" pc7 ", " PC7 "}));              // used as read, not trimmed

TEST(NomeEstacao, LeVariavelClientNameDoAmbiente) {
  qputenv("ClientName", "term-sala2");
  EXPECT_EQ(NomeEstacao(), QStringLiteral("TERM-SALA2"));
  qputenv("ClientName", "Console");
  EXPECT_EQ(NomeEstacao(), NomeComputador().toUpper());
  qunsetenv("ClientName");
  EXPECT_EQ(NomeEstacao(), NomeComputador().toUpper());
  EXPECT_LE(NomeComputador().size(), 15);
}

TEST(HexParaTexto, DecodificaUtf16LittleEndian) {
  const struct {
    const char* hexa;
    QString esperado;
  } casos[] = {
      {"41004200", QStringLiteral("AB")},
      {"410042000", QStringLiteral("AB")},       // odd last digit ignored
      {"", QString()},
      {"E900", QStringLiteral("é")},
      {"e900", QStringLiteral("é")},             // lower-case digits
      {"AC20", QStringLiteral("€")},             // high byte second
      {"410042", QStringLiteral("A")},           // a lone last byte makes no character
  };
  for (const auto& c : casos) EXPECT_EQ(HexParaTexto(QString::fromLatin1(c.hexa)), c.esperado) << c.hexa;
}

// A data module whose connection can never open: any statement sent would fail with a database
// error, so a routine that answers has not touched the database.
class SemBancoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ConfiguracaoModulo c;
    c.login.conninfo = QStringLiteral("host=/nonexistent-socket-dir port=1 dbname=nada connect_timeout=1");
    criarDataModule(c);
  }
  void TearDown() override { liberarDataModule(); }
};

TEST_F(SemBancoTest, NomeEmpresaZeroOuNegativoNaoConsulta) {
  EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
  EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
  EXPECT_THROW(NomeEmpresa(1), std::exception);  // the connection really cannot open
}

TEST_F(SemBancoTest, InsereClausulaInRecusaTipoAntesDeEnviar) {
  const QVariant invalidos[] = {QVariant(), QVariant(QMetaType::fromType<int>()), QVariant(true),
                                QVariant(qlonglong(5)), QVariant(uint(5)), QVariant(QByteArray("x"))};
  for (const QVariant& v : invalidos) {
    try {
      InsereClausulaIn(1, v);
      ADD_FAILURE() << "accepted " << v.typeName();
    } catch (const TipoDadoInvalido& e) {
      EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
    }
  }
  EXPECT_THROW(InsereClausulaIn(1, QVariant(5)), db::DatabaseError);  // a valid type does reach the server
}

TEST_F(SemBancoTest, SequenciaComFalhaDaConexaoDaMensagemPropria) {
  try {
    ProximoValorSequencia(QStringLiteral("  tovra_pcp.sq_lote_entrada "));
    FAIL();
  } catch (const SequenciaInexistente& e) {
    EXPECT_STREQ(e.what(), "Sequence tovra_pcp.sq_lote_entrada não existe!");
  }
}

TEST_F(SemBancoTest, LogotipoSemBancoNaoDaNada) { EXPECT_FALSE(LogotipoEmpresa().has_value()); }

TEST(DataModule, ReferenciaSemCriacaoEhErroDeLogica) {
  liberarDataModule();
  EXPECT_THROW(dataModule(), std::logic_error);
}

}  // namespace
}  // namespace pa::module

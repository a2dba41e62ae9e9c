// The station parameter loader and the detected-port store against a real ERP database.
#include "db/connection.h"
#include "db/query.h"
#include "peripherals/carregar_parametrizacao.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace pa::peripherals {
namespace {

// Each test gets its own database with one station row and two scale items: item 7 is the default
// and leaves its port null, item 8 uses a network address and leaves its rate null. The nulls are
// what make the fallback to the station row visible.
class ParametrizacaoBancoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The database must exist before the connection can take its conninfo.
    banco = std::make_unique<pa::test::TestDatabase>();
    banco->exec(
        "insert into tovra_pcp.balanca(id_balanca, nome_modelo_balanca, rotina) values (1, 'prix', null);"
        "insert into tovra_pcp.parametro_balanca(id_parametro_balanca, estacao, codigo_empresa, balanca, porta,"
        "  bits_segundos, bits_parada, paridade, controle_fluxo, caracter_estab, sleep, porta_leitor,"
        "  paridade_leitor, string_fim_leitor, utiliza_estabilizacao_balanca)"
        " values (1, 'EST-1', 1, 'modelo', 'com3', 9600, 1.5, null, null, 'EST', 50, 'ttyUSB0', 'ímpar', chr(13), null);"
        "insert into tovra_pcp.parametro_balanca_item(id_parametro_balanca_item, id_parametro_balanca, id_balanca,"
        "  padrao, comunicacao, porta, ip, ip_porta, bits_segundos, detectar_porta_serial)"
        " values (7, 1, 1, 1, 'S', null, null, null, 19200, 1),"
        "        (8, 1, 1, 0, 'I', null, '10.0.0.9', 40001, null, 0);");
    conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
    conexao.open();
  }
  std::unique_ptr<pa::test::TestDatabase> banco;
  // Declared after banco so that it is destroyed first, while the database object still exists.
  db::Connection conexao;
};

// Item id 0 asks for the item marked as default. A value set on the item wins, and a null one
// falls back to the station row: the rate is 19200 rather than 9600, but the port is the station's
// "com3".
TEST_F(ParametrizacaoBancoTest, DefaultItemOverStationRow) {
  const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(conexao, 1, QStringLiteral("EST-1"), 0);
  EXPECT_TRUE(p.Parametrizado);
  EXPECT_EQ(p.id_parametro_balanca_item, 7);
  EXPECT_EQ(p.BitsSegundos, 19200);  // the item's own setting
  EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM3"));  // the station's, COMn folded to upper case
  EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("ttyUSB0"));  // device names keep their case
  EXPECT_DOUBLE_EQ(p.BitsParada, 1.5);
  // A missing text is treated like an unknown one and gives space parity, not "none".
  EXPECT_EQ(p.Paridade, ppEspaco);  // null in item and station
  EXPECT_EQ(p.ControleFluxo, cfNenhum);
  EXPECT_EQ(p.ParidadeLeitor, ppImpar);
  // Only the first character of the stored 'EST' is kept.
  EXPECT_EQ(p.CaracterEstab, QStringLiteral("E"));
  EXPECT_EQ(p.TempoEspera, 50);
  EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));  // no routine on the model
  EXPECT_EQ(p.Balanca, QStringLiteral("PRIX"));
  EXPECT_EQ(p.StringFimLeitor, QStringLiteral("\r"));
  EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);  // a null column reads as 0
  EXPECT_EQ(p.detectar_porta_serial, 1);
  EXPECT_EQ(p.balancaComunicacao, QStringLiteral("S"));
}

// 40001 does not fit a signed 16-bit integer, so the port has to be read through a wider type.
TEST_F(ParametrizacaoBancoTest, ChosenItemKeepsAPortAbove32767) {
  const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(conexao, 1, QStringLiteral("EST-1"), 8);
  EXPECT_EQ(p.balancaComunicacao, QStringLiteral("I"));
  EXPECT_EQ(p.balancaIP, QStringLiteral("10.0.0.9"));
  EXPECT_EQ(p.balancaIpPorta, 40001);
  EXPECT_EQ(p.BitsSegundos, 9600);  // the item has none: the station's
}

// Company 2 has no station row, so the record keeps its initial values. Its stabilisation flags
// are then 1, whereas a loaded row with a null column gives 0.
TEST_F(ParametrizacaoBancoTest, NoRowGivesTheInitialRecord) {
  const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(conexao, 2, QStringLiteral("EST-1"), 0);
  EXPECT_FALSE(p.Parametrizado);
  EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
  EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
  EXPECT_TRUE(p.PortaComunicacao.isEmpty());
  EXPECT_EQ(p.BitsSegundos, 0);
  // The station exists but item 99 does not: an unknown id is not replaced by the default item.
  EXPECT_FALSE(CarregarParametrizacaoPeriferico(conexao, 1, QStringLiteral("EST-1"), 99).Parametrizado);
}

TEST_F(ParametrizacaoBancoTest, SavedPortIsTheItemsPortFromThenOn) {
  // The loaded record identifies the item to update, so it must come from a load before anything
  // can be saved.
  TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(conexao, 1, QStringLiteral("EST-1"), 0);
  SalvarPortaSerialBalanca(conexao, p, QStringLiteral("   "));  // blank: nothing stored
  // The item's port is still null after the blank save, so the station's port shows through.
  EXPECT_EQ(CarregarParametrizacaoPeriferico(conexao, 1, QStringLiteral("EST-1"), 0).PortaComunicacao, QStringLiteral("COM3"));
  SalvarPortaSerialBalanca(conexao, p, QStringLiteral("COM7"));
  // The item now has a port of its own, which takes precedence over the station's from the next
  // load on.
  EXPECT_EQ(CarregarParametrizacaoPeriferico(conexao, 1, QStringLiteral("EST-1"), 0).PortaComunicacao, QStringLiteral("COM7"));
}

}  // namespace
}  // namespace pa::peripherals

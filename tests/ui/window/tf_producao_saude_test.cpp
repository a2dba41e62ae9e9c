// The equipment's health beside the status line, as the operator sees it: a real loss turns the
// right indicator red with its reason on hover, an answer turns it green again, and a station that
// runs after its set-up warned that the scale is missing never claims to be reading a weight.
#include "db/connection.h"
#include "janela_fixture.h"
#include "module/data_module.h"
#include "module/rotinas.h"
#include "pty.h"
#include "vigia_modal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <chrono>
#include <cstdlib>
#include <libpq-fe.h>

namespace pa::production::window::test {
namespace {

using namespace std::chrono_literals;

struct PgFinish {
  void operator()(PGconn* c) const { PQfinish(c); }
};
using Pg = std::unique_ptr<PGconn, PgFinish>;

void executa(const std::string& conninfo, const std::string& sql) {
  Pg c(PQconnectdb(conninfo.c_str()));
  ASSERT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
  PGresult* r = PQexec(c.get(), sql.c_str());
  EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << PQerrorMessage(c.get());
  PQclear(r);
}

class SaudeTest : public JanelaFixture {
protected:
  void TearDown() override {
    if (semConexoes) executa(std::getenv("PA_PG_ADMIN"), "alter database \"" + banco->name() + "\" allow_connections true");
    JanelaFixture::TearDown();
  }
  bool semConexoes = false;
  QLabel* indicador(const char* nome) const { return componente<QLabel>(nome); }
  QByteArray estado(const char* nome) const { return indicador(nome)->property("estado").toByteArray(); }
  QString dica(const char* nome) const { return indicador(nome)->toolTip(); }
  bool visivel(const char* nome) const { return indicador(nome)->isVisible(); }
  bool logContem(const QString& texto) const {
    return componente<QPlainTextEdit>("mmMonitorar")->toPlainText().count(texto) > 0;
  }
  int contaNoLog(const QString& texto) const {
    return static_cast<int>(componente<QPlainTextEdit>("mmMonitorar")->toPlainText().count(texto));
  }
};

// The server ends the module's session and refuses new ones: the database turns red with the
// reason, and green again once a statement gets through.
TEST_F(SaudeTest, BancoPerdidoFicaVermelhoEVoltaVerde) {
  componente<QCheckBox>("cbMonitorar")->setChecked(true);
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  // Only what the Torfresma line uses: no scale, no PLC, no printer named for the station.
  EXPECT_TRUE(visivel("saudeBanco"));
  EXPECT_TRUE(visivel("saudeEsteira"));
  EXPECT_FALSE(visivel("saudeBalanca"));
  EXPECT_FALSE(visivel("saudeCLP"));
  EXPECT_FALSE(visivel("saudeImpressora"));
  EXPECT_EQ(estado("saudeBanco"), "ok");
  EXPECT_EQ(estado("saudeEsteira"), "desconhecido");
  EXPECT_TRUE(indicador("saudeEsteira")->text().endsWith(QStringLiteral("Esteira"))) << indicador("saudeEsteira")->text().toStdString();

  // A box: the controller answered.
  controlador->write("ERRO1");
  ASSERT_TRUE(esperar([&] { return estado("saudeEsteira") == "ok"; }));
  EXPECT_TRUE(dica("saudeEsteira").contains(QStringLiteral("Última resposta: "))) << dica("saudeEsteira").toStdString();

  module::dataModule().Database1.setEsperaReconexao({50ms, 100ms, 200ms});
  const std::string permite = "alter database \"" + banco->name() + "\" allow_connections ";
  executa(std::getenv("PA_PG_ADMIN"), permite + "false");
  semConexoes = true;
  executa(std::getenv("PA_PG_ADMIN"), "select pg_terminate_backend(" +
                                      std::to_string(PQbackendPID(module::dataModule().Database1.handle())) + ")");
  controlador->write("0001234561000000099R1005%12345g");

  ASSERT_TRUE(esperar([&] { return estado("saudeBanco") == "falha"; })) << dica("saudeBanco").toStdString();
  EXPECT_TRUE(dica("saudeBanco").contains(QStringLiteral("Sessão com o banco de dados perdida: "))) << dica("saudeBanco").toStdString();
  // The link was not the one that failed.
  EXPECT_EQ(estado("saudeEsteira"), "ok");

  executa(std::getenv("PA_PG_ADMIN"), permite + "true");
  semConexoes = false;
  EXPECT_TRUE(esperar([&] {
    atualizaGrade();  // a statement: the session comes back first
    return estado("saudeBanco") == "ok";
  }));
  EXPECT_FALSE(dica("saudeBanco").contains(QStringLiteral("Motivo"))) << dica("saudeBanco").toStdString();
}

// A serial station on line 20: the reader on a pseudo-terminal, the default scale a serial one
// on `portaBalanca`, weighing for 300 ms.
class SaudeSerialTest : public SaudeTest {
protected:
  void parametriza(const QString& portaBalanca) {
    banco->exec(QStringLiteral(
                    "update tovra_pcp.linha_producao set timeout_pesagem = 300 where id_linha_producao = 20;"
                    "insert into tovra_pcp.balanca(id_balanca, descricao_balanca, nome_modelo_balanca, rotina) values"
                    " (1, 'Plataforma', 'GENERICA', 'G');"
                    "insert into tovra_pcp.parametro_balanca(id_parametro_balanca, estacao, codigo_empresa, bits_dados, bits_parada,"
                    " bits_segundos, caracter_estab, inicio_string, fim_string, numero_decimais, paridade, posicoes_estab,"
                    " posicoes_peso, tamanho_string, utiliza_estabilizacao_balanca, quantidade_verificacao_peso, porta_leitor,"
                    " string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor,"
                    " paridade_leitor, terminal_sem_porta_serial) values (1, '%1', 1, 8, 1, 9600, 'E', 2, 3, 3, 'NENHUM', 1,"
                    " 2, 6, 1, 0, '%2', '', chr(13), 9600, 8, 1, 'NENHUM', 0);"
                    "insert into tovra_pcp.parametro_balanca_item(id_parametro_balanca_item, id_parametro_balanca, id_balanca,"
                    " padrao, comunicacao, porta, detectar_porta_serial, tamanho_buffer) values (5, 1, 1, 1, 'S', '%3', 0, 0);")
                    .arg(module::NomeEstacao(), leitor.caminho(), portaBalanca)
                    .toStdString());
  }

  // Starts line 20, closing the set-up's warnings as the operator would; every status text is kept.
  void inicia() {
    componente<QCheckBox>("cbMonitorar")->setChecked(true);
    QObject::connect(componente<QLineEdit>("edtprogresso"), &QLineEdit::textChanged,
                     [this](const QString& t) { status << t; });
    selecionaLinha(kLinhaSerial);
    pa::test::VigiaModal vigia([&](QWidget* modal) {
      if (auto* caixa = qobject_cast<QMessageBox*>(modal)) avisos << caixa->text();
      modal->close();
    });
    componente<QPushButton>("btnInicio")->click();
    ASSERT_NE(janela->threadLeitura(), nullptr) << avisos.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(esperar([&] { return contaNoLog(QStringLiteral("Inicio GetValue")) == 1; }));
  }

  // One barcode; returns once the box has its outcome and the worker waits for the next.
  bool caixa(int n) {
    leitor.escrever(QByteArrayLiteral("0000012341000000003R1002%\r"));
    return esperar([&] { return contaNoLog(QStringLiteral("Inicio GetValue")) == n + 1; });
  }

  pa::test::Pty leitor;
  QStringList status;
  QStringList avisos;
};

TEST_F(SaudeSerialTest, BalancaAusenteNoPreparoNaoDizLendoPeso) {
  const QString porta = QStringLiteral("/dev/nao-existe-balanca");
  parametriza(porta);
  inicia();
  const QString aviso = QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.").arg(porta);
  ASSERT_TRUE(avisos.contains(aviso)) << avisos.join(QStringLiteral(" | ")).toStdString();

  // Red from the start, with the warning's reason; the rest of the station as it is.
  EXPECT_EQ(estado("saudeBalanca"), "falha");
  EXPECT_TRUE(dica("saudeBalanca").contains(aviso)) << dica("saudeBalanca").toStdString();
  EXPECT_TRUE(visivel("saudeEsteira"));
  EXPECT_FALSE(visivel("saudeCLP"));
  // The station's link is its barcode reader, and says so.
  EXPECT_TRUE(indicador("saudeEsteira")->text().endsWith(QStringLiteral("Leitor"))) << indicador("saudeEsteira")->text().toStdString();

  ASSERT_TRUE(caixa(1));
  EXPECT_TRUE(esperar([&] { return estado("saudeEsteira") == "ok"; }));
  EXPECT_EQ(estado("saudeBalanca"), "falha");
  // The weighing and the wait say that no weight is read, never that one is.
  EXPECT_FALSE(status.contains(QStringLiteral("Lendo Peso..."))) << status.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("Peso não lido – ") + aviso)) << status.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(componente<QLineEdit>("edtprogresso")->text(), QStringLiteral("ERP Disponível - Aguardando... (peso não é lido)"));
}

TEST_F(SaudeSerialTest, BalancaMudaFicaVermelhaNaTerceiraCaixaSemPeso) {
  pa::test::Pty balanca;  // there, open, and silent
  parametriza(balanca.caminho());
  inicia();
  EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(estado("saudeBalanca"), "desconhecido");

  for (int n = 1; n <= 2; ++n) {
    ASSERT_TRUE(caixa(n));
    EXPECT_EQ(estado("saudeBalanca"), "desconhecido") << n;
    EXPECT_TRUE(dica("saudeBalanca").contains(QStringLiteral("Caixas seguidas sem peso: %1").arg(n))) << dica("saudeBalanca").toStdString();
  }
  ASSERT_TRUE(caixa(3));
  EXPECT_EQ(estado("saudeBalanca"), "falha");
  EXPECT_TRUE(dica("saudeBalanca").contains(QStringLiteral("Motivo: Nenhum peso lido no tempo de pesagem"))) << dica("saudeBalanca").toStdString();
  // A scale that was there weighs as before.
  EXPECT_TRUE(status.contains(QStringLiteral("Lendo Peso...")));
}

}  // namespace
}  // namespace pa::production::window::test

// The reading worker of a PLC line against a real database and the PLC simulator (an OPC UA
// server of an independent implementation), through the client library the module loads.
#include "qt_app.h"
#include "db/connection.h"
#include "db/query.h"
#include "janela_teste.h"
#include "peripherals/biblioteca_opc.h"
#include "plc_sim_process.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <memory>

using namespace pa;
using namespace pa::production;
using namespace std::chrono_literals;
using pa::production::test::JanelaTeste;
using pa::production::test::esperar;

namespace {

const QString kEstacao = QStringLiteral("ESTACAO-PLC");

class AsuanTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (opctest::nodeExecutable().empty()) GTEST_SKIP() << "node is not installed";
    // The connect's bound covers the whole handshake; a loaded machine may keep the node server
    // busy for seconds, and the bound itself is the library suite's to test.
    setenv("OPCCLIENT_TIMEOUT_MS", "10000", 1);
    banco = std::make_unique<pa::test::TestDatabase>();
    banco->exec(
        "insert into tovra_fis.empresa(codigo_empresa, razao_social) values (1, 'FRIGORIFICO TESTE');"
        "insert into tovra.empresa_usuario(codigo_empresa) values (1);"
        "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
        "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro, timeout_pesagem) values"
        " (20, 1, 'DESOSSA PLC', 1, 1, 'Asuan', 0, 7000);"
        "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values ('erp_operador', 20);"
        "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_alfa, id_linha_producao, amostra) values"
        " (2000000001, 'PL00001', 20, 'N');"
        "insert into tovra_pcp.parametro_balanca(id_parametro_balanca, estacao, codigo_empresa,"
        "  plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1)"
        " values (1, 'ESTACAO-PLC', 1, 'OPC', '', 'ns=2;s=Line1.DTR', 'ns=2;s=Line1.Data', 'ns=2;s=Line1.DSR');");
    conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
    conexao.open();
    janela.ctx.nomeEstacao = kEstacao;
    janela.ctx.intervaloDtrMs = 5;
    db::Query q(conexao, QStringLiteral("select id_linha_producao, codigo_empresa, descricao, fornecedor_esteira_automat,"
                                        " imprime_etiqueta_erro from tovra_pcp.linha_producao where id_linha_producao = 20"));
    q.open();
    janela.ctx.linha = db::Registro::daLinhaAtual(q);
  }

  void TearDown() override {
    if (worker) {
      worker->Terminate();
      worker->WaitFor();
      esperar([] { return false; }, 50);  // the handshake steps it posted run before it goes
      worker.reset();
    }
    peripherals::definirPastaBibliotecaOPC({});
    unsetenv("OPC_GRAVADORA_ARQUIVO");
    unsetenv("OPCCLIENT_TIMEOUT_MS");
  }

  void servidor(const std::string& url) {
    banco->exec("update tovra_pcp.parametro_balanca set plc_tag_server = '" + url + "'");
  }

  std::unique_ptr<opctest::PlcSimProcess> simulador(const std::vector<std::string>& readings,
                                                    std::vector<std::string> extra = {}) {
    arquivoLeituras = std::make_unique<QTemporaryDir>();
    QFile f(arquivoLeituras->filePath(QStringLiteral("leituras.txt")));
    f.open(QIODevice::WriteOnly);
    for (const std::string& r : readings) f.write((r + "\n").c_str());
    f.close();
    std::vector<std::string> args{"--file", f.fileName().toStdString()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto sim = std::make_unique<opctest::PlcSimProcess>(args);
    servidor(sim->url());
    return sim;
  }

  // What the window does on "Iniciar", up to the start.
  void cria() {
    janela.preparoConcluido = false;
    worker = janela.criarWorker(conexao);
    ASSERT_TRUE(worker);
    ASSERT_TRUE(janela.esperarPostagem([&] { return janela.preparoConcluido.load(); }, 30s));
    janela.concluirPreparo(*worker);
  }

  void inicia() {
    cria();
    worker->Start();
  }

  // What the window does on "Parar".
  void para() {
    worker->BaixarProntidao();
    worker->DesconectarThread();
    worker->Terminate();
    ASSERT_TRUE(esperar([&] { return janela.fim.load(); }));
  }

  QStringList mensagens() {
    db::Query q(conexao, QStringLiteral("select mensagem_erro from tovra_pcp.producao_automatica"
                                        " where id_producao_automatica > 0 order by id_producao_automatica"));
    q.open();
    QStringList l;
    for (; !q.eof(); q.next()) l << q.field(QStringLiteral("mensagem_erro")).asString();
    return l;
  }

  QStringList registrosCom(const char* coluna) {
    db::Query q(conexao, QStringLiteral("select coalesce(%1::text, '-') v from tovra_pcp.producao_automatica"
                                        " where id_producao_automatica > 0 order by id_producao_automatica")
                             .arg(QLatin1String(coluna)));
    q.open();
    QStringList l;
    for (; !q.eof(); q.next()) l << q.field(QStringLiteral("v")).asString();
    return l;
  }

  std::unique_ptr<pa::test::TestDatabase> banco;
  db::Connection conexao;
  JanelaTeste janela;
  std::unique_ptr<TThreadLeitura> worker;
  std::unique_ptr<QTemporaryDir> arquivoLeituras;
};

// product 9 + pre-label 10 + 3 + pieces 2 + '%' + grams + 'g'
const std::string kPecasZero = "0000012342000000001R1000%12345g";
const std::string kDesconhecida = "0000012342000000099R1001%12345g";

// The PLC side of each box, as the simulator prints it.
QStringList passosHandshake(const std::vector<std::string>& linhas) {
  QStringList passos;
  for (const std::string& l : linhas)
    if (l.rfind("DSR=", 0) == 0 || l.rfind("DTR=", 0) == 0 || l.rfind("DATA ", 0) == 0 || l.rfind("TAKEN", 0) == 0)
      passos << QString::fromStdString(l);
  return passos;
}

}  // namespace

TEST_F(AsuanTest, CaixasChegamPeloHandshakeNaOrdemEPararEscreveZero) {
  auto sim = simulador({kPecasZero, kDesconhecida}, {"--delay", "20"});
  inicia();
  ASSERT_TRUE(esperar([&] { return mensagens().size() == 2; }, 15000)) << mensagens().join('|').toStdString();
  EXPECT_EQ(mensagens(), (QStringList{erros::ERROR_0010, erros::ERROR_0004}));
  EXPECT_EQ(registrosCom("string_plc"),
            (QStringList{QString::fromStdString(kPecasZero), QString::fromStdString(kDesconhecida)}));
  // Ready again after the second box; then the operator stops the line.
  ASSERT_TRUE(esperar([&] { return passosHandshake(sim->lines()).size() >= 13; }, 5000));
  para();
  ASSERT_TRUE(esperar([&] { return passosHandshake(sim->lines()).size() >= 14; }, 5000));
  EXPECT_EQ(passosHandshake(sim->lines()),
            (QStringList{"DSR=1", "DATA " + QString::fromStdString(kPecasZero), "DTR=1", "DSR=0", "DTR=0", "TAKEN 1",
                         "DSR=1", "DATA " + QString::fromStdString(kDesconhecida), "DTR=1", "DSR=0", "DTR=0",
                         "TAKEN 2", "DSR=1", "DSR=0"}));
  EXPECT_FALSE(janela.erroThread);
  EXPECT_TRUE(janela.falhas().isEmpty());
  // The log tells the handshake the way the operator reads it.
  const QStringList log = janela.log();
  EXPECT_TRUE(log.contains(QStringLiteral("DSR: ns=2;s=Line1.DSR = 1")));
  EXPECT_TRUE(log.contains(QStringLiteral("DTR: ns=2;s=Line1.DTR = 0")));
  EXPECT_TRUE(log.contains(QStringLiteral("\"GetValue myitemdata0\" : valor retornado 48")));
  EXPECT_TRUE(log.contains(QStringLiteral("Valor Retorno Balanca: ") + QString::fromStdString(kDesconhecida)));
}

TEST_F(AsuanTest, ErrosDaMontagemGravamSeuCodigoEMarcamAJanela) {
  QTemporaryDir vazia;
  auto sim = simulador({kPecasZero}, {"--delay", "100000"});
  const std::string urlSim = sim->url();
  struct Caso {
    const char* nome;
    std::string pasta;  // empty: the real library beside the test
    std::string estacao;
    std::string servidor;
    std::string tagLeitura;
    QStringList registros;
    bool aviso9995;
  };
  const std::vector<Caso> casos = {
      {"biblioteca ausente", vazia.path().toStdString(), "ESTACAO-PLC", urlSim, "ns=2;s=Line1.Data",
       {erros::ERROR_9994, erros::ERROR_9996}, false},
      {"estação sem parâmetros", "", "OUTRA", urlSim, "ns=2;s=Line1.Data", {erros::ERROR_9994, erros::ERROR_9996}, true},
      {"servidor inalcançável", "", "ESTACAO-PLC", "opc.tcp://127.0.0.1:" + std::to_string(pa::test::portaLivre()),
       "ns=2;s=Line1.Data", {erros::ERROR_9996}, true},
      {"tag que o servidor não tem", "", "ESTACAO-PLC", urlSim, "ns=2;s=Line1.Nada", {erros::ERROR_9996}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    banco->exec("delete from tovra_pcp.producao_automatica where id_producao_automatica > 0");
    servidor(c.servidor);
    banco->exec("update tovra_pcp.parametro_balanca set plc_tag_read_item1 = '" + c.tagLeitura + "'");
    peripherals::definirPastaBibliotecaOPC(QString::fromStdString(c.pasta));
    janela.ctx.nomeEstacao = QString::fromStdString(c.estacao);
    janela.avisos.clear();
    janela.paradas = 0;
    janela.erroThread = false;
    janela.reinicia = true;
    cria();
    // The set-up goes on after each error: the worker exists and can still be started.
    EXPECT_EQ(mensagens(), c.registros);
    EXPECT_EQ(registrosCom("id_linha_producao"), QStringList(c.registros.size(), QStringLiteral("20")));
    EXPECT_TRUE(janela.erroThread);
    EXPECT_FALSE(janela.reinicia);
    EXPECT_EQ(janela.avisos, c.aviso9995 ? QStringList{erros::ERROR_9995} : QStringList{});
    EXPECT_EQ(janela.paradas.load(), c.aviso9995 ? 1 : 0);
    worker.reset();
  }
}

TEST_F(AsuanTest, LinhaSemPlcUtilizavelParaComMotivoSemInundarORegistro) {
  // Server unreachable: the set-up logs it, the run starts all the same, then stops at its first
  // look at the PLC instead of logging a failure fifty times a second.
  servidor("opc.tcp://127.0.0.1:" + std::to_string(pa::test::portaLivre()));
  inicia();
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }, 10000));
  esperar([] { return false; }, 300);
  EXPECT_EQ(mensagens(), (QStringList{erros::ERROR_9996, erros::ERROR_9996}));
  EXPECT_TRUE(janela.erroThread);
  ASSERT_EQ(janela.falhas().size(), 1);
  EXPECT_TRUE(janela.falhas().first().startsWith(erros::ERROR_9996 + QStringLiteral(" - Servidor de tags não encontrado")))
      << janela.falhas().first().toStdString();
}

TEST_F(AsuanTest, EntradaQueABibliotecaNaoTemFalhaQuandoChamada) {
  peripherals::definirPastaBibliotecaOPC(QStringLiteral(OPC_SEM_LEITURA_DIR));
  servidor("opc.tcp://gravadora");
  inicia();
  EXPECT_TRUE(mensagens().isEmpty());  // nothing the set-up calls is missing
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }, 10000));
  EXPECT_EQ(mensagens(), QStringList{erros::ERROR_9996});
  ASSERT_EQ(janela.falhas().size(), 1);
  EXPECT_TRUE(janela.falhas().first().contains(QStringLiteral("_ReadOPCItem"))) << janela.falhas().first().toStdString();
}

TEST_F(AsuanTest, PararBaixaDsrAntesDeSoltarItensGrupoEConexao) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("chamadas.txt"));
  setenv("OPC_GRAVADORA_ARQUIVO", arquivo.toLocal8Bit().constData(), 1);
  peripherals::definirPastaBibliotecaOPC(QStringLiteral(OPC_GRAVADORA_DIR));
  servidor("opc.tcp://gravadora");
  const std::string longa = "ns=2;s=" + std::string(120, 'W');
  banco->exec("update tovra_pcp.parametro_balanca set plc_tag_write_item1 = '" + longa + "'");
  inicia();
  const auto chamadas = [&] {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
  };
  ASSERT_TRUE(esperar([&] { return chamadas().contains(QStringLiteral("write 1 -> 1")); }));
  para();
  const QStringList c = chamadas();
  ASSERT_EQ(c.size(), 2 + 34 + 2 + 34 + 2);
  EXPECT_EQ(c[0], QStringLiteral("connect opc.tcp://gravadora"));
  EXPECT_EQ(c[1], QStringLiteral("group"));
  // Names go to the library cut to 100 characters; DSR, DTR, then the characters in order.
  EXPECT_EQ(c[2], QStringLiteral("add %1 = 1").arg(QString::fromStdString(longa.substr(0, 100))));
  EXPECT_EQ(c[3], QStringLiteral("add ns=2;s=Line1.DTR = 2"));
  EXPECT_EQ(c[4], QStringLiteral("add ns=2;s=Line1.Data[0] = 3"));
  EXPECT_EQ(c[35], QStringLiteral("add ns=2;s=Line1.Data[31] = 34"));
  EXPECT_EQ(c[36], QStringLiteral("write 1 -> 1"));
  EXPECT_EQ(c[37], QStringLiteral("write 0 -> 1"));
  for (int i = 38; i < 72; ++i) EXPECT_TRUE(c[i].startsWith(QStringLiteral("remove "))) << c[i].toStdString();
  EXPECT_EQ(c[72], QStringLiteral("removegroup"));
  EXPECT_EQ(c[73], QStringLiteral("disconnect"));
  EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(AsuanTest, SimuladorQueMorreEncerraOProcessoEVoltarFunciona) {
  auto sim = simulador({kPecasZero}, {"--delay", "100000"});
  inicia();
  // The handshake writes run on this thread: its event loop turns while it waits.
  ASSERT_TRUE(esperar([&] { return passosHandshake(sim->lines()).contains(QStringLiteral("DSR=1")); }, 10000));
  sim->kill();
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }, 10000)) << "the run must end, not hang";
  EXPECT_EQ(mensagens(), QStringList{erros::ERROR_9996});
  EXPECT_TRUE(janela.erroThread);
  ASSERT_EQ(janela.falhas().size(), 1);
  EXPECT_TRUE(janela.falhas().first().startsWith(erros::ERROR_9996));
  worker.reset();

  // The PLC is back: a new run sets everything up anew and takes its box.
  auto outro = simulador({kPecasZero}, {"--delay", "20"});
  janela.fim = false;
  janela.erroThread = false;
  inicia();
  ASSERT_TRUE(esperar([&] { return mensagens().size() == 2; }, 15000)) << mensagens().join('|').toStdString();
  EXPECT_EQ(mensagens().last(), erros::ERROR_0010);
  EXPECT_FALSE(janela.erroThread);
}

TEST_F(AsuanTest, DadosRuinsDoPlcGravamUmaLinhaSoEALinhaSegue) {
  peripherals::definirPastaBibliotecaOPC(QStringLiteral(OPC_GRAVADORA_DIR));
  servidor("opc.tcp://gravadora");
  struct Caso {
    const char* nome;
    const char* dtr;
    const char* dados;
    QString erro;
    QString parcial;
  };
  // The stand-in keeps its flag up over the same data, as a PLC in trouble would: one row each.
  const std::vector<Caso> casos = {
      {"DTR de qualidade ruim", "B", "", erros::ERROR_9996, QStringLiteral("-")},
      {"tag vazia antes de tag com valor", "1", "48,48,,49", erros::ERROR_9997, QStringLiteral("00")},
      {"tag que não é número", "1", "48,abc", erros::ERROR_9997, QStringLiteral("0")},
      {"caractere de qualidade ruim", "1", "B", erros::ERROR_9997, QStringLiteral("-")},
      {"código de caractere fora da página", "1", "48,300", erros::ERROR_9997, QStringLiteral("0")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    banco->exec("delete from tovra_pcp.producao_automatica where id_producao_automatica > 0");
    setenv("OPC_GRAVADORA_DTR", c.dtr, 1);
    setenv("OPC_GRAVADORA_DADOS", c.dados, 1);
    janela.fim = false;
    inicia();
    ASSERT_TRUE(esperar([&] { return !mensagens().isEmpty(); }));
    esperar([] { return false; }, 1500);  // more than one pause and many looks at the flag
    EXPECT_EQ(mensagens(), QStringList{c.erro});
    EXPECT_EQ(registrosCom("coalesce(nullif(string_plc, ''), '-')"), QStringList{c.parcial});
    EXPECT_FALSE(janela.fim.load());  // the link is up: the line goes on
    worker->Terminate();
    ASSERT_TRUE(esperar([&] { return janela.fim.load(); }));
    worker.reset();
  }
  unsetenv("OPC_GRAVADORA_DTR");
  unsetenv("OPC_GRAVADORA_DADOS");
}

TEST_F(AsuanTest, SimuladorCongeladoEncerraOProcessoEmSegundos) {
  auto sim = simulador({kPecasZero}, {"--delay", "100000"});
  inicia();
  ASSERT_TRUE(esperar([&] { return passosHandshake(sim->lines()).contains(QStringLiteral("DSR=1")); }, 10000));
  sim->signal(SIGSTOP);  // the server neither answers nor closes: only time tells
  const bool terminou = esperar([&] { return janela.fim.load(); }, 30000);
  sim->signal(SIGCONT);
  ASSERT_TRUE(terminou) << "the run must end, not hang";
  EXPECT_EQ(mensagens(), QStringList{erros::ERROR_9996});
}

TEST_F(AsuanTest, LeituraRepetidaNaoEhCaixaNovaMasNaoParaALinha) {
  auto sim = simulador({kPecasZero, kPecasZero, kDesconhecida}, {"--delay", "20"});
  inicia();
  ASSERT_TRUE(esperar([&] { return mensagens().size() == 2; }, 15000)) << mensagens().join('|').toStdString();
  EXPECT_EQ(mensagens(), (QStringList{erros::ERROR_0010, erros::ERROR_0004}));
  EXPECT_TRUE(janela.log().contains(QStringLiteral("Leitura repetida descartada: ") + QString::fromStdString(kPecasZero)));
  ASSERT_TRUE(esperar([&] { return passosHandshake(sim->lines()).contains(QStringLiteral("TAKEN 3")); }, 5000));
}

TEST_F(AsuanTest, PararComAConfirmacaoDaCaixaAindaNaFilaConfirmaAntesDeSoltar) {
  auto sim = simulador({kPecasZero}, {"--delay", "500"});
  inicia();
  ASSERT_TRUE(esperar([&] { return passosHandshake(sim->lines()).contains(QStringLiteral("DSR=1")); }, 10000));
  // From here this thread's event loop stands still while the PLC fills its box: the box is taken
  // and logged, its acknowledgement waits in the queue when the operator stops the line.
  // The box's row is written before its end is posted.
  ASSERT_TRUE(janela.esperarPostagem([&] { return janela.atualizacoes.load() > 0; }, 15s));
  ASSERT_EQ(mensagens(), QStringList{erros::ERROR_0010});
  para();
  ASSERT_TRUE(esperar([&] { return passosHandshake(sim->lines()).contains(QStringLiteral("TAKEN 1")); }, 5000))
      << "the PLC must not be left offering a box the line has taken";
  EXPECT_EQ(passosHandshake(sim->lines()).last(), QStringLiteral("DSR=0"));
  // However late the user-interface thread ran the handshake, the status shows the line ready.
  EXPECT_EQ(janela.status().last(), QStringLiteral("ERP Disponível - Aguardando Retorno..."));
}

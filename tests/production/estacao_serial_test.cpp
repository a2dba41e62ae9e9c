// A serial station's worker against a real database, with the reader and the scale on real
// pseudo-terminals and a network scale on loopback.
#include "db/connection.h"
#include "db/query.h"
#include "janela_teste.h"
#include "peripherals/receive_slots.h"
#include "production/erros_producao.h"
#include "production/tthread_leitura.h"
#include "pty.h"
#include "test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace pa;
using namespace pa::production;
using pa::production::test::JanelaTeste;
using pa::production::test::esperar;

namespace {

// Sends its current string every 20 ms while it has one, like an indicator in continuous output.
class BalancaSerial {
 public:
  // The thread starts in the constructor body, after the members are initialised, so the loop can
  // use the mutex, the string and the flag from its first pass. The terminal is held by reference
  // and has to outlive this object.
  explicit BalancaSerial(pa::test::Pty& pty) : pty_(pty) {
    thread_ = std::thread([this] {
      while (!parar_) {
        QByteArray s;
        {
          // Only the copy is made under the lock; the write to the terminal and the pause run
          // without it, so envia() is not held up by them.
          std::lock_guard lock(mutex_);
          s = string_;
        }
        if (!s.isEmpty()) pty_.escrever(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~BalancaSerial() {
    // The flag has to be set before the join, since the loop ends only when it sees it; destroying
    // a thread that is still joinable would terminate the process.
    parar_ = true;
    thread_.join();
  }
  void envia(const QByteArray& s) {
    // The new string replaces the old one from the next pass on; an empty one makes the scale
    // silent while the thread keeps running.
    std::lock_guard lock(mutex_);
    string_ = s;
  }

 private:
  pa::test::Pty& pty_;
  std::mutex mutex_;
  QByteArray string_;
  std::atomic<bool> parar_{false};
  std::thread thread_;
};

// The two columns of a producao_automatica row that the tests compare: the error text and the
// reading stored for the box.
struct Registro {
  QString mensagem;
  QString stringPlc;
};

// Sets up one station on a fresh database. A test calls parametriza() to store the reader and
// scale settings, then inicia() to create and start the worker, and then le() for each barcode;
// the results are read from the window's log and from registros(). The settings must be stored
// before inicia(), because creation already fails without a scale.
class EstacaoSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    janela.ctx.link.quietMs = 200;
    janela.ctx.nomeEstacao = QStringLiteral("ESTACAO-T");
    banco = std::make_unique<pa::test::TestDatabase>();
    banco->exec(QStringLiteral(
        "insert into tovra_fis.empresa(codigo_empresa, razao_social) values (1, 'FRIGORIFICO TESTE');"
        "insert into tovra.empresa_usuario(codigo_empresa) values (1);"
        "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
        "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro, timeout_pesagem) values"
        " (13, 1, 'ESTACAO SERIAL', 1, 1, null, 0, 300), (14, 1, 'PARADA', 0, 1, null, 0, 300);"
        "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values ('erp_operador', 13);"
        "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_alfa, id_linha_producao, amostra) values"
        " (1000000001, 'AB00001', 13, 'N'), (1000000002, 'AB00002', 13, 'N'), (1000000003, 'AB00003', 14, 'N');"
        "insert into tovra_pcp.balanca(id_balanca, descricao_balanca, nome_modelo_balanca, rotina) values"
        " (1, 'Plataforma', 'GENERICA', 'G');")
                    .toStdString());
    conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
    conexao.open();
    db::Query q(conexao, QStringLiteral("select id_linha_producao, codigo_empresa, descricao, fornecedor_esteira_automat,"
                                        " imprime_etiqueta_erro from tovra_pcp.linha_producao where id_linha_producao = 13"));
    q.open();
    janela.ctx.linha = db::Registro::daLinhaAtual(q);
  }

  // Destroys the worker while the window, the connection and the terminals it was set up with
  // still exist.
  void TearDown() override { worker.reset(); }

  // The station: reader on its pty ending packets with CR; the scale strings are STX, the marker
  // ("E" stable), six digits with three implied decimals, ETX.
  void parametriza(const QString& comunicacao, const QString& portaBalanca, const QString& ip = {}, int ipPorta = 0,
                   int semPortaSerial = 0) {
    // The marker is at position 1 and the weight takes six characters from position 2, with three
    // decimals: "E012345" is stable at 12.345 kg, "O012300" is not stable. The item inserted below
    // refers to this row by its id, so this one goes in first.
    db::Query q(conexao, QStringLiteral(
        "insert into tovra_pcp.parametro_balanca(id_parametro_balanca, estacao, codigo_empresa, bits_dados, bits_parada,"
        " bits_segundos, caracter_estab, inicio_string, fim_string, numero_decimais, paridade, posicoes_estab,"
        " posicoes_peso, tamanho_string, utiliza_estabilizacao_balanca, quantidade_verificacao_peso, porta_leitor,"
        " string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor,"
        " paridade_leitor, terminal_sem_porta_serial) values (1, 'ESTACAO-T', 1, 8, 1, 9600, 'E', 2, 3, 3, 'NENHUM', 1,"
        " 2, 6, 1, 0, :leitor, '', chr(13), 9600, 8, 1, 'NENHUM', :sem)"));
    q.setParam(QStringLiteral("leitor"), leitor.caminho());
    q.setParam(QStringLiteral("sem"), semPortaSerial);
    q.execute();
    db::Query i(conexao, QStringLiteral(
        "insert into tovra_pcp.parametro_balanca_item(id_parametro_balanca_item, id_parametro_balanca, id_balanca,"
        " padrao, comunicacao, porta, ip, ip_porta, detectar_porta_serial, tamanho_buffer) values"
        " (5, 1, 1, 1, :com, :porta, :ip, :ipporta, 0, 0)"));
    i.setParam(QStringLiteral("com"), comunicacao);
    // An empty port or address, or a port number of 0, is stored as null, so a serial scale has no
    // network fields and a network scale no serial port.
    i.setParam(QStringLiteral("porta"), portaBalanca.isEmpty() ? QVariant() : QVariant(portaBalanca));
    i.setParam(QStringLiteral("ip"), ip.isEmpty() ? QVariant() : QVariant(ip));
    i.setParam(QStringLiteral("ipporta"), ipPorta ? QVariant(ipPorta) : QVariant());
    i.execute();
  }

  void inicia() {
    worker = TThreadLeitura::Create(janela, conexao);
    // A failed ASSERT leaves only this helper, not the test that called it; the window's notices
    // are printed because they tell why no worker came back.
    ASSERT_TRUE(worker) << janela.avisos.join(QStringLiteral(" | ")).toStdString();
    worker->LimpaVariaveis();
    worker->Start();
  }

  // Scans one barcode once the worker waits for it, and waits until that box is done (the worker
  // is back waiting for the next one).
  void le(const QString& codigo) {
    // The worker logs "Inicio GetValue" each time it starts waiting for a barcode. For the first
    // box n is 1: one entry means it is ready to scan, a second one that the box is done. A test
    // that writes to the reader itself must bring caixas up to date before it calls this again.
    const int n = ++caixas;
    ASSERT_TRUE(esperar([&] { return vezesGetValue() >= n; }));
    ASSERT_TRUE(leitor.escrever(codigo.toLatin1() + "\r"));
    ASSERT_TRUE(esperar([&] { return vezesGetValue() > n; })) << codigo.toStdString();
  }
  int vezesGetValue() const { return static_cast<int>(janela.log().count(QStringLiteral("Inicio GetValue"))); }

  QList<Registro> registros() {
    // Ordered by id, so the list follows the order in which the rows were created.
    db::Query q(conexao, QStringLiteral("select mensagem_erro, string_plc from tovra_pcp.producao_automatica"
                                        " order by id_producao_automatica"));
    q.open();
    QList<Registro> l;
    for (; !q.eof(); q.next())
      l.append({q.field(QStringLiteral("mensagem_erro")).asString(), q.field(QStringLiteral("string_plc")).asString()});
    return l;
  }

  bool leituraValida(const QString& leitura) {
    return janela.log().contains(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + leitura);
  }

  // Order matters here: members are destroyed in reverse, so the connection goes away before the
  // database object does.
  std::unique_ptr<pa::test::TestDatabase> banco;
  db::Connection conexao;
  JanelaTeste janela;
  pa::test::Pty leitor;
  pa::test::Pty balanca;
  std::unique_ptr<TThreadLeitura> worker;
  int caixas = 0;
};

// Builds a full barcode of 25 characters: 9 digits, the 10 of the label and the 6 of "R1002%".
QString codigo(const char* preEtiqueta) {
  return QStringLiteral("000001234") + QString::fromLatin1(preEtiqueta) + QStringLiteral("R1002%");
}

}  // namespace

TEST_F(EstacaoSerialTest, SemBalancaOuSemPortaSerialNaoCriaOWorker) {
  EXPECT_FALSE(TThreadLeitura::Create(janela, conexao));
  ASSERT_EQ(janela.avisos.size(), 1);
  EXPECT_EQ(janela.avisos[0], QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
  // The last argument marks the terminal as having no serial port. The scale now exists, so
  // creation gets past the first check and stops at this one; the notices add up, hence index 1.
  parametriza(QStringLiteral("S"), balanca.caminho(), {}, 0, 1);
  EXPECT_FALSE(TThreadLeitura::Create(janela, conexao));
  ASSERT_EQ(janela.avisos.size(), 2);
  EXPECT_EQ(janela.avisos[1], QStringLiteral("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique."));
}

TEST_F(EstacaoSerialTest, CodigoBalancaEVerificacoes) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  EXPECT_TRUE(janela.avisos.isEmpty()) << janela.avisos.join(QStringLiteral(" | ")).toStdString();
  BalancaSerial indicador(balanca);
  // Both strings go out in one write, so the unstable 12.300 has to be passed over for the stable
  // 12.345, which becomes "12345g" in the reading. The literals are split because E is a hex digit
  // and would be taken into the \x02 escape.
  indicador.envia("\x02O012300\x03\x02" "E012345\x03");  // moving, then stable at 12.345 kg

  le(codigo("1000000001"));
  EXPECT_TRUE(leituraValida(codigo("1000000001") + QStringLiteral("12345g"))) << janela.log().join('\n').toStdString();

  // One character less than the full 25: the closing "%" is missing.
  const QString curto = codigo("1000000001").left(24);
  le(curto);
  le(codigo("0000000000"));
  le(codigo("1000000099"));
  le(codigo("1000000003"));  // its line is not active
  // A scale that sends only what is not a weight: no weight, never the last box's.
  indicador.envia("\x02" "E-00010\x03");
  // The marker says stable, but the weight field holds "-00010", which is no weight.
  le(codigo("1000000002"));
  indicador.envia({});
  le(codigo("1000000002"));

  QList<Registro> l = registros();
  // One row for each of the seven le() calls, the refused ones included.
  ASSERT_EQ(l.size(), 7);
  // The weighed box went on to the box rules with its reading (this fixture has no order for it).
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001") + QStringLiteral("12345g"));
  // With the weighed box taken off, indexes 0 to 5 are the six refused boxes in the order they
  // were scanned.
  l.removeFirst();
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0019 + QStringLiteral(": ") + curto);
  // The short code is kept only in the message; the reading column gets 29 zeros and a "g" in its
  // place.
  EXPECT_EQ(l[0].stringPlc, QString(29, QLatin1Char('0')) + QLatin1Char('g'));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0001);
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0004);
  EXPECT_EQ(l[3].mensagem, erros::ERROR_0014);
  EXPECT_EQ(l[4].mensagem, erros::ERROR_0002);
  // With no weight the stored reading is the bare barcode, without a figure from the box weighed
  // before.
  EXPECT_EQ(l[4].stringPlc, codigo("1000000002"));
  EXPECT_EQ(l[5].mensagem, erros::ERROR_0002);
  EXPECT_FALSE(janela.erroThread);
}

TEST_F(EstacaoSerialTest, UltimoPesoDoTempoDePesagemEDoisCodigosDeUmaVez) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  BalancaSerial indicador(balanca);
  indicador.envia("\x02" "E012345\x03");
  // Changes the weight while boxes are being handled. Only the second box is checked, as it is
  // weighed after the change; what the first one gets depends on timing.
  std::thread troca([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    indicador.envia("\x02" "E012350\x03");
  });
  // Two barcodes in one chunk are two boxes.
  ASSERT_TRUE(leitor.escrever(codigo("1000000001").toLatin1() + "\r" + codigo("1000000002").toLatin1() + "\r"));
  // The waiting status is expected three times: before the first box, between the two and after
  // the second. le() does not fit here, since it writes one barcode at a time.
  ASSERT_TRUE(esperar([&] { return janela.contaStatus(QStringLiteral("ERP Disponível - Aguardando...")) >= 3; }));
  troca.join();
  EXPECT_TRUE(leituraValida(codigo("1000000002") + QStringLiteral("12350g"))) << janela.log().join('\n').toStdString();
  ASSERT_TRUE(esperar([&] { return registros().size() == 2; }));
  EXPECT_EQ(registros()[1].stringPlc, codigo("1000000002") + QStringLiteral("12350g"));
}

TEST_F(EstacaoSerialTest, BalancaDeRedeCalaEOPesoAntigoNaoVolta) {
  QTcpServer servidor;
  ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
  // Ports above 32767 are kept whole.
  parametriza(QStringLiteral("I"), {}, QStringLiteral("127.0.0.1"), servidor.serverPort());
  db::Query q(conexao, QStringLiteral("update tovra_pcp.parametro_balanca set posicoes_peso = 2, tamanho_string = 6,"
                                      " posicoes_estab = 1, utiliza_estabilizacao_balanca = 1"));
  q.execute();
  // Seven characters are the marker and the six digits, as in "E007500".
  db::Query t(conexao, QStringLiteral("update tovra_pcp.parametro_balanca_item set tamanho_buffer = 7"));
  t.execute();
  inicia();
  ASSERT_TRUE(esperar([&] { return servidor.hasPendingConnections(); }));
  QTcpSocket* balancaRede = servidor.nextPendingConnection();
  ASSERT_TRUE(esperar([&] { return vezesGetValue() >= 1; }));
  // The barcode is written by hand because le() would block until the box is done, and the scale
  // has to send during the weighing. Setting the count to 1 makes the later le() wait for the
  // second box.
  caixas = 1;
  ASSERT_TRUE(leitor.escrever(codigo("1000000001").toLatin1() + "\r"));
  ASSERT_TRUE(esperar([&] { return janela.status().contains(QStringLiteral("Lendo Peso...")); }));
  // The pieces join to "E007500", 7.500 kg, and so "7500g" in the reading. The last digit comes
  // with the STX of a next frame that never follows.
  balancaRede->write("ru\x02" "E00750");  // noise, then a frame in two pieces
  balancaRede->flush();
  // The condition never holds, so this just lets 30 ms pass and keeps the two pieces apart.
  esperar([] { return false; }, 30);
  balancaRede->write("0\x02");
  balancaRede->flush();
  ASSERT_TRUE(esperar([&] { return vezesGetValue() > 1; }));
  EXPECT_TRUE(leituraValida(codigo("1000000001") + QStringLiteral("7500g"))) << janela.log().join('\n').toStdString();
  // The scale goes quiet: the next box gets no weight at all.
  le(codigo("1000000002"));
  const QList<Registro> l = registros();
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001") + QStringLiteral("7500g"));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[1].stringPlc, codigo("1000000002"));
}

TEST_F(EstacaoSerialTest, LeitorDesligadoTerminaComMensagemEParadaNaoTrava) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  // The worker must already be waiting for a barcode, so that the loss hits a reader in use and
  // not the start-up.
  ASSERT_TRUE(esperar([&] { return janela.log().contains(QStringLiteral("Inicio GetValue")); }));
  leitor.fechar();
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }));
  ASSERT_FALSE(janela.falhas().isEmpty());
  EXPECT_TRUE(janela.falhas()[0].contains(QStringLiteral("Leitor de código de barras perdido"))) << janela.falhas()[0].toStdString();
}

TEST_F(EstacaoSerialTest, ParadaDuranteAPesagemTerminaNaHora) {
  // The scale sends nothing in this test, so with such a long limit the weighing would not end by
  // itself within the 3000 ms allowed below; only the stop can end it.
  db::Query q(conexao, QStringLiteral("update tovra_pcp.linha_producao set timeout_pesagem = 60000"));
  q.execute();
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  ASSERT_TRUE(leitor.escrever(codigo("1000000001").toLatin1() + "\r"));
  ASSERT_TRUE(esperar([&] { return janela.status().contains(QStringLiteral("Lendo Peso...")); }));
  worker->DesconectarThread();
  worker->Terminate();
  EXPECT_TRUE(esperar([&] { return janela.fim.load(); }, 3000));
}

TEST_F(EstacaoSerialTest, DeteccaoSoAceitaStringsDestaBalanca) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  // parametriza() stores the item with detection off, so it is switched on before the worker is
  // created. The search runs inside Create(), and neither block starts the worker.
  db::Query q(conexao, QStringLiteral("update tovra_pcp.parametro_balanca_item set detectar_porta_serial = 1"));
  q.execute();
  {
    // The configured port answers with this scale's strings: it stays, nothing is stored.
    BalancaSerial indicador(balanca);
    indicador.envia("\x02" "E012345\x03");
    worker = TThreadLeitura::Create(janela, conexao);
    ASSERT_TRUE(worker);
    EXPECT_TRUE(janela.avisos.isEmpty()) << janela.avisos.join(QStringLiteral(" | ")).toStdString();
    // Lets go of this worker before the second block creates another one on the same port.
    worker.reset();
  }
  {
    // A device that sends barcodes is not the scale: no COM port answers either, so the operator
    // is told and the item's port is left as it was.
    BalancaSerial outro(balanca);
    outro.envia(codigo("1000000001").toLatin1() + "\r");
    worker = TThreadLeitura::Create(janela, conexao);
    // A scale that is not found gives a notice but still a worker, unlike a station with no scale
    // or no serial port.
    ASSERT_TRUE(worker);
    ASSERT_EQ(janela.avisos.size(), 1);
    EXPECT_EQ(janela.avisos[0], QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                                               "conectada na Estação de Trabalho!!"));
  }
  // Read after both blocks, so it covers the port that was found as well as the failed search.
  db::Query p(conexao, QStringLiteral("select porta from tovra_pcp.parametro_balanca_item"));
  p.open();
  EXPECT_EQ(p.field(QStringLiteral("porta")).asString(), balanca.caminho());
}

// A serial station's worker against a real database, with the reader and the scale on real
// pseudo-terminals and a network scale on loopback.
#include "db/connection.h"
#include "db/query.h"
#include "io/serial_settings.h"
#include "janela_teste.h"
#include "peripherals/receive_slots.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "pty.h"
#include "test_database.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace pa;
using namespace pa::production;
using pa::production::test::JanelaTeste;
using pa::production::test::esperar;

namespace {

// Sends its current string every 20 ms while it has one, like an indicator in continuous output.
// The pace is the device's, not the test's: no test relies on a string being sent by any time.
class BalancaSerial {
 public:
  explicit BalancaSerial(pa::test::Pty& pty) : pty_(pty) {
    thread_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      while (!parar_) {
        const QByteArray s = string_;
        lock.unlock();
        if (!s.isEmpty()) pty_.escrever(s);
        lock.lock();
        mudou_.wait_for(lock, std::chrono::milliseconds(20), [this] { return parar_; });
      }
    });
  }
  ~BalancaSerial() {
    {
      std::lock_guard lock(mutex_);
      parar_ = true;
    }
    mudou_.notify_all();
    thread_.join();
  }
  void envia(const QByteArray& s) {
    std::lock_guard lock(mutex_);
    string_ = s;
  }

 private:
  pa::test::Pty& pty_;
  std::mutex mutex_;
  std::condition_variable mudou_;
  QByteArray string_;
  bool parar_ = false;
  std::thread thread_;
};

QString codigo(const char* preEtiqueta) {
  return QStringLiteral("000001234") + QString::fromLatin1(preEtiqueta) + QStringLiteral("R1002%");
}

struct Registro {
  QString mensagem;
  QString stringPlc;
};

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
        " (13, 1, 'ESTACAO SERIAL', 1, 1, null, 0, 2000), (14, 1, 'PARADA', 0, 1, null, 0, 2000);"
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

  void TearDown() override { worker.reset(); }

  // The station: reader on its pty ending packets with CR; the scale strings are STX, the marker
  // ("E" stable), six digits with three implied decimals, ETX.
  void parametriza(const QString& comunicacao, const QString& portaBalanca, const QString& ip = {}, int ipPorta = 0,
                   int semPortaSerial = 0) {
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
    i.setParam(QStringLiteral("porta"), portaBalanca.isEmpty() ? QVariant() : QVariant(portaBalanca));
    i.setParam(QStringLiteral("ip"), ip.isEmpty() ? QVariant() : QVariant(ip));
    i.setParam(QStringLiteral("ipporta"), ipPorta ? QVariant(ipPorta) : QVariant());
    i.execute();
  }

  void inicia() {
    worker = janela.criarWorker(conexao);
    ASSERT_TRUE(worker) << janela.avisos.join(QStringLiteral(" | ")).toStdString();
    worker->Start();
  }

  // Scans one barcode once the worker waits for it, and waits until that box is done (the worker
  // is back waiting for the next one).
  void le(const QString& codigo) {
    const int n = ++caixas;
    ASSERT_TRUE(esperar([&] { return vezesGetValue() >= n; }));
    ASSERT_TRUE(leitor.escrever(codigo.toLatin1() + "\r"));
    ASSERT_TRUE(esperar([&] { return vezesGetValue() > n; })) << codigo.toStdString();
  }
  // The station on a network scale at `porta` sending 7-character strings: a stability mark, then
  // the weight.
  void iniciaComBalancaDeRede(quint16 porta) {
    parametriza(QStringLiteral("I"), {}, QStringLiteral("127.0.0.1"), porta);
    db::Query q(conexao, QStringLiteral("update tovra_pcp.parametro_balanca set posicoes_peso = 2, tamanho_string = 6,"
                                        " posicoes_estab = 1, utiliza_estabilizacao_balanca = 1"));
    q.execute();
    db::Query t(conexao, QStringLiteral("update tovra_pcp.parametro_balanca_item set tamanho_buffer = 7"));
    t.execute();
    inicia();
  }
  // The first box, 1000000001, scanned while the network scale sends `bytes`; returns once its
  // weighing is over.
  void pesaAPrimeiraCaixaPelaRede(QTcpSocket& balancaRede, const QByteArray& bytes) {
    caixas = 1;
    ASSERT_TRUE(leitor.escrever(codigo("1000000001").toLatin1() + "\r"));
    ASSERT_TRUE(esperar([&] { return janela.status().contains(QStringLiteral("Lendo Peso...")); }));
    balancaRede.write(bytes);
    balancaRede.flush();
    ASSERT_TRUE(esperar([&] { return vezesGetValue() > 1; }));
  }
  int vezesGetValue() const { return static_cast<int>(janela.log().count(QStringLiteral("Inicio GetValue"))); }
  int linhasDoLog(const QString& inicio) const {
    int n = 0;
    for (const QString& l : janela.log()) n += l.startsWith(inicio) ? 1 : 0;
    return n;
  }
  // Every string the scale sent before this one has reached the port: the next weighing sees only it.
  bool balancaMostra(const QString& texto) {
    return esperar([&] { return janela.recepcao.value(peripherals::Slot::ComPortBalanca) == texto; });
  }
  // The station weighs for `tempoPesagemMs`; box 1000000001 is scanned with 12.345 kg on the scale.
  // Returns once its weighing has read that weight.
  void pesandoAPrimeiraCaixa(int tempoPesagemMs, BalancaSerial& indicador) {
    executa(QStringLiteral("update tovra_pcp.linha_producao set timeout_pesagem = %1").arg(tempoPesagemMs));
    parametriza(QStringLiteral("S"), balanca.caminho());
    inicia();
    ASSERT_TRUE(worker);
    indicador.envia("\x02" "E012345\x03");
    ASSERT_TRUE(leitor.escrever(codigo("1000000001").toLatin1() + "\r"));
    ASSERT_TRUE(esperar([&] { return linhasDoLog(QStringLiteral("Peso lido: ")) >= 1; }));
  }
  void executa(const QString& sql) {
    db::Query q(conexao, sql);
    q.execute();
  }

  QList<Registro> registros() {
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

  std::unique_ptr<pa::test::TestDatabase> banco;
  db::Connection conexao;
  JanelaTeste janela;
  pa::test::Pty leitor;
  pa::test::Pty balanca;
  std::unique_ptr<TThreadLeitura> worker;
  int caixas = 0;
};

}  // namespace

TEST_F(EstacaoSerialTest, SemBalancaOuSemPortaSerialNaoCriaOWorker) {
  EXPECT_FALSE(janela.criarWorker(conexao));
  ASSERT_EQ(janela.avisos.size(), 1);
  EXPECT_EQ(janela.avisos[0], QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
  parametriza(QStringLiteral("S"), balanca.caminho(), {}, 0, 1);
  EXPECT_FALSE(janela.criarWorker(conexao));
  ASSERT_EQ(janela.avisos.size(), 2);
  EXPECT_EQ(janela.avisos[1], QStringLiteral("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique."));
}

TEST_F(EstacaoSerialTest, CodigoBalancaEVerificacoes) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  EXPECT_TRUE(janela.avisos.isEmpty()) << janela.avisos.join(QStringLiteral(" | ")).toStdString();
  BalancaSerial indicador(balanca);
  indicador.envia("\x02O012300\x03\x02" "E012345\x03");  // moving, then stable at 12.345 kg

  le(codigo("1000000001"));
  EXPECT_TRUE(leituraValida(codigo("1000000001") + QStringLiteral("12345g"))) << janela.log().join('\n').toStdString();

  const QString curto = codigo("1000000001").left(24);
  le(curto);
  le(codigo("0000000000"));
  le(codigo("1000000099"));
  le(codigo("1000000003"));  // its line is not active
  // A scale that sends only what is not a weight: no weight, never the last box's (once the strings
  // already on their way are in: a weighing cannot tell how long ago a string was sent).
  indicador.envia("\x02" "E-00010\x03");
  ASSERT_TRUE(balancaMostra(QStringLiteral("E-00010")));
  le(codigo("1000000002"));
  indicador.envia({});
  le(codigo("1000000002"));

  QList<Registro> l = registros();
  ASSERT_EQ(l.size(), 7);
  // The weighed box went on to the box rules with its reading (this fixture has no order for it).
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001") + QStringLiteral("12345g"));
  l.removeFirst();
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0019 + QStringLiteral(": ") + curto);
  EXPECT_EQ(l[0].stringPlc, QString(29, QLatin1Char('0')) + QLatin1Char('g'));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0001);
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0004);
  EXPECT_EQ(l[3].mensagem, erros::ERROR_0014);
  EXPECT_EQ(l[4].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[4].stringPlc, codigo("1000000002"));
  EXPECT_EQ(l[5].mensagem, erros::ERROR_0002);
  EXPECT_FALSE(janela.erroThread);
}

// Barcodes scanned right behind a box, in the same chunk, are queued behind it: the scale holds the
// first box, so each is refused at once with its reason, never weighed later with the first box's
// weight. The weighed box gets the last weight of its weighing time.
TEST_F(EstacaoSerialTest, CodigosNaFilaDeUmaCaixaSaoRecusadosNaHoraEOPesoEOUltimoDoTempo) {
  executa(QStringLiteral("update tovra_pcp.linha_producao set timeout_pesagem = 1500"));
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  BalancaSerial indicador(balanca);
  indicador.envia("\x02" "E012345\x03");
  ASSERT_TRUE(leitor.escrever(codigo("1000000001").toLatin1() + "\r" + codigo("1000000002").toLatin1() + "\r" +
                              codigo("1000000099").toLatin1() + "\r"));
  // The first box's weighing has read 12.345 kg: the scale then settles on 12.350 kg.
  ASSERT_TRUE(esperar([&] { return linhasDoLog(QStringLiteral("Peso lido: ")) >= 1; }));
  indicador.envia("\x02" "E012350\x03");
  ASSERT_TRUE(esperar([&] { return registros().size() == 3; }));
  const QList<Registro> l = registros();
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001") + QStringLiteral("12350g"));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[1].stringPlc, codigo("1000000002"));
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0004);  // an unknown pre-label is refused for that first
  EXPECT_EQ(linhasDoLog(QStringLiteral("Peso lido: ")), 2);  // only the first box was weighed
  EXPECT_EQ(linhasDoLog(QStringLiteral("Código lido com outra caixa na balança")), 1);
}

// A reader repeating one barcode every 5 ms for a second: that box is on the scale, weighed once,
// one row. A box scanned while it is still on the scale gets no weight (the scale never came back
// to zero); once it is lifted, the next box is weighed at once with its own weight.
TEST_F(EstacaoSerialTest, CodigoRepetidoEhAMesmaCaixaEAProximaEsperaABalancaVoltarAoZero) {
  executa(QStringLiteral("update tovra_pcp.linha_producao set timeout_pesagem = 500"));
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  BalancaSerial indicador(balanca);
  indicador.envia("\x02" "E012345\x03");
  ASSERT_TRUE(esperar([&] { return vezesGetValue() >= 1; }));
  const QByteArray a = codigo("1000000001").toLatin1() + "\r";
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(leitor.escrever(a));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the reader's pace
  }
  ASSERT_TRUE(esperar([&] { return linhasDoLog(QStringLiteral("Código lido de novo com a caixa na balança")) == 199; }, 30000));
  ASSERT_TRUE(esperar([&] { return registros().size() == 1; }));
  EXPECT_EQ(registros()[0].stringPlc, codigo("1000000001") + QStringLiteral("12345g"));

  // Another box scanned with the first still on the scale: no weight, and the log says why.
  caixas = 1;
  le(codigo("1000000002"));
  EXPECT_EQ(linhasDoLog(QStringLiteral("A balança não voltou ao zero desde a caixa anterior")), 1);
  // The first box lifted, the second put on: weighed with its own weight.
  indicador.envia("\x02" "E000000\x03");
  ASSERT_TRUE(balancaMostra(QStringLiteral("E000000")));
  indicador.envia("\x02" "E007500\x03");
  ASSERT_TRUE(balancaMostra(QStringLiteral("E007500")));
  le(codigo("1000000002"));
  const QList<Registro> l = registros();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[1].stringPlc, codigo("1000000002"));
  EXPECT_EQ(l[2].stringPlc, codigo("1000000002") + QStringLiteral("7500g"));
}

// A barcode scanned while another box is on the scale (weighed, then registered) belongs to a box
// that is not on the scale yet: it gets its row without weight, never the earlier box's weight.
// Once that box is done, the same barcode scanned again is weighed.
TEST_F(EstacaoSerialTest, CodigoLidoComOutraCaixaNaBalancaNaoEPesado) {
  BalancaSerial indicador(balanca);
  pesandoAPrimeiraCaixa(2000, indicador);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(leitor.escrever(codigo("1000000002").toLatin1() + "\r"));
  ASSERT_TRUE(esperar([&] { return registros().size() == 2; }));
  // The first box lifted, the second put on the scale.
  indicador.envia("\x02" "E000000\x03");
  ASSERT_TRUE(balancaMostra(QStringLiteral("E000000")));
  indicador.envia("\x02" "E012345\x03");
  ASSERT_TRUE(balancaMostra(QStringLiteral("E012345")));
  caixas = 2;
  le(codigo("1000000002"));
  const QList<Registro> l = registros();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001") + QStringLiteral("12345g"));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[1].stringPlc, codigo("1000000002"));
  EXPECT_EQ(l[2].stringPlc, codigo("1000000002") + QStringLiteral("12345g"));
  EXPECT_EQ(linhasDoLog(QStringLiteral("Código lido com outra caixa na balança")), 1);
}

// A string the scale sent before the weighing began, still unread in the port when it begins, is
// not the box's weight (it shows what was on the scale before).
TEST_F(EstacaoSerialTest, StringEnviadaAntesDaPesagemNaoEOPeso) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  ASSERT_TRUE(esperar([&] { return vezesGetValue() >= 1; }));
  ASSERT_TRUE(leitor.escrever(codigo("1000000001").toLatin1() + "\r"));
  ASSERT_TRUE(esperar([&] { return janela.log().contains(QStringLiteral("Código lido: ") + codigo("1000000001")); }));
  // Nothing is read from the ports (this thread runs them) until the weighing has begun.
  ASSERT_TRUE(balanca.escrever("\x02" "E099999\x03"));
  QDeadlineTimer prazo(10000);
  while (!janela.status().contains(QStringLiteral("Lendo Peso...")) && !prazo.hasExpired()) QThread::msleep(1);
  ASSERT_TRUE(janela.status().contains(QStringLiteral("Lendo Peso...")));
  ASSERT_TRUE(esperar([&] { return vezesGetValue() > 1; }));
  const QList<Registro> l = registros();
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001"));
}

TEST_F(EstacaoSerialTest, BalancaDeRedeCalaEOPesoAntigoNaoVolta) {
  QTcpServer servidor;
  ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
  // Ports above 32767 are kept whole.
  iniciaComBalancaDeRede(servidor.serverPort());
  ASSERT_TRUE(esperar([&] { return servidor.hasPendingConnections(); }));
  QTcpSocket* balancaRede = servidor.nextPendingConnection();
  ASSERT_TRUE(esperar([&] { return vezesGetValue() >= 1; }));
  // Noise, then a frame and the start of the next (the scale object's own tests cut frames at
  // every character).
  ASSERT_NO_FATAL_FAILURE(pesaAPrimeiraCaixaPelaRede(*balancaRede, "ru\x02" "E007500\x02"));
  EXPECT_TRUE(leituraValida(codigo("1000000001") + QStringLiteral("7500g"))) << janela.log().join('\n').toStdString();
  // The scale goes quiet: the next box gets no weight at all.
  le(codigo("1000000002"));
  const QList<Registro> l = registros();
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001") + QStringLiteral("7500g"));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[1].stringPlc, codigo("1000000002"));
}

TEST_F(EstacaoSerialTest, BalancaDeRedeQueCaiVoltaSozinhaEPesaACaixaSeguinte) {
  QTcpServer servidor;
  ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
  iniciaComBalancaDeRede(servidor.serverPort());
  ASSERT_TRUE(esperar([&] { return servidor.hasPendingConnections(); }));
  std::unique_ptr<QTcpSocket> primeira(servidor.nextPendingConnection());
  ASSERT_TRUE(esperar([&] { return vezesGetValue() >= 1; }));
  // The scale drops off the network with half a frame sent; the line stays up and connects again.
  primeira->write("\x02" "E0099");
  primeira->flush();
  primeira->disconnectFromHost();
  ASSERT_TRUE(esperar([&] {
    const QStringList s = janela.status();
    return std::any_of(s.begin(), s.end(), [](const QString& l) { return l.startsWith(QStringLiteral("Balança de rede desconectada: ")); });
  }));
  ASSERT_TRUE(esperar([&] { return servidor.hasPendingConnections(); }, 10000));
  std::unique_ptr<QTcpSocket> segunda(servidor.nextPendingConnection());
  ASSERT_TRUE(esperar([&] { return janela.status().contains(QStringLiteral("Balança reconectada")); }));
  ASSERT_NO_FATAL_FAILURE(pesaAPrimeiraCaixaPelaRede(*segunda, "\x02" "E007500\x02"));
  EXPECT_TRUE(leituraValida(codigo("1000000001") + QStringLiteral("7500g"))) << janela.log().join('\n').toStdString();
}

TEST_F(EstacaoSerialTest, LeitorDesligadoTerminaComMensagemEParadaNaoTrava) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  inicia();
  ASSERT_TRUE(esperar([&] { return janela.log().contains(QStringLiteral("Inicio GetValue")); }));
  leitor.fechar();
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }));
  ASSERT_FALSE(janela.falhas().isEmpty());
  EXPECT_TRUE(janela.falhas()[0].contains(QStringLiteral("Leitor de código de barras perdido"))) << janela.falhas()[0].toStdString();
}

// A stop in the middle of a weighing ends the run at once, and the weight seen so far is not the
// box's: it gets its row without weight.
TEST_F(EstacaoSerialTest, ParadaDuranteAPesagemTerminaNaHoraSemPeso) {
  BalancaSerial indicador(balanca);
  pesandoAPrimeiraCaixa(60000, indicador);
  if (HasFatalFailure()) return;
  worker->DesconectarThread();
  worker->Terminate();
  EXPECT_TRUE(esperar([&] { return janela.fim.load(); }, 3000));
  const QList<Registro> l = registros();
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001"));
}

TEST_F(EstacaoSerialTest, DeteccaoSoAceitaStringsDestaBalanca) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  db::Query q(conexao, QStringLiteral("update tovra_pcp.parametro_balanca_item set detectar_porta_serial = 1"));
  q.execute();
  {
    // The configured port answers with this scale's strings: it stays, nothing is stored.
    BalancaSerial indicador(balanca);
    indicador.envia("\x02" "E012345\x03");
    worker = janela.criarWorker(conexao);
    ASSERT_TRUE(worker);
    EXPECT_TRUE(janela.avisos.isEmpty()) << janela.avisos.join(QStringLiteral(" | ")).toStdString();
    worker.reset();
  }
  {
    // A device that sends barcodes is not the scale: no COM port answers either, so the operator
    // is told and the item's port is left as it was.
    BalancaSerial outro(balanca);
    outro.envia(codigo("1000000001").toLatin1() + "\r");
    worker = janela.criarWorker(conexao);
    ASSERT_TRUE(worker);
    ASSERT_EQ(janela.avisos.size(), 1);
    EXPECT_EQ(janela.avisos[0], QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                                               "conectada na Estação de Trabalho!!"));
  }
  db::Query p(conexao, QStringLiteral("select porta from tovra_pcp.parametro_balanca_item"));
  p.open();
  EXPECT_EQ(p.field(QStringLiteral("porta")).asString(), balanca.caminho());
}

// Whichever scale item of the station is the default, serial or network, sharing a port with
// another item or having none, its own link is the one opened.
TEST_F(EstacaoSerialTest, CadaItemDeBalancaPodeSerOPadrao) {
  QTcpServer servidor5, servidor6;
  ASSERT_TRUE(servidor5.listen(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(servidor6.listen(QHostAddress::LocalHost, 0));
  const struct Item {
    const char* comunicacao;
    bool temPorta;
  } serial{"S", true}, serialSemPorta{"S", false}, rede{"I", false};
  const struct {
    Item item5, item6;
    int padrao;
  } casos[] = {
      {serial, serial, 6}, {serial, serial, 5}, {rede, rede, 6}, {rede, rede, 5},
      {serialSemPorta, rede, 6}, {rede, serial, 6}, {serial, rede, 5},
  };
  parametriza(QStringLiteral("S"), balanca.caminho());
  for (const auto& c : casos) {
    const QString caso = QStringLiteral("%1%2 padrão %3").arg(QLatin1String(c.item5.comunicacao),
                                                                 QLatin1String(c.item6.comunicacao)).arg(c.padrao);
    executa(QStringLiteral("delete from tovra_pcp.parametro_balanca_item"));
    for (const auto& [id, item, servidor] : {std::tuple{5, c.item5, &servidor5}, std::tuple{6, c.item6, &servidor6}}) {
      db::Query i(conexao, QStringLiteral(
          "insert into tovra_pcp.parametro_balanca_item(id_parametro_balanca_item, id_parametro_balanca, id_balanca,"
          " padrao, comunicacao, porta, ip, ip_porta, detectar_porta_serial, tamanho_buffer) values"
          " (:id, 1, 1, :padrao, :com, :porta, '127.0.0.1', :ipporta, 0, 0)"));
      i.setParam(QStringLiteral("id"), id);
      i.setParam(QStringLiteral("padrao"), id == c.padrao ? 1 : 0);
      i.setParam(QStringLiteral("com"), QString::fromLatin1(item.comunicacao));
      i.setParam(QStringLiteral("porta"), item.temPorta ? QVariant(balanca.caminho()) : QVariant());
      i.setParam(QStringLiteral("ipporta"), int(servidor->serverPort()));
      i.execute();
    }
    worker = janela.criarWorker(conexao);
    ASSERT_TRUE(worker) << caso.toStdString() << ": " << janela.avisos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(janela.avisos.isEmpty()) << caso.toStdString() << ": " << janela.avisos.join(QStringLiteral(" | ")).toStdString();
    const Item& padrao = c.padrao == 5 ? c.item5 : c.item6;
    if (padrao.comunicacao == std::string_view("S")) {
      EXPECT_FALSE(io::PortaDisponivel(balanca.caminho())) << caso.toStdString();  // held by the station
    } else {
      QTcpServer& dele = c.padrao == 5 ? servidor5 : servidor6;
      QTcpServer& outro = c.padrao == 5 ? servidor6 : servidor5;
      EXPECT_TRUE(esperar([&] { return dele.hasPendingConnections(); })) << caso.toStdString();
      EXPECT_FALSE(outro.hasPendingConnections()) << caso.toStdString();
      while (dele.hasPendingConnections()) delete dele.nextPendingConnection();
    }
    worker.reset();
    janela.avisos.clear();
  }
}

// A stability rule no string can meet (no marker, its position 0 or past the string) leaves no
// weight known to be stable: the operator is warned at set-up where the settings tell, and each
// box is refused without weight, the reason in the log and on the status line.
TEST_F(EstacaoSerialTest, RegraDeEstabilidadeImpossivelRecusaOPesoDizendoPorque) {
  parametriza(QStringLiteral("S"), balanca.caminho());
  BalancaSerial indicador(balanca);
  indicador.envia("\x02" "O012345\x03");
  const struct {
    const char* ajuste;
    bool aviso;
  } casos[] = {
      {"caracter_estab = null", true},
      {"caracter_estab = 'E', posicoes_estab = 0", true},
      {"posicoes_estab = 9", false},  // only a string shows it: "O012345" has 7 characters
  };
  for (const auto& c : casos) {
    executa(QStringLiteral("update tovra_pcp.parametro_balanca set ") + QLatin1String(c.ajuste));
    const int vistas = vezesGetValue();
    const qsizetype antes = registros().size();
    janela.avisos.clear();
    inicia();
    EXPECT_EQ(janela.avisos.size(), c.aviso ? 1 : 0) << c.ajuste;
    if (c.aviso && !janela.avisos.isEmpty()) {
      EXPECT_TRUE(janela.avisos[0].contains(QStringLiteral("nunca pode ser atendida"))) << janela.avisos[0].toStdString();
    }
    ASSERT_TRUE(esperar([&] { return vezesGetValue() > vistas; }));
    ASSERT_TRUE(leitor.escrever(codigo("1000000001").toLatin1() + "\r"));
    ASSERT_TRUE(esperar([&] { return registros().size() > antes; })) << c.ajuste;
    EXPECT_EQ(registros().last().mensagem, erros::ERROR_0002) << c.ajuste;
    EXPECT_EQ(registros().last().stringPlc, codigo("1000000001")) << c.ajuste;
    const QStringList status = janela.status();
    EXPECT_TRUE(std::any_of(status.begin(), status.end(), [](const QString& s) {
      return s.startsWith(QStringLiteral("Peso não lido – A regra de estabilidade da balança nunca pode ser atendida"));
    })) << c.ajuste;
    worker.reset();
  }
}

// An unplugged scale is shown at once; its boxes get no weight meanwhile; when the device comes
// back under its name the port is opened again and weighing goes on.
TEST_F(EstacaoSerialTest, BalancaDesligadaEReligada) {
  QTemporaryDir pasta;
  const QString dispositivo = pasta.filePath(QStringLiteral("balanca"));
  auto primeira = std::make_unique<pa::test::Pty>();
  ASSERT_TRUE(QFile::link(primeira->caminho(), dispositivo));
  parametriza(QStringLiteral("S"), dispositivo);
  inicia();
  primeira->fechar();
  ASSERT_TRUE(esperar([&] {
    for (const QString& st : janela.status())
      if (st.startsWith(QStringLiteral("Balança desconectada: "))) return true;
    return false;
  }));
  le(codigo("1000000001"));

  pa::test::Pty segunda;
  ASSERT_TRUE(QFile::remove(dispositivo));
  ASSERT_TRUE(QFile::link(segunda.caminho(), dispositivo));
  ASSERT_TRUE(esperar([&] { return janela.contaStatus(QStringLiteral("Balança reconectada")) == 1; }));
  BalancaSerial indicador(segunda);
  indicador.envia("\x02" "E012345\x03");
  le(codigo("1000000002"));

  const QList<Registro> l = registros();
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0002);
  EXPECT_EQ(l[0].stringPlc, codigo("1000000001"));
  EXPECT_EQ(l[1].stringPlc, codigo("1000000002") + QStringLiteral("12345g"));
}

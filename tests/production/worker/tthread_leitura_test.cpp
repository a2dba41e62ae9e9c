// The reading worker against a real database and a real controller on loopback.
#include "qt_app.h"
#include "db/connection.h"
#include "db/query.h"
#include "janela_teste.h"
#include "labels/mensagens.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "production/sources/fabrica_fonte.h"
#include "production/sql_producao.h"
#include "production/worker/tthread_leitura.h"
#include "pty.h"
#include "test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace pa;
using namespace pa::production;
using pa::production::test::JanelaTeste;
using pa::production::test::esperar;

namespace {

using pa::test::portaLivre;

struct Linha {
  QString mensagem;
  QVariant idPreEtiqueta;
  qint64 idLinha;
  QString stringPlc;
};

class WorkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    janela.ctx.link.quietMs = 200;
    // No box here races the controller's time-out unless a test moves the clock past it.
    janela.ctx.link.answerDeadlineMs = 60000;
    janela.ctx.link.clock = [this] {
      return std::chrono::steady_clock::now() + std::chrono::milliseconds(adiantamentoMs.load());
    };
    banco = std::make_unique<pa::test::TestDatabase>();
    porta = portaLivre();
    banco->exec(QStringLiteral(
        "insert into tovra_fis.empresa(codigo_empresa, razao_social) values (1, 'FRIGORIFICO TESTE');"
        "insert into tovra.empresa_usuario(codigo_empresa) values (1);"
        "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
        "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro,"
        "  host_automatizacao, port_automatizacao, timeout_pesagem) values"
        " (10, 1, 'DESOSSA TORFRESMA', 1, 1, 'Torfresma', 0, '127.0.0.1', %1, 7000),"
        " (11, 1, 'LINHA PARADA', 0, 1, 'Torfresma', 0, null, null, 7000),"
        " (12, 1, 'EMBALAGEM APLIPACK', 1, 1, 'Aplipack', 0, '127.0.0.1', %1, 7000),"
        " (13, 1, 'ESTACAO SERIAL', 1, 1, null, 0, null, null, 7000);"
        "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values ('erp_operador', 10);"
        "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_alfa, id_linha_producao, amostra) values"
        " (1000000001, 'AB00001', 10, 'N'), (1000000002, 'AB00002', 10, 'S'), (1000000003, 'AB00003', 11, 'N'),"
        " (1000000004, 'AB00004', 11, 'S'), (1000000005, 'AB00005', 10, 'N');"
        "insert into tovra_pcp.producao_automatica(id_producao_automatica, id_pre_etiqueta, id_lote_entrada, mensagem_erro)"
        " values (-1, 1000000005, 77, 'Gerado Lote Entrada');")
                    .arg(porta)
                    .toStdString());
    conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
    conexao.open();
  }

  void TearDown() override {
    worker.reset();
    controlador.reset();
  }

  void selecionaLinha(qint64 id) {
    db::Query q(conexao, QStringLiteral("select id_linha_producao, codigo_empresa, descricao, fornecedor_esteira_automat,"
                                        " imprime_etiqueta_erro, id_layout_pre_etq_erro from tovra_pcp.linha_producao where id_linha_producao = :id"));
    q.setParam(QStringLiteral("id"), QVariant(qlonglong(id)));
    q.open();
    janela.ctx.linha = db::Registro::daLinhaAtual(q);
  }

  // Creates and starts the worker for the line, then connects the controller to it.
  void iniciaTorfresma(qint64 linha = 10) {
    selecionaLinha(linha);
    worker = janela.criarWorker(conexao);
    ASSERT_TRUE(worker);
    worker->Start();
    controlador = std::make_unique<QTcpSocket>();
    QObject::connect(controlador.get(), &QTcpSocket::readyRead, [this] { respostas += controlador->readAll(); });
    controlador->connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(controlador->waitForConnected(3000));
  }

  // Runs the Aplipack line against `servidor`, the controller, and gives its end of the connection.
  ::testing::AssertionResult iniciaAplipack(QTcpServer& servidor, QTcpSocket*& cliente) {
    if (!servidor.listen(QHostAddress::LocalHost, porta)) return ::testing::AssertionFailure() << "no port " << porta;
    selecionaLinha(12);
    worker = janela.criarWorker(conexao);
    if (!worker) return ::testing::AssertionFailure() << "the worker was not created";
    if (!servidor.hasPendingConnections() && !servidor.waitForNewConnection(3000))
      return ::testing::AssertionFailure() << "the line did not connect";
    cliente = servidor.nextPendingConnection();
    worker->Start();
    return ::testing::AssertionSuccess();
  }

  void envia(const QString& mensagem) {
    controlador->write(peripherals::paraCodigoSistema(mensagem));
    controlador->flush();
  }

  // Sends one reading and waits for the worker to finish that box (its outcome refreshes the
  // grid; a valid reading only brings the waiting status back).
  void enviaEEspera(const QString& mensagem, bool comResultado = true) {
    const int antes = janela.atualizacoes;
    const int aguardando = janela.contaStatus(QStringLiteral("ERP Disponível - Aguardando..."));
    envia(mensagem);
    if (comResultado) ASSERT_TRUE(esperar([&] { return janela.atualizacoes > antes; })) << mensagem.toStdString();
    else ASSERT_TRUE(esperar([&] { return janela.contaStatus(QStringLiteral("ERP Disponível - Aguardando...")) > aguardando; }));
  }

  QList<Linha> registros() {
    db::Query q(conexao, QStringLiteral("select mensagem_erro, id_pre_etiqueta, id_linha_producao, string_plc"
                                        " from tovra_pcp.producao_automatica where id_producao_automatica > 0"
                                        " order by id_producao_automatica"));
    q.open();
    QList<Linha> l;
    for (; !q.eof(); q.next())
      l.append({q.field(QStringLiteral("mensagem_erro")).asString(), q.value(QStringLiteral("id_pre_etiqueta")),
                q.field(QStringLiteral("id_linha_producao")).asInteger(), q.field(QStringLiteral("string_plc")).asString()});
    return l;
  }

  // Another session holding `tabela` in `modo` until commit(); it can tell when the worker waits on it.
  struct Trava {
    Trava(const std::string& conninfo, const char* tabela, const char* modo)
        : sessao(PQconnectdb(conninfo.c_str()), &PQfinish), observador(PQconnectdb(conninfo.c_str()), &PQfinish) {
      PQclear(PQexec(sessao.get(), (std::string("begin; lock table ") + tabela + " in " + modo + " mode").c_str()));
    }
    bool ok() const { return PQstatus(sessao.get()) == CONNECTION_OK && PQstatus(observador.get()) == CONNECTION_OK; }
    bool alguemEspera() const {
      PGresult* r = PQexec(observador.get(),
                           "select count(*) from pg_stat_activity where datname = current_database()"
                           " and wait_event_type = 'Lock'");
      const bool espera = PQresultStatus(r) == PGRES_TUPLES_OK && std::atoi(PQgetvalue(r, 0, 0)) > 0;
      PQclear(r);
      return espera;
    }
    void commit() { PQclear(PQexec(sessao.get(), "commit")); }
    std::unique_ptr<PGconn, decltype(&PQfinish)> sessao, observador;
  };

  // Sends `texto` while another session holds the outcome table, waits until the worker is held
  // there, and moves the clock past the answer deadline: the controller has given up on it.
  // `depois` runs before the table is let go (the controller's next box).
  void expiraNaTrava(const QString& texto, const std::function<void()>& depois = {}) {
    Trava trava(banco->adminConninfo(), "tovra_pcp.producao_automatica", "access exclusive");
    ASSERT_TRUE(trava.ok());
    envia(texto);
    ASSERT_TRUE(esperar([&] { return trava.alguemEspera(); }));
    adiantamentoMs += 120000;
    if (depois) depois();
    trava.commit();
  }

  std::atomic<qint64> adiantamentoMs{0};
  std::unique_ptr<pa::test::TestDatabase> banco;
  quint16 porta = 0;
  db::Connection conexao;
  JanelaTeste janela;
  std::unique_ptr<TThreadLeitura> worker;
  std::unique_ptr<QTcpSocket> controlador;
  QByteArray respostas;
};

QByteArray r400(const QString& erro) { return peripherals::paraCodigoSistema(QStringLiteral("400: ") + erro); }

QString leitura(const char* preEtiqueta, const char* peso = "12345g", const char* produto = "000001234") {
  return QString::fromLatin1(produto) + QString::fromLatin1(preEtiqueta) + QStringLiteral("R1005%") + QString::fromLatin1(peso);
}

}  // namespace

TEST_F(WorkerTest, VerificacoesDaPreEtiquetaGravamUmaLinhaEResponde400) {
  iniciaTorfresma();
  struct Caso {
    QString leitura;
    QString erro;
    QVariant preEtiqueta;
    qint64 linha;
  };
  const QList<Caso> casos = {
      {leitura("0000000000"), erros::ERROR_0001, QVariant(), 10},
      {leitura("1000000005"), erros::ERROR_0005, QVariant(1000000005.0), 10},  // used, before its row is read
      {leitura("1000000099"), erros::ERROR_0004, QVariant(), 10},              // unknown: no pre-label in the row
      {leitura("1000000003"), erros::ERROR_0014, QVariant(1000000003.0), 11},  // inactive line
      {leitura("1000000004"), erros::ERROR_0018, QVariant(1000000004.0), 11},  // sample owed outranks the line
      {leitura("1000000002"), erros::ERROR_0018, QVariant(1000000002.0), 10},
      {leitura("1000000001", "12a45g"), erros::ERROR_0002, QVariant(1000000001.0), 10},
      {leitura("1000000001", "0g"), erros::ERROR_0002, QVariant(1000000001.0), 10},
      {QStringLiteral("xxERRO3"), erros::ERROR_0026, QVariant(), 10},
  };
  QByteArray esperado;
  for (const Caso& c : casos) {
    enviaEEspera(c.leitura);
    esperado += peripherals::paraCodigoSistema(QStringLiteral("400: ") + c.erro);
  }
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }));
  EXPECT_EQ(respostas, esperado);  // byte-exact, no terminators

  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), casos.size());
  for (int i = 0; i < casos.size(); ++i) {
    EXPECT_EQ(l[i].mensagem, casos[i].erro) << i;
    EXPECT_EQ(l[i].idPreEtiqueta, casos[i].preEtiqueta) << i;
    EXPECT_EQ(l[i].idLinha, casos[i].linha) << i;
    EXPECT_EQ(l[i].stringPlc, casos[i].leitura) << i;
  }
  EXPECT_FALSE(janela.erroThread);
}

// A pre-label of a line that is not running has no line of its own to take an error layout from:
// the box is at this station's line, so its error label is that line's, not "layout 0".
TEST_F(WorkerTest, CaixaDeLinhaInativaTemAEtiquetaDeErroDaLinhaDaEstacao) {
  const auto antes = labels::mensagensOperador();
  const auto mensagens = std::make_shared<labels::MensagensRegistradas>();
  labels::definirMensagensOperador(mensagens);
  // A layout nobody has: the label job names the layout it was asked for, and prints nothing.
  banco->exec("update tovra_pcp.linha_producao set imprime_etiqueta_erro = 1, id_layout_pre_etq_erro = 77"
              " where id_linha_producao = 10");
  iniciaTorfresma();
  enviaEEspera(leitura("1000000003"));
  ASSERT_TRUE(esperar([&] { return respostas == r400(erros::ERROR_0014); })) << respostas.toStdString();
  labels::definirMensagensOperador(antes);
  EXPECT_EQ(mensagens->textos(), QStringList{QStringLiteral("Verifique a existência do Layout Informado(77)!")});
  ASSERT_EQ(registros().size(), 1);
  EXPECT_EQ(registros()[0].idLinha, 11);  // the row keeps the pre-label's line
}

TEST_F(WorkerTest, LeituraRecusadaRepetidaEhJulgadaDeNovo) {
  iniciaTorfresma();
  enviaEEspera(leitura("1000000099"));
  // Sent again after its refusal: what refused it may no longer hold, so it is judged again, with
  // a row of its own.
  enviaEEspera(leitura("1000000099"));
  // Passes every reading check; the line has no process type, so no order search: no order.
  enviaEEspera(leitura("1000000001"));
  enviaEEspera(leitura("1000000098"));
  const QByteArray esperado =
      r400(erros::ERROR_0004) + r400(erros::ERROR_0004) + r400(erros::ERROR_0006) + r400(erros::ERROR_0004);
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }));
  EXPECT_EQ(respostas, esperado);
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 4);
  EXPECT_EQ(l[0].stringPlc, leitura("1000000099"));
  EXPECT_EQ(l[1].stringPlc, leitura("1000000099"));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0004);
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0006);
  EXPECT_EQ(l[3].stringPlc, leitura("1000000098"));
}

TEST_F(WorkerTest, ErroRepetidoDoControladorContaCadaVez) {
  iniciaTorfresma();
  enviaEEspera(QStringLiteral("ERRO1"));
  enviaEEspera(QStringLiteral("ERRO1"));
  enviaEEspera(QStringLiteral("ERRO4"));
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0024);
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0027);
}

TEST_F(WorkerTest, LeituraQueNaoSeDecodificaEhCaixaIlegivelEALinhaSegue) {
  iniciaTorfresma();
  // Stray fragments taken after the quiet time (logged, never answered: nobody can tell whose
  // they are), and whole readings with letters where the reading has digits (answered).
  const QStringList fragmentos = {QStringLiteral("R"), QStringLiteral("x"), QStringLiteral("%"), QStringLiteral("ERRO9")};
  const QStringList ilegiveis = fragmentos + QStringList{leitura("1000000001", "12345g", "00001X234"), leitura("10000A0001")};
  QByteArray esperado;
  for (const QString& m : ilegiveis) {
    enviaEEspera(m);
    if (!fragmentos.contains(m)) esperado += r400(erros::ERROR_0001);
  }
  enviaEEspera(leitura("1000000099"));
  esperado += r400(erros::ERROR_0004);
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); })) << respostas.toStdString();
  EXPECT_EQ(respostas, esperado);
  EXPECT_FALSE(janela.erroThread);
  EXPECT_FALSE(worker->Terminated());
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), ilegiveis.size() + 1);
  for (int i = 0; i < ilegiveis.size(); ++i) {
    EXPECT_EQ(l[i].mensagem, erros::ERROR_0001) << i;
    EXPECT_EQ(l[i].stringPlc, ilegiveis[i]) << i;  // what was received
  }
  EXPECT_EQ(l.last().mensagem, erros::ERROR_0004);
}

TEST_F(WorkerTest, EstacaoSerialComLetrasNaPreEtiquetaEhCaixaIlegivelEALinhaSegue) {
  pa::test::Pty leitor, balanca;
  janela.ctx.nomeEstacao = QStringLiteral("ESTACAO-T");
  banco->exec(QStringLiteral(
      "insert into tovra_pcp.balanca(id_balanca, descricao_balanca, nome_modelo_balanca, rotina)"
      " values (1, 'Plataforma', 'GENERICA', 'G');"
      "insert into tovra_pcp.parametro_balanca(id_parametro_balanca, estacao, codigo_empresa, bits_dados, bits_parada,"
      " bits_segundos, inicio_string, fim_string, numero_decimais, paridade, posicoes_peso, tamanho_string,"
      " porta_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor,"
      " bits_parada_leitor, paridade_leitor, terminal_sem_porta_serial)"
      " values (1, 'ESTACAO-T', 1, 8, 1, 9600, 2, 3, 3, 'NENHUM', 2, 6, '%1', '', chr(13), 9600, 8, 1, 'NENHUM', 0);"
      "insert into tovra_pcp.parametro_balanca_item(id_parametro_balanca_item, id_parametro_balanca, id_balanca,"
      " padrao, comunicacao, porta, detectar_porta_serial, tamanho_buffer) values (5, 1, 1, 1, 'S', '%2', 0, 0);")
                  .arg(leitor.caminho(), balanca.caminho())
                  .toStdString());
  selecionaLinha(13);
  worker = janela.criarWorker(conexao);
  ASSERT_TRUE(worker) << janela.avisos.join(QLatin1Char(' ')).toStdString();
  worker->Start();
  // 25 characters, as the station expects, with a letter in the pre-label number; then zeros.
  const QStringList codigos = {QStringLiteral("00000123410000A0001R1002%"), QStringLiteral("0000012340000000000R1002%")};
  for (int i = 0; i < codigos.size(); ++i) {
    ASSERT_TRUE(leitor.escrever(codigos[i].toLatin1() + "\r"));
    ASSERT_TRUE(esperar([&] { return janela.atualizacoes > i || janela.fim; })) << i;
  }
  EXPECT_FALSE(janela.erroThread);
  EXPECT_FALSE(worker->Terminated());
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(l[i].mensagem, erros::ERROR_0001) << i;
    EXPECT_EQ(l[i].stringPlc, codigos[i]) << i;
  }
}

TEST_F(WorkerTest, RespostaSoVaiEnquantoOControladorAindaEsperaPorEla) {
  iniciaTorfresma();
  // A used pre-label (0005 were it answered); its controller gives up on it and sends the next box.
  ASSERT_NO_FATAL_FAILURE(expiraNaTrava(leitura("1000000005"), [&] { envia(QStringLiteral("ERRO1")); }));
  ASSERT_TRUE(esperar([&] { return respostas.size() >= r400(erros::ERROR_0024).size(); }));
  enviaEEspera(leitura("1000000099"));
  ASSERT_TRUE(esperar([&] { return respostas.size() >= (r400(erros::ERROR_0024) + r400(erros::ERROR_0004)).size(); }));
  // Every answer is the one of the reading the controller is waiting for.
  EXPECT_EQ(respostas, r400(erros::ERROR_0024) + r400(erros::ERROR_0004));

  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].mensagem, QStringLiteral("Leitura expirada sem resposta"));
  EXPECT_EQ(l[0].stringPlc, leitura("1000000005"));
  EXPECT_EQ(l[0].idPreEtiqueta, QVariant(1000000005.0));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0024);
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0004);
  EXPECT_FALSE(janela.erroThread);
}

TEST_F(WorkerTest, LeituraExpiradaEnviadaDeNovoEhUmaCaixaNova) {
  iniciaTorfresma();
  ASSERT_NO_FATAL_FAILURE(expiraNaTrava(leitura("1000000099")));
  ASSERT_TRUE(esperar([&] { return janela.atualizacoes == 1; }));
  // Never answered, the same reading sent again is not a repeat: it is done and answered now.
  enviaEEspera(leitura("1000000099"));
  ASSERT_TRUE(esperar([&] { return !respostas.isEmpty(); }));
  EXPECT_EQ(respostas, r400(erros::ERROR_0004));
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].mensagem, QStringLiteral("Leitura expirada sem resposta"));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0004);
}

TEST_F(WorkerTest, ParadaDuranteAEsperaNaoGravaNada) {
  iniciaTorfresma();
  ASSERT_TRUE(esperar([&] { return janela.log().contains(QStringLiteral("Inicio GetValue")); }));
  worker->DesconectarThread();
  worker->Terminate();
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }));
  EXPECT_TRUE(registros().isEmpty());
  EXPECT_FALSE(janela.erroThread);
}

TEST_F(WorkerTest, TodasComLinhaTorfresmaAbreAPortaDaPrimeira) {
  janela.ctx.linha.set(QStringLiteral("id_linha_producao"), 0);
  janela.ctx.linha.set(QStringLiteral("descricao"), QStringLiteral("TODAS"));
  janela.ctx.linha.set(QStringLiteral("imprime_etiqueta_erro"), 1);
  db::Registro primeira;
  primeira.set(QStringLiteral("port_automatizacao"), double(porta));
  janela.ctx.primeiraTorfresma = primeira;
  worker = janela.criarWorker(conexao);
  ASSERT_TRUE(worker);
  EXPECT_EQ(esteiraDaLinha(janela.ctx), Esteira::Torfresma);
  EXPECT_EQ(worker->portaServidor(), porta);
}

TEST_F(WorkerTest, AplipackDecodificaENaoLidoUmaVez) {
  QTcpServer servidor;  // the integrator's controller
  QTcpSocket* cliente = nullptr;
  ASSERT_TRUE(iniciaAplipack(servidor, cliente));

  auto enviaAplipack = [&](const QString& m) {
    const int antes = janela.atualizacoes;
    cliente->write(peripherals::paraCodigoSistema(m));
    cliente->flush();
    return esperar([&] { return janela.atualizacoes > antes; });
  };
  EXPECT_TRUE(enviaAplipack(QStringLiteral("  NO LEIDO  ")));
  // The same text again (its line break ends it) is not taken: the next messages' rows follow
  // the first directly.
  cliente->write(peripherals::paraCodigoSistema(QStringLiteral("NO LEIDO\r\n")));
  cliente->flush();
  // Unknown alphanumeric id, then a pre-label on an inactive line.
  EXPECT_TRUE(enviaAplipack(QStringLiteral("01ZZ99999 001234 05 1.234")));
  EXPECT_TRUE(enviaAplipack(QStringLiteral("01AB00003 001234 05 1.234")));

  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0023);
  EXPECT_EQ(l[0].stringPlc, QString());
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0004);
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0014);
  EXPECT_EQ(l[2].idLinha, 11);
}

// ---- the controller link attacked as a plant's network does

namespace {
// Unknown pre-labels: each reading is rejected with ERROR_0004, so every one must be answered.
QString desconhecida(int i) { return leitura(QString::number(1000000100 + i).toLatin1().constData()); }
}  // namespace

TEST_F(WorkerTest, LeiturasPartidasJuntasRapidasGrandesERuidosasTemUmaRespostaEUmaLinhaCada) {
  iniciaTorfresma();
  const QByteArray r400 = peripherals::paraCodigoSistema(QStringLiteral("400: ") + erros::ERROR_0004);
  QByteArray esperado;
  int leituras = 0;

  // One reading in 8-byte writes.
  const QByteArray partida = peripherals::paraCodigoSistema(desconhecida(leituras++));
  for (qsizetype i = 0; i < partida.size(); i += 8) envia(QString::fromLatin1(partida.mid(i, 8)));
  esperado += r400;
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }, 15000)) << respostas.toStdString();
  // Two readings in one segment, then ten back to back, STX/ETX framed: each one is a message of
  // its own, and only the last of each, the one its controller still waits for, is answered.
  envia(desconhecida(1) + desconhecida(2));
  leituras += 2;
  esperado += r400;
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }, 15000)) << respostas.toStdString();
  QString rajada;
  for (int i = 0; i < 10; ++i) rajada += QChar(0x02) + desconhecida(leituras++) + QChar(0x03) + QStringLiteral("\r\n");
  envia(rajada);
  esperado += r400;
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }, 15000)) << respostas.toStdString();

  // A megabyte of digits is one garbled message: one answer, not one per cap.
  envia(QString(1 << 20, QLatin1Char('7')));
  esperado += peripherals::paraCodigoSistema(QStringLiteral("400: ") + erros::ERROR_0001);
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }, 15000));
  // The quiet time ends the discard.
  ASSERT_TRUE(esperar([&] {
    const QStringList log = janela.log();
    return std::any_of(log.begin(), log.end(), [](const QString& s) { return s.startsWith(QStringLiteral("Fim do descarte")); });
  }));
  // A half reading and silence: taken as it stands and logged, but not answered; the next
  // reading gets its own answer.
  const int antes = janela.atualizacoes;
  envia(desconhecida(leituras++).left(20));
  ASSERT_TRUE(esperar([&] { return janela.atualizacoes > antes; }, 15000));
  enviaEEspera(desconhecida(leituras++));
  esperado += r400;
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }, 15000));
  EXPECT_EQ(respostas, esperado);

  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), leituras + 1);
  EXPECT_EQ(l[0].stringPlc, desconhecida(0));
  EXPECT_EQ(l[3].stringPlc, desconhecida(3));  // framing characters are gone
  EXPECT_EQ(l[3].mensagem, QStringLiteral("Leitura expirada sem resposta"));
  EXPECT_EQ(l[12].mensagem, erros::ERROR_0004);
  EXPECT_EQ(l[13].stringPlc, QString(512, QLatin1Char('7')));  // stored cut
  EXPECT_EQ(l[14].mensagem, erros::ERROR_0001);
  EXPECT_EQ(l[14].stringPlc, desconhecida(13).left(20));
  EXPECT_FALSE(l[14].idPreEtiqueta.isValid());  // digits out of a piece name no pre-label
  EXPECT_FALSE(janela.erroThread);
}

TEST_F(WorkerTest, LeituraPartidaPorUmaPausaNaoTemRespostaEAsSeguintesTemASua) {
  iniciaTorfresma();
  // A reading whose tail comes after the quiet time: two pieces, two rows, no answer.
  const QString partida = desconhecida(1);
  for (const QString& pedaco : {partida.left(12), partida.mid(12)}) {
    const int antes = janela.atualizacoes;
    envia(pedaco);
    ASSERT_TRUE(esperar([&] { return janela.atualizacoes > antes; }, 15000));
  }
  // The controller gave up on it; every box after it hears its own answer.
  enviaEEspera(desconhecida(2));
  enviaEEspera(QStringLiteral("ERRO1"));
  enviaEEspera(leitura("1000000103", "12345g", "00001X234"));
  const QByteArray esperado = r400(erros::ERROR_0004) + r400(erros::ERROR_0024) + r400(erros::ERROR_0001);
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }, 15000));
  EXPECT_EQ(respostas, esperado);
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 5);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0001);
  EXPECT_EQ(l[0].stringPlc + l[1].stringPlc, partida);
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0001);
}

TEST_F(WorkerTest, CadaRespostaVaiParaAConexaoDeOndeVeioALeitura) {
  iniciaTorfresma();
  QTcpSocket outro;  // a second controller, or a reconnect while the old connection lingers
  QByteArray respostasOutro;
  QObject::connect(&outro, &QTcpSocket::readyRead, [&] { respostasOutro += outro.readAll(); });
  outro.connectToHost(QHostAddress::LocalHost, porta);
  ASSERT_TRUE(outro.waitForConnected(3000));
  outro.write(peripherals::paraCodigoSistema(desconhecida(1)));
  outro.flush();
  const QByteArray r400 = peripherals::paraCodigoSistema(QStringLiteral("400: ") + erros::ERROR_0004);
  ASSERT_TRUE(esperar([&] { return respostasOutro == r400; }));
  envia(desconhecida(2));
  ASSERT_TRUE(esperar([&] { return respostas == r400; }));
  EXPECT_EQ(respostasOutro, r400);
}

TEST_F(WorkerTest, LeituraComNulEhGravadaInteiraComOsControlesVisiveis) {
  iniciaTorfresma();
  QString comNul = desconhecida(5);
  comNul[21] = QChar(0);
  enviaEEspera(comNul);
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].stringPlc, desconhecida(5).left(21) + QStringLiteral("<NUL>") + desconhecida(5).mid(22));
}

TEST_F(WorkerTest, LeiturasDuranteUmaTravaDoBancoTemCadaUmaSuaLinhaESoAUltimaEhRespondida) {
  iniciaTorfresma();
  // Another session holds the outcome table; the worker blocks on its first box meanwhile, and
  // the controller, given up on each box in turn, sends the next.
  Trava trava(banco->adminConninfo(), "tovra_pcp.producao_automatica", "access exclusive");
  ASSERT_TRUE(trava.ok());
  for (int i = 0; i < 6; ++i) envia(desconhecida(i));
  ASSERT_TRUE(esperar([&] { return trava.alguemEspera() && worker->MensagensNaFila() == 5; }));
  EXPECT_TRUE(respostas.isEmpty());
  trava.commit();
  // Only the reading the controller still waits for is answered, and none is lost.
  ASSERT_TRUE(esperar([&] { return registros().size() == 6; }, 15000));
  ASSERT_TRUE(esperar([&] { return !respostas.isEmpty(); }, 15000));
  enviaEEspera(desconhecida(6));
  ASSERT_TRUE(esperar([&] { return respostas.size() >= 2 * r400(erros::ERROR_0004).size(); }, 15000));
  EXPECT_EQ(respostas, r400(erros::ERROR_0004) + r400(erros::ERROR_0004));
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(l[i].stringPlc, desconhecida(i)) << i;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(l[i].mensagem.startsWith(QStringLiteral("Leitura expirada sem resposta"))) << i;
  EXPECT_EQ(l[5].mensagem, erros::ERROR_0004);
}

TEST_F(WorkerTest, AplipackIlegivelOuZeradoEhRejeitadoEALinhaSegue) {
  QTcpServer servidor;  // the integrator's controller
  QTcpSocket* cliente = nullptr;
  ASSERT_TRUE(iniciaAplipack(servidor, cliente));
  struct Caso {
    QString mensagem;
    QString erro;
    QString guardada;  // what the row stores
  };
  // A message that does not decode names no pre-label, even when its characters 10 to 19 are
  // digits (here the product code and pieces, or part of the weight): the row's is null.
  const QList<Caso> casos = {
      {QStringLiteral("01AB00001 00X234 05 1.234"), erros::ERROR_0001, QStringLiteral("01AB00001 00X234 05 1.234")},
      {QStringLiteral("01AB00001 001234 05 x.y!z"), erros::ERROR_0001, QStringLiteral("01AB00001 001234 05 x.y!z")},
      {QStringLiteral("010000000 001234 05 1.234"), erros::ERROR_0001, QStringLiteral("010000000 001234 05 1.234")},
      {QStringLiteral("01AB0000112345678901x.y!z"), erros::ERROR_0001, QStringLiteral("01AB0000112345678901x.y!z")},
      {QStringLiteral("0100000001001234050 1.234"), erros::ERROR_0001, QStringLiteral("0100000001001234050 1.234")},
      {QStringLiteral("01AB00001 001234 05 00000"), erros::ERROR_0002, QString()},
      {QStringLiteral("01AB00001 001234 05 0.000"), erros::ERROR_0002, QString()},
      {QStringLiteral("01ZZ99999 001234 05 1.234"), erros::ERROR_0004, QString()},
  };
  for (const Caso& c : casos) {
    const int antes = janela.atualizacoes;
    cliente->write(peripherals::paraCodigoSistema(c.mensagem));
    cliente->flush();
    ASSERT_TRUE(esperar([&] { return janela.atualizacoes > antes || janela.fim; })) << c.mensagem.toStdString();
  }
  EXPECT_FALSE(janela.erroThread);
  EXPECT_FALSE(worker->Terminated());
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), casos.size());
  for (int i = 0; i < casos.size(); ++i) {
    EXPECT_EQ(l[i].mensagem, casos[i].erro) << i;
    EXPECT_EQ(l[i].stringPlc, casos[i].guardada) << i;
    EXPECT_TRUE(l[i].idPreEtiqueta.isNull()) << i << ": " << l[i].idPreEtiqueta.toString().toStdString();
  }
}

// A 50 KB noise line is one unreadable box, not one per 25 characters; the link drops the rest up
// to the silence, and the next message is read as usual.
TEST_F(WorkerTest, AplipackUmaLinhaDeRuidoEhUmaLinhaDeRegistro) {
  QTcpServer servidor;  // the integrator's controller
  QTcpSocket* cliente = nullptr;
  ASSERT_TRUE(iniciaAplipack(servidor, cliente));
  QByteArray ruido;
  while (ruido.size() < 50 * 1024) ruido += "ruido#%&/ABC-+e.,123 ";
  cliente->write(ruido + "\r\n");
  cliente->flush();
  ASSERT_TRUE(esperar([&] {
    const QStringList log = janela.log();
    return std::any_of(log.begin(), log.end(), [](const QString& s) { return s.startsWith(QStringLiteral("Fim do descarte")); });
  }, 15000));
  cliente->write(peripherals::paraCodigoSistema(QStringLiteral("01ZZ99999 001234 05 1.234")));
  cliente->flush();
  ASSERT_TRUE(esperar([&] { return registros().size() >= 2; }, 15000));
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0001);
  EXPECT_EQ(l[0].stringPlc.size(), 512);  // stored cut at the link's cap
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0004);
}

// The same Aplipack message again is the controller repeating itself, dropped; but after its box's
// label failed (ERROR_9992) it is that box fed again for its label, and it goes through. The
// source is driven as the worker drives it: each reading, then its box's outcome.
TEST_F(WorkerTest, AplipackAMesmaMensagemDepoisDoErro9992EhACaixaDeNovo) {
  QTcpServer servidor;  // the integrator's controller
  ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, porta));
  selecionaLinha(12);
  db::Query linhaProducao(conexao, sql::linhaProducao());
  std::atomic<bool> parado{false};
  const AmbienteFonte ambiente{janela, conexao, janela.ctx, linhaProducao, [&] { return parado.load(); }, [] {}};
  std::unique_ptr<FonteLeitura> fonte = criarFonte(ambiente);
  ASSERT_TRUE(fonte);
  fonte->preparar();
  ASSERT_TRUE(servidor.hasPendingConnections() || servidor.waitForNewConnection(3000));
  std::unique_ptr<QTcpSocket> cliente(servidor.nextPendingConnection());

  std::atomic<int> lidas{0};
  std::thread worker([&] {
    for (const QString& desfecho : {QStringLiteral("400: ") + erros::ERROR_9992, QStringLiteral("400: ") + erros::ERROR_0004,
                                    QStringLiteral("400: ") + erros::ERROR_0004}) {
      if (fonte->proximaLeitura().vazia()) return;  // stopped
      fonte->responder(desfecho);
      ++lidas;
    }
  });
  const QString m = QStringLiteral("01ZZ99999 001234 05 1.234");
  const QString outra = QStringLiteral("01ZZ99998 001234 05 1.234");
  auto envia = [&](const QString& texto, int esperadas) {
    cliente->write(peripherals::paraCodigoSistema(texto + QStringLiteral("\r\n")));
    cliente->flush();
    return esperar([&] { return lidas.load() >= esperadas; });
  };
  const bool ok = envia(m, 1) && envia(m, 2) && envia(m + QStringLiteral("\r\n") + outra, 3);
  parado = true;
  fonte->acordar();
  worker.join();
  ASSERT_TRUE(ok) << janela.log().join('\n').toStdString();
  EXPECT_EQ(janela.log().count(QStringLiteral("Retorno PLC: ") + m), 2);  // fed again after 9992
  EXPECT_EQ(janela.log().count(QStringLiteral("Mensagem repetida ignorada: ") + m), 1);  // then a repeat
  EXPECT_EQ(janela.log().count(QStringLiteral("Retorno PLC: ") + outra), 1);
  fonte->encerrar();
}

TEST_F(WorkerTest, AplipackQueCaiTerminaPeloCaminhoDeFalhaEAvisaNaHora) {
  QTcpServer servidor;  // the integrator's controller
  QTcpSocket* cliente = nullptr;
  ASSERT_TRUE(iniciaAplipack(servidor, cliente));
  cliente->write(peripherals::paraCodigoSistema(QStringLiteral("01ZZ99999 001234 05 1.234")));
  cliente->flush();
  ASSERT_TRUE(esperar([&] { return janela.atualizacoes >= 1; }));
  cliente->abort();  // the controller restarts
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }));
  EXPECT_TRUE(janela.erroThread);
  const QStringList status = janela.status();
  EXPECT_TRUE(std::any_of(status.begin(), status.end(), [](const QString& s) {
    return s.startsWith(QStringLiteral("Conexão com o equipamento perdida"));
  }));
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0004);
  EXPECT_TRUE(l[1].mensagem.contains(QStringLiteral("Conexão com o equipamento perdida"))) << l[1].mensagem.toStdString();
}

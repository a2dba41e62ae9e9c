// The reading worker against a real database and a real controller on loopback.
#include "db/connection.h"
#include "db/query.h"
#include "janela_teste.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "production/tthread_leitura.h"
#include "test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

using namespace pa;
using namespace pa::production;
using pa::production::test::JanelaTeste;
using pa::production::test::esperar;

namespace {

// Listening on port 0 lets the system pick a free port. The server is destroyed on return, which
// releases the number for whoever listens next: the worker in the Torfresma tests, the test's own
// server in the Aplipack one.
quint16 portaLivre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// One recorded row as the tests compare it. The pre-label stays a QVariant so that "no pre-label"
// can be told apart from a number.
struct Linha {
  QString mensagem;
  QVariant idPreEtiqueta;
  qint64 idLinha;
  QString stringPlc;
};

// Gives each test its own database, port and window. A test selects a line, creates the worker
// from the window's context, plays the controller over a socket, and then judges the outcome by
// the rows written, the replies received and what the window recorded.
class WorkerTest : public ::testing::Test {
protected:
  void SetUp() override {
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
    // The worker goes first, while the window and the connection it was created with still exist;
    // those members are destroyed only after TearDown.
    worker.reset();
    controlador.reset();
  }

  // Has to run before Create, which works from the line held in the window's context. The id must
  // be one of the seeded lines, since the current row of the query is taken without checking for
  // an empty result.
  void selecionaLinha(qint64 id) {
    db::Query q(conexao, QStringLiteral("select id_linha_producao, codigo_empresa, descricao, fornecedor_esteira_automat,"
                                        " imprime_etiqueta_erro from tovra_pcp.linha_producao where id_linha_producao = :id"));
    q.setParam(QStringLiteral("id"), QVariant(qlonglong(id)));
    q.open();
    janela.ctx.linha = db::Registro::daLinhaAtual(q);
  }

  // Creates and starts the worker for the line, then connects the controller to it.
  void iniciaTorfresma(qint64 linha = 10) {
    selecionaLinha(linha);
    worker = TThreadLeitura::Create(janela, conexao);
    // ASSERT needs a void function and leaves only this helper, not the test that called it.
    ASSERT_TRUE(worker);
    worker->LimpaVariaveis();
    worker->Start();
    controlador = std::make_unique<QTcpSocket>();
    // TCP may deliver a reply in pieces or several replies together, so the bytes are simply
    // appended and compared as one run.
    QObject::connect(controlador.get(), &QTcpSocket::readyRead, [this] { respostas += controlador->readAll(); });
    // With Torfresma the worker is the listening side, so it has to exist before the controller
    // connects.
    controlador->connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(controlador->waitForConnected(3000));
  }

  void envia(const QString& mensagem) {
    controlador->write(peripherals::paraCodigoSistema(mensagem));
    controlador->flush();
  }

  // Sends one reading and waits for the worker to finish that box (its outcome refreshes the
  // grid; a valid reading only brings the waiting status back).
  void enviaEEspera(const QString& mensagem, bool comResultado = true) {
    // Both counts are taken before sending, so a worker that answers at once is not missed and an
    // earlier box cannot satisfy the wait. If the grid was refreshed 3 times before, the wait ends
    // at 4.
    const int antes = janela.atualizacoes;
    const int aguardando = janela.contaStatus(QStringLiteral("ERP Disponível - Aguardando..."));
    envia(mensagem);
    if (comResultado) ASSERT_TRUE(esperar([&] { return janela.atualizacoes > antes; })) << mensagem.toStdString();
    else ASSERT_TRUE(esperar([&] { return janela.contaStatus(QStringLiteral("ERP Disponível - Aguardando...")) > aguardando; }));
  }

  // Ordering by id lets a test match row i with the i-th box it sent.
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

  std::unique_ptr<pa::test::TestDatabase> banco;
  quint16 porta = 0;
  db::Connection conexao;
  JanelaTeste janela;
  std::unique_ptr<TThreadLeitura> worker;
  std::unique_ptr<QTcpSocket> controlador;
  QByteArray respostas;
};

// Builds a reading as product, pre-label, fixed middle part and weight, with no separators. The
// defaults with pre-label 1000000001 give "0000012341000000001R1005%12345g". The pre-label comes
// first in the parameters because it is the part most tests vary.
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
      {QStringLiteral("xxERRO3yy"), erros::ERROR_0026, QVariant(), 10},
  };
  QByteArray esperado;
  for (const Caso& c : casos) {
    enviaEEspera(c.leitura);
    esperado += peripherals::paraCodigoSistema(QStringLiteral("400: ") + c.erro);
  }
  // The grid refresh and the reply travel separately, so the last reply may still be on its way.
  // Sizes are compared in encoded bytes, and waiting with >= lets surplus bytes show up in the
  // comparison below.
  ASSERT_TRUE(esperar([&] { return respostas.size() >= esperado.size(); }));
  EXPECT_EQ(respostas, esperado);  // byte-exact, no terminators

  const QList<Linha> l = registros();
  // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(l.size(), casos.size());
  for (int i = 0; i < casos.size(); ++i) {
    EXPECT_EQ(l[i].mensagem, casos[i].erro) << i;
    EXPECT_EQ(l[i].idPreEtiqueta, casos[i].preEtiqueta) << i;
    EXPECT_EQ(l[i].idLinha, casos[i].linha) << i;
    EXPECT_EQ(l[i].stringPlc, casos[i].leitura) << i;
  }
  EXPECT_FALSE(janela.erroThread);
}

TEST_F(WorkerTest, LeituraRepetidaEhIgnorada) {
  iniciaTorfresma();
  enviaEEspera(leitura("1000000099"));
  // The controller repeats the same text: it is not a new box. The links have no framing, so
  // give the repeat time to arrive on its own before the next message.
  envia(leitura("1000000099"));
  // The condition is never true, so this just lets 300 ms pass; its result is ignored on purpose.
  esperar([] { return false; }, 300);
  EXPECT_EQ(janela.atualizacoes, 1);
  // Passes every reading check; the line has no process type, so no order search: no order.
  enviaEEspera(leitura("1000000001"));
  enviaEEspera(leitura("1000000098"));
  const QList<Linha> l = registros();
  // Four messages were sent, but the repeat leaves no row.
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].stringPlc, leitura("1000000099"));
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0006);
  EXPECT_EQ(l[2].stringPlc, leitura("1000000098"));
}

TEST_F(WorkerTest, ErroRepetidoDoControladorContaCadaVez) {
  iniciaTorfresma();
  enviaEEspera(QStringLiteral("ERRO1"));
  // Unlike a repeated reading, the same controller error is a new event. Were it ignored, the grid
  // would not refresh and this wait would fail.
  enviaEEspera(QStringLiteral("ERRO1"));
  enviaEEspera(QStringLiteral("ERRO4"));
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0024);
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0027);
}

TEST_F(WorkerTest, CodigoDeProdutoInvalidoTerminaPeloCaminhoDeFalha) {
  iniciaTorfresma();
  // Uses envia alone because the letter in the product code ends the run; the test waits for the
  // end flag instead of a finished box.
  envia(leitura("1000000001", "12345g", "00001X234"));
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }));
  EXPECT_TRUE(janela.erroThread);
  EXPECT_TRUE(worker->Terminated());
  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 1);
  // A row is still written on this path: it carries the pre-label, but the message is empty and
  // the line is 0 instead of 10.
  EXPECT_EQ(l[0].mensagem, QString());
  EXPECT_EQ(l[0].idPreEtiqueta, QVariant(1000000001.0));
  EXPECT_EQ(l[0].idLinha, 0);
  // A single local copy, so begin() and end() below belong to the same list.
  const QStringList log = janela.log();
  EXPECT_TRUE(log.contains(QStringLiteral("Finally do execute \"Terminate\"")));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& s) {
    return s.startsWith(QStringLiteral("ERRO: \"except on E : Exception do\"'00001X234'"));
  }));
  // The run's end closed the link: the controller is dropped.
  EXPECT_TRUE(esperar([&] { return controlador->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(WorkerTest, ParadaDuranteAEsperaNaoGravaNada) {
  iniciaTorfresma();
  // Waits until the log shows the worker inside its read, so that the stop arrives during the wait
  // and not before it.
  ASSERT_TRUE(esperar([&] { return janela.log().contains(QStringLiteral("Inicio GetValue")); }));
  worker->DesconectarThread();
  worker->Terminate();
  ASSERT_TRUE(esperar([&] { return janela.fim.load(); }));
  EXPECT_TRUE(registros().isEmpty());
  // A requested stop ends the run as an invalid product code does, but it must not be flagged as
  // an error.
  EXPECT_FALSE(janela.erroThread);
}

TEST_F(WorkerTest, TodasComLinhaTorfresmaAbreAPortaDaPrimeira) {
  // The context is filled by hand instead of by selecionaLinha: id 0, "TODAS" and no supplier.
  // Conveyor and port can then come only from primeiraTorfresma. The worker is not started, as
  // both are already known after Create.
  janela.ctx.linha.set(QStringLiteral("id_linha_producao"), 0);
  janela.ctx.linha.set(QStringLiteral("descricao"), QStringLiteral("TODAS"));
  janela.ctx.linha.set(QStringLiteral("imprime_etiqueta_erro"), 1);
  db::Registro primeira;
  primeira.set(QStringLiteral("port_automatizacao"), double(porta));
  janela.ctx.primeiraTorfresma = primeira;
  worker = TThreadLeitura::Create(janela, conexao);
  ASSERT_TRUE(worker);
  EXPECT_EQ(worker->esteira(), "Torfresma");
  EXPECT_EQ(worker->portaServidor(), porta);
}

TEST_F(WorkerTest, EstacaoSemEsteiraSuportadaNaoCriaOWorker) {
  selecionaLinha(13);
  EXPECT_FALSE(TThreadLeitura::Create(janela, conexao));
  EXPECT_EQ(janela.avisos.size(), 1);
}

TEST_F(WorkerTest, AplipackDecodificaENaoLidoUmaVez) {
  QTcpServer servidor;  // the integrator's controller
  ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, porta));
  selecionaLinha(12);
  worker = TThreadLeitura::Create(janela, conexao);
  ASSERT_TRUE(worker);
  // The connection may already be queued, and waitForNewConnection would then wait for another
  // one, so the queue is checked first. The link is accepted before Start is called.
  ASSERT_TRUE(servidor.hasPendingConnections() || servidor.waitForNewConnection(3000));
  // The socket is a child of servidor, which deletes it.
  QTcpSocket* cliente = servidor.nextPendingConnection();
  worker->Start();

  // Counterpart of enviaEEspera for this link; it returns the result so that the caller can check
  // it.
  auto enviaAplipack = [&](const QString& m) {
    const int antes = janela.atualizacoes;
    cliente->write(peripherals::paraCodigoSistema(m));
    cliente->flush();
    return esperar([&] { return janela.atualizacoes > antes; });
  };
  // The surrounding blanks do not hide the text, and the next message, sent without them, still
  // counts as a repeat.
  EXPECT_TRUE(enviaAplipack(QStringLiteral("  NO LEIDO  ")));
  cliente->write(peripherals::paraCodigoSistema(QStringLiteral("NO LEIDO")));  // same text again: not taken
  cliente->flush();
  esperar([] { return false; }, 300);
  EXPECT_EQ(janela.atualizacoes, 1);
  // Unknown alphanumeric id, then a pre-label on an inactive line.
  EXPECT_TRUE(enviaAplipack(QStringLiteral("01ZZ99999 001234 05 1.234")));
  EXPECT_TRUE(enviaAplipack(QStringLiteral("01AB00003 001234 05 1.234")));

  const QList<Linha> l = registros();
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].mensagem, erros::ERROR_0023);
  // The unread box is recorded without its text, unlike the rejected Torfresma readings, whose
  // rows keep it.
  EXPECT_EQ(l[0].stringPlc, QString());
  EXPECT_EQ(l[1].mensagem, erros::ERROR_0004);
  EXPECT_EQ(l[2].mensagem, erros::ERROR_0014);
  EXPECT_EQ(l[2].idLinha, 11);
}

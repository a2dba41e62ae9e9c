// The host program as the ERP client: run against a test database, as a black box.
#include "support/test_database.h"
#include "leitor_data_matrix.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QThread>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <cstdlib>
#include <memory>

namespace {

// Deleters for unique_ptr, so that a connection or result is also freed when a failing ASSERT
// returns early from a test.
struct PgFinish { void operator()(PGconn* c) const { PQfinish(c); } };
struct PgClear { void operator()(PGresult* r) const { PQclear(r); } };

// What one run of the host left behind. In codigo, -1 means it did not start or did not end in
// time and -2 that it crashed; other values are its exit code.
struct Execucao {
  int codigo = -1;
  QString saida;
  QString erros;
};

// GoogleTest builds a new fixture object for each test, so each one starts with its own db_ and
// can insert fixed ids without meeting rows of another test.
class HostTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // QCoreApplication keeps a reference to argc and the argv pointers for its whole life, so they
    // are static and outlast this function.
    static int argc = 1;
    static char nome[] = "host_test";
    static char* argv[] = {nome, nullptr};
    // The application object is left alive until the process ends. The check keeps a second one
    // from being created, which Qt does not allow, if the suite is set up again.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  // The usual way to run the host: the inherited environment plus Qt's offscreen platform, so its
  // windows need no display. Tests that vary the platform call the other overload.
  static Execucao roda(const QStringList& argumentos) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return roda(argumentos, env);
  }

  // Runs the host to its end with exactly the given environment and collects its exit code and
  // both output streams.
  static Execucao roda(const QStringList& argumentos, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PA_ERP_HOST), argumentos);
    Execucao e;
    // After two minutes the host is killed and waited for, so no process outlives the test. The
    // result then keeps codigo at -1 with empty texts, which no expected exit code matches.
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished(10000);
      return e;
    }
    // After a crash exitCode is not meaningful, so -2 stands in for it and cannot be taken for one
    // of the codes 0, 1 or 2 that the tests expect.
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erros = QString::fromUtf8(p.readAllStandardError());
    return e;
  }

  // With false the tests insert the plant data they need themselves; those that want the demo
  // plant's rows create a second database with true.
  pa::test::TestDatabase db_{false};

  // Rows of every session, seen past the per-session view.
  QString linhasDeSessao() {
    std::unique_ptr<PGconn, PgFinish> c(PQconnectdb(db_.adminConninfo().c_str()));
    // Gives name=value pairs joined by semicolons in n_value order. string_agg over no rows is
    // null, so the outer coalesce turns "no rows" into an empty string.
    std::unique_ptr<PGresult, PgClear> r(PQexec(
        c.get(), "select coalesce(string_agg(name || '=' || coalesce(c_value, ''), ';' order by n_value), '') "
                 "from tovra_sessao.tovra_session"));
    // The error comes back as text, so a failed query cannot pass for an empty table and shows up
    // in the failed comparison.
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) return QStringLiteral("error: ") + QString::fromUtf8(PQerrorMessage(c.get()));
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
  }
};

TEST_F(HostTest, CarregaOModuloQueConsomeOsParametros) {
  const Execucao e = roda({QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()), QStringLiteral("--language"), QStringLiteral("3"),
                           QStringLiteral("--company"), QStringLiteral("5")});
  ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
  EXPECT_EQ(e.saida, QStringLiteral("module loaded: language=3\n"));
  // The host has ended, but ending alone does not remove its rows, as the next test shows. An
  // empty answer therefore means they were deleted during the run.
  EXPECT_EQ(linhasDeSessao(), QString());
}

TEST_F(HostTest, SemModuloAsLinhasFicam) {
  // The same host without a module to load: its rows stay, which shows they were written at all.
  const Execucao e = roda({QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()), QStringLiteral("--language"), QStringLiteral("2"),
                           QStringLiteral("--module"), QStringLiteral("/nonexistent/libnada.so")});
  // The load fails after the session rows are written, hence exit code 1 together with two rows.
  // No --company was given, so the company row shows the default of 1.
  EXPECT_EQ(e.codigo, 1);
  EXPECT_EQ(linhasDeSessao(), QStringLiteral("*BDE*LANGUAGE=2;*BDE*DEFAULT COMPANY=1"));
}

TEST_F(HostTest, OpcoesInvalidas) {
  // Exit code 2 stands for a refused command line, 1 for a failure after the options were
  // accepted.
  EXPECT_EQ(roda({}).codigo, 2);                                        // --conninfo is required
  EXPECT_EQ(roda({QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()), QStringLiteral("--language"), QStringLiteral("x")}).codigo, 2);
  // These options are well formed but lead nowhere: libpq takes a host that starts with a slash as
  // a socket directory, so the connection fails without touching the network.
  const Execucao e = roda({QStringLiteral("--conninfo"), QStringLiteral("host=/nonexistent port=1 dbname=x")});
  EXPECT_EQ(e.codigo, 1);
}

TEST_F(HostTest, AjudaListaTodasAsOpcoesAceitas) {
  const Execucao e = roda({QStringLiteral("--help")});
  ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
  for (const char* opcao : {"--conninfo", "--language", "--company", "--module", "--open-window", "--line", "--date",
                            "--start", "--run-for", "--screenshot", "--print-grid", "--error-table-pdf", "--search", "--print-search"})
    EXPECT_TRUE(e.saida.contains(QString::fromLatin1(opcao))) << opcao;
}

// Reading the command line needs no screen: help and refused options come out where no platform
// plugin can start.
TEST_F(HostTest, OpcoesLidasSemTela) {
  QProcessEnvironment semTela = QProcessEnvironment::systemEnvironment();
  // Without these variables Qt is told neither which platform to use nor where a display is, even
  // when the tests run on a desktop.
  for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) semTela.remove(QString::fromLatin1(v));
  // Copied before the insert, so the two environments differ: one names no platform, the other
  // names a plugin that does not exist.
  QProcessEnvironment plataformaInexistente = semTela;
  plataformaInexistente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nenhuma-tela"));
  for (const QProcessEnvironment& env : {semTela, plataformaInexistente}) {
    const Execucao ajuda = roda({QStringLiteral("--help")}, env);
    EXPECT_EQ(ajuda.codigo, 0) << ajuda.erros.toStdString();
    EXPECT_TRUE(ajuda.saida.contains(QStringLiteral("--conninfo"))) << ajuda.saida.toStdString();
    // Values just outside the accepted range of 1 to 3 on both sides, and a negative one, which
    // must be read as a value although it starts with a dash.
    for (const char* lingua : {"0", "4", "-1"}) {
      const Execucao e = roda({QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()),
                               QStringLiteral("--language"), QString::fromLatin1(lingua)}, env);
      EXPECT_EQ(e.codigo, 2) << lingua << e.erros.toStdString();
      EXPECT_TRUE(e.erros.contains(QStringLiteral("1 (Portuguese), 2 (Spanish), 3 (English)"))) << e.erros.toStdString();
      // The refusal goes to the error stream alone, so a caller reading standard output gets
      // nothing.
      EXPECT_TRUE(e.saida.isEmpty());
    }
  }
}

// The four search dialogs opened through the module's export, as the ERP client opens them: each
// shows the demo plant's rows, and a cancelled one gives no value.
TEST_F(HostTest, PesquisasAbremComAsLinhasDoBanco) {
  pa::test::TestDatabase demo{true};
  // The name given to --search, the object name the host prints for it, a piece of one row that
  // must be shown and the number of rows.
  struct Caso { const char* nome; const char* objeto; const char* linha; int linhas; };
  for (const Caso& c : {Caso{"global", "F_PesquisaGlobal", "100101\tPicanha bovina resfriada", 6},
                        Caso{"global2", "F_PesquisaGlobal2", "100102\tAlcatra bovina resfriada", 6},
                        Caso{"global5", "F_PesquisaGlobal5", "200104\tFígado bovino congelado", 6},
                        // Its statement has an "ativo" column: the active filter is on when it opens.
                        Caso{"global5report", "F_PesquisaGlobal5Report", "Cortes Torfresma", 4}}) {
    const Execucao e = roda({QStringLiteral("--conninfo"), QString::fromStdString(demo.conninfo()),
                             QStringLiteral("--search"), QString::fromLatin1(c.nome), QStringLiteral("--print-search")});
    EXPECT_EQ(e.codigo, 0) << c.nome << e.erros.toStdString();
    // For the first case this looks for "SEARCH F_PesquisaGlobal 6" and a line end. The space
    // after the name keeps F_PesquisaGlobal2 from matching, and the line end keeps 6 from matching
    // 60.
    EXPECT_TRUE(e.saida.contains(QStringLiteral("SEARCH %1 %2\n").arg(QString::fromLatin1(c.objeto)).arg(c.linhas)))
        << c.nome << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QString::fromUtf8(c.linha))) << c.nome << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("search cancelled\n"))) << c.nome;
    EXPECT_FALSE(e.saida.contains(QStringLiteral("desativada"))) << c.nome;
  }
  // An unknown search name is refused like any other bad option.
  EXPECT_EQ(roda({QStringLiteral("--conninfo"), QString::fromStdString(demo.conninfo()), QStringLiteral("--search"),
                  QStringLiteral("nenhuma")}).codigo, 2);
}

// The error-code table saved by the operator option: its pages, rasterised as a printer would,
// carry the 30 codes as Data Matrix symbols a scanner reads back.
TEST_F(HostTest, TabelaDeErrosSalvaEmPdfComSimbolosLegiveis) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("tabela.pdf"));
  const Execucao e = roda({QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()),
                           QStringLiteral("--error-table-pdf"), pdf});
  ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
  EXPECT_TRUE(e.saida.contains(QStringLiteral("error table saved: ") + pdf));
  QProcess raster;
  // pdftoppm writes one grey PNG per page at 150 dpi, named p-1.png, p-2.png and so on in the
  // temporary directory.
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                            QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("p"))});
  ASSERT_TRUE(raster.waitForFinished(60000));
  ASSERT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
  QStringList lidos;
  int paginas = 0;
  // Stops at the first missing page number, so paginas counts the pages found in an unbroken run
  // from 1. The names carry no leading zeros because pdftoppm pads them only from ten pages on.
  for (int i = 1; QFile::exists(dir.filePath(QStringLiteral("p-%1.png").arg(i))); ++i, ++paginas)
    lidos << pa::test::lerDataMatrix(QImage(dir.filePath(QStringLiteral("p-%1.png").arg(i))));
  EXPECT_EQ(paginas, 3);
  QStringList esperados;
  // Codes are padded to four digits, so 1 becomes ERROR_0001. The 22 codes here and the 8 from
  // 9992 to 9999 make up the 30.
  for (int c = 1; c <= 22; ++c) esperados << QStringLiteral("ERROR_%1").arg(c, 4, 10, QLatin1Char('0'));
  for (int c = 9992; c <= 9999; ++c) esperados << QStringLiteral("ERROR_%1").arg(c);
  // The symbols may be read in any order on a page, so they are sorted; the expected list is
  // already in text order thanks to the padding. Comparing the joined lists also catches a missing
  // or repeated symbol.
  lidos.sort();
  EXPECT_EQ(lidos.join(QLatin1Char(' ')).toStdString(), esperados.join(QLatin1Char(' ')).toStdString());
}

}  // namespace

// The main job end to end: the operator starts a Torfresma line in the window and the controller
// gets one byte-exact answer per rejected box, while the database gets one row per outcome.
TEST_F(HostTest, LinhaTorfresmaRespondeAoControladorEGravaUmaLinhaPorResultado) {
  // Port 0 lets the system pick a free port. The socket is closed again because the host has to
  // listen on that number itself, which reaches it through port_automatizacao.
  QTcpServer livre;
  ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
  const quint16 porta = livre.serverPort();
  livre.close();
  // The least a line needs to run: a company, the line with its port, the operator's right to it,
  // a product and one label, 1000000005. The last row ties that label to lot 77, which makes its
  // box a used one. Its id of -1 keeps it out of the query below, which takes ids above 0.
  db_.exec(QStringLiteral(
      "insert into tovra_fis.empresa(codigo_empresa, razao_social) values (1, 'FRIGORIFICO TESTE');"
      "insert into tovra.empresa_usuario(codigo_empresa) values (1);"
      "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
      "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro, port_automatizacao)"
      " values (10, 1, 'DESOSSA', 1, 1, 'Torfresma', 0, %1);"
      "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values ('erp_operador', 10);"
      "insert into tovra_ven.produto(sequencial_produto, codigo_produto, descricao) values (7, 1234, 'PICANHA');"
      "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, sequencial_produto, id_linha_producao, amostra)"
      " values (1000000005, 7, 10, 'N');"
      "insert into tovra_pcp.producao_automatica(id_producao_automatica, id_pre_etiqueta, id_lote_entrada)"
      " values (-1, 1000000005, 77);")
               .arg(porta)
               .toStdString());

  QTemporaryDir pasta;
  QFile leituras(pasta.filePath(QStringLiteral("leituras.txt")));
  ASSERT_TRUE(leituras.open(QIODevice::WriteOnly));
  // Three readings, one per outcome. The first names box 1099999999, which was not inserted, so
  // ERROR_0004; ERRO2 is a failed reading, so ERROR_0025; the third names box 1000000005, already
  // tied to a lot, so ERROR_0005.
  leituras.write("0000012341099999999R1005%12345g\nERRO2\n0000012341000000005R1005%12345g\n");
  leituras.close();

  QProcess host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-TESTE"));
  host.setProcessEnvironment(env);
  // No input is sent to this host: --start sets the line going, --run-for ends the run and
  // --print-grid prints the rows that are checked at the end.
  host.start(QStringLiteral(PA_ERP_HOST),
             {QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()), QStringLiteral("--line"), QStringLiteral("10"),
              QStringLiteral("--date"), QDate::currentDate().toString(Qt::ISODate), QStringLiteral("--start"),
              QStringLiteral("--run-for"), QStringLiteral("12"), QStringLiteral("--print-grid")});
  QProcess controlador;
  // The simulator may be up before the host listens, so it is given time to connect.
  controlador.start(QStringLiteral(PA_TORFRESMA_SIM),
                    {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--file"), leituras.fileName(),
                     QStringLiteral("--connect-timeout"), QStringLiteral("30"), QStringLiteral("--interval"), QStringLiteral("50")});
  ASSERT_TRUE(controlador.waitForFinished(60000));
  ASSERT_TRUE(host.waitForFinished(60000));
  const QString conversa = QString::fromUtf8(controlador.readAllStandardOutput());
  const QString tela = QString::fromUtf8(host.readAllStandardOutput());
  ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

  // Keeps just the answers from the simulator's output. They must stand in the order of the
  // readings.
  const QStringList respostas = conversa.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^ANSWER ")));
  EXPECT_EQ(respostas, (QStringList{
                           QStringLiteral("ANSWER 400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"),
                           QStringLiteral("ANSWER 400: ERROR_0025: Falha na leitura (ERRO2) Torfresma"),
                           QStringLiteral("ANSWER 400: ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"),
                       }))
      << conversa.toStdString();

  std::unique_ptr<PGconn, PgFinish> c(PQconnectdb(db_.adminConninfo().c_str()));
  // The first ten characters of a message are its code, as in ERROR_0004. Ordering by id gives the
  // order of creation, so a missing, extra or swapped row changes the string.
  std::unique_ptr<PGresult, PgClear> r(PQexec(
      c.get(), "select string_agg(substr(mensagem_erro, 1, 10), ',' order by id_producao_automatica)"
               "  from tovra_pcp.producao_automatica where id_producao_automatica > 0 and id_linha_producao = 10"));
  ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK);
  EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "ERROR_0004,ERROR_0025,ERROR_0005");

  // After the host's own line: the window's status line after "Parar", then the day's rows,
  // newest first.
  QStringList linhas = tela.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // removeAll returns how many lines it took out, so one call both checks that RUNNING was printed
  // once and clears it from the lines counted next.
  EXPECT_EQ(linhas.removeAll(QStringLiteral("RUNNING")), 1) << tela.toStdString();  // said once the line started
  // One line of the host's own, the status line and three grid rows make five. This is an ASSERT
  // because the indexes below rely on it.
  ASSERT_EQ(linhas.size(), 5) << tela.toStdString();
  EXPECT_EQ(linhas[1].toStdString(), "Parado");
  EXPECT_TRUE(linhas[2].endsWith(QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)")));
  EXPECT_TRUE(linhas[4].endsWith(QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)")));

}

namespace {

// The host as the station, driven from its standard input ("stop" ends it), and its line's
// controller on loopback.
struct EstacaoHost {
  QProcess host;
  QTcpSocket controlador;

  // Returns true once the line runs and the controller is connected. The limit given to --run-for
  // is a fallback; normally the destructor ends the host sooner.
  bool inicia(const std::string& conninfo, quint16 porta) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-DEMO"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(PA_ERP_HOST),
               {QStringLiteral("--conninfo"), QString::fromStdString(conninfo), QStringLiteral("--line"), QStringLiteral("3"),
                QStringLiteral("--date"), QDate::currentDate().toString(Qt::ISODate), QStringLiteral("--start"),
                QStringLiteral("--run-for"), QStringLiteral("300")});
    QByteArray saida;
    QDeadlineTimer limite(60000);
    // The output is gathered because the word may arrive split over two reads. The loop also ends
    // when the host exits or the minute is over, and the check after it tells these apart from
    // success.
    while (!saida.contains("RUNNING") && !limite.hasExpired() && host.waitForReadyRead(int(limite.remainingTime())))
      saida += host.readAllStandardOutput();
    if (!saida.contains("RUNNING")) return false;
    // Connecting waits until RUNNING has been seen, since the port is not sure to be open before
    // that.
    controlador.connectToHost(QHostAddress::LocalHost, porta);
    return controlador.waitForConnected(10000);
  }
  void envia(const QString& texto) {
    // Latin-1 sends one byte per character, the same encoding the expected answers are built with.
    controlador.write(texto.toLatin1());
    // No event loop runs in these tests, so the bytes are pushed out here instead of waiting for
    // one.
    controlador.flush();
  }
  // What the controller got, once `esperado` bytes came or the time ran out.
  QByteArray resposta(int esperado) {
    QByteArray r;
    QDeadlineTimer limite(60000);
    // An answer may come in pieces. On a timeout or a closed connection the part received so far
    // is returned, and the caller's comparison shows what is missing.
    while (r.size() < esperado && !limite.hasExpired() && controlador.waitForReadyRead(int(limite.remainingTime())))
      r += controlador.readAll();
    return r;
  }
  ~EstacaoHost() {
    // A test may have killed the host already; then there is nothing left to stop.
    if (host.state() == QProcess::NotRunning) return;
    host.write("stop\n");
    // A host that ignores "stop" for a minute is killed, and the wait after it collects the
    // process before the members are destroyed.
    if (!host.waitForFinished(60000)) host.kill();
    host.waitForFinished(10000);
  }
};

// One label as a network printer receives it: the bytes of one connection.
QByteArray etiquetaRecebida(QTcpServer& impressora) {
  if (!impressora.waitForNewConnection(60000)) return {};
  // The server would keep this socket as its child until its own end; holding it here closes the
  // connection as soon as the label has been read.
  std::unique_ptr<QTcpSocket> s(impressora.nextPendingConnection());
  QByteArray dados;
  QDeadlineTimer limite(60000);
  while (!dados.contains("^XZ") && !limite.hasExpired() && s->waitForReadyRead(int(limite.remainingTime()))) dados += s->readAll();
  return dados;
}

}  // namespace

// The station dies between a box's COMMIT and its label. Started again, the diverted box fed
// again gets its one label and its "200", and stays one box.
TEST_F(HostTest, EstacaoMortaEntreOCommitEAEtiquetaCompletaACaixaLidaDeNovo) {
  pa::test::TestDatabase demo(true);
  // The test plays the printer. This server stays open, unlike livre below, whose port the host
  // has to take over.
  QTcpServer impressora;
  ASSERT_TRUE(impressora.listen(QHostAddress::LocalHost, 0));
  QTcpServer livre;
  ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
  const quint16 porta = livre.serverPort();
  livre.close();
  demo.exec(QStringLiteral("update tovra_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 3;"
                           "update tovra_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%2';")
                .arg(porta)
                .arg(impressora.serverPort())
                .toStdString());
  std::unique_ptr<PGconn, PgFinish> c(PQconnectdb(demo.adminConninfo().c_str()));
  // An empty string stands for a failed query or for anything but one row, so it cannot match the
  // non-empty values expected below.
  const auto valor = [&](const char* sql) {
    std::unique_ptr<PGresult, PgClear> r(PQexec(c.get(), sql));
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
  };

  {
    EstacaoHost primeira;
    ASSERT_TRUE(primeira.inicia(demo.conninfo(), porta));
    primeira.envia(QStringLiteral("0001001021000300001R1007%20800g"));
    // The label is on its way to the printer, so the box is committed: the station dies now.
    ASSERT_TRUE(impressora.waitForNewConnection(60000));
    primeira.host.kill();
    // The process must be gone before the second host starts, because both listen on the same
    // port.
    ASSERT_TRUE(primeira.host.waitForFinished(30000));
    // The dead host's connection is taken off the queue. Left there, it would be the one
    // etiquetaRecebida picks up instead of the second host's.
    delete impressora.nextPendingConnection();
  }
  EXPECT_EQ(valor("select count(*) from tovra_pcp.lote_entrada"), QStringLiteral("1"));
  // The box is stored but both its label and its answer are still owed, which is what the second
  // start has to make good.
  EXPECT_EQ(valor("select etiqueta_devida || '/' || resposta_devida from tovra_pcp.conclusao_caixa"), QStringLiteral("1/1"));
  const QString numero = valor("select numero_caixa from tovra_pcp.lote_entrada");
  // With an empty number the search for "Caixa: " below would match a label of any box.
  ASSERT_FALSE(numero.isEmpty());

  {
    EstacaoHost segunda;
    ASSERT_TRUE(segunda.inicia(demo.conninfo(), porta));
    // The same box number again, 1000300001, now read with 20810g instead of 20800g. It must be
    // completed, not stored a second time.
    segunda.envia(QStringLiteral("0001001021000300001R1007%20810g"));
    const QByteArray etiqueta = etiquetaRecebida(impressora);
    // In Latin-1 this is 17 bytes, one per character; in UTF-8 the two accented letters would make
    // it 19. The size tells resposta how much to wait for.
    const QByteArray ok = QStringLiteral("200: Transação OK").toLatin1();
    EXPECT_EQ(segunda.resposta(ok.size()), ok);
    EXPECT_TRUE(etiqueta.contains(("Caixa: " + numero).toLatin1())) << etiqueta.toStdString();
  }
  EXPECT_EQ(valor("select count(*) from tovra_pcp.lote_entrada"), QStringLiteral("1"));
  // Label and answer are both settled, and the count above is still one.
  EXPECT_EQ(valor("select etiqueta_devida || '/' || resposta_devida from tovra_pcp.conclusao_caixa"), QStringLiteral("0/0"));
  // The station has ended: no second label was sent.
  EXPECT_FALSE(impressora.waitForNewConnection(0));
}

// A serial station end to end: the operator starts the line in the window, the reader simulator
// scans barcodes on one pseudo-terminal and the scale simulator streams its strings on another.
TEST_F(HostTest, EstacaoSerialLeCodigoPesaEGravaUmaLinhaPorResultado) {
  QTemporaryDir pasta;
  // Path names for the two pseudo-terminals. They go into the database as serial ports before the
  // simulators have created them.
  const QString leitorLink = pasta.filePath(QStringLiteral("leitor"));
  const QString balancaLink = pasta.filePath(QStringLiteral("balanca"));
  db_.exec(QStringLiteral(
      "insert into tovra_fis.empresa(codigo_empresa, razao_social) values (1, 'FRIGORIFICO TESTE');"
      "insert into tovra.empresa_usuario(codigo_empresa) values (1);"
      "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
      "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro, timeout_pesagem)"
      " values (20, 1, 'MIUDOS', 1, 1, '', 0, 2000);"
      "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values ('erp_operador', 20);"
      "insert into tovra_ven.produto(sequencial_produto, codigo_produto, descricao) values (7, 1234, 'FIGADO');"
      "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, sequencial_produto, id_linha_producao, amostra)"
      " values (1000000007, 7, 20, 'N');"
      "insert into tovra_pcp.balanca(id_balanca, nome_modelo_balanca, rotina) values (1, 'GENERICA', 'G');"
      "insert into tovra_pcp.parametro_balanca(id_parametro_balanca, estacao, codigo_empresa, bits_dados,"
      "  bits_parada, bits_segundos, caracter_estab, inicio_string, fim_string, numero_decimais, paridade,"
      "  posicoes_estab, posicoes_peso, tamanho_string, utiliza_estabilizacao_balanca, porta, porta_leitor,"
      "  string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor)"
      " values (1, 'ESTACAO-TESTE', 1, 8, 1, 9600, 'E', 2, 3, 3, 'NENHUM', 1, 2, 6, 1, '%1', '%2', chr(13),"
      "  9600, 8, 1, 'NENHUM');"
      "insert into tovra_pcp.parametro_balanca_item(id_parametro_balanca_item, id_parametro_balanca, id_balanca,"
      "  padrao, comunicacao) values (1, 1, 1, 1, 'S');")
               .arg(balancaLink, leitorLink)
               .toStdString());
  QFile codigos(pasta.filePath(QStringLiteral("codigos.txt")));
  ASSERT_TRUE(codigos.open(QIODevice::WriteOnly));
  // Four codes, each with its own outcome: one without the R part gives ERROR_0019, one with box
  // number 0000000000 gives ERROR_0001, box 1099999999 was not inserted and gives ERROR_0004, and
  // box 1000000007 exists and gets weighed.
  codigos.write("000001234100000000720100\n0000012340000000000R1001%\n0000012341099999999R1001%\n"
                "0000012341000000007R1001%\n");
  codigos.close();

  QProcess balanca;
  balanca.start(QStringLiteral(PA_BALANCA_SIM), {QStringLiteral("--pty-link"), balancaLink, QStringLiteral("--kg"),
                                                 QStringLiteral("12.345"), QStringLiteral("--interval"), QStringLiteral("30"),
                                                 QStringLiteral("--settle"), QStringLiteral("0")});
  QProcess leitor;
  // With --on-input the reader sends its next code when a line arrives on its standard input, so
  // the loop below sets the pace.
  leitor.start(QStringLiteral(PA_LEITOR_SIM), {QStringLiteral("--pty-link"), leitorLink, QStringLiteral("--file"),
                                               codigos.fileName(), QStringLiteral("--on-input"),
                                               QStringLiteral("--linger"), QStringLiteral("60000")});
  // The first output of each simulator is taken as the sign that it is up, so the host does not
  // look for a port that is not there yet.
  ASSERT_TRUE(balanca.waitForReadyRead(10000));
  ASSERT_TRUE(leitor.waitForReadyRead(10000));
  std::unique_ptr<PGconn, PgFinish> c(PQconnectdb(db_.adminConninfo().c_str()));
  // Counts from 0, as this test inserts no row into the table beforehand. A failed query gives -1,
  // which is below any number waited for.
  auto linhas = [&] {
    std::unique_ptr<PGresult, PgClear> r(PQexec(c.get(), "select count(*) from tovra_pcp.producao_automatica"));
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(r.get(), 0, 0)) : -1;
  };

  QProcess host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The same text as estacao in the inserted parametro_balanca row, which holds the serial
  // settings.
  env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-TESTE"));
  host.setProcessEnvironment(env);
  host.start(QStringLiteral(PA_ERP_HOST),
             {QStringLiteral("--conninfo"), QString::fromStdString(db_.conninfo()), QStringLiteral("--line"), QStringLiteral("20"),
              QStringLiteral("--date"), QDate::currentDate().toString(Qt::ISODate), QStringLiteral("--start"),
              QStringLiteral("--run-for"), QStringLiteral("120"), QStringLiteral("--print-grid")});
  // The operator scans each box once the line runs and the previous box has its row.
  QByteArray saida;
  while (!saida.contains("RUNNING\n") && host.waitForReadyRead(30000)) saida += host.readAllStandardOutput();
  ASSERT_TRUE(saida.contains("RUNNING\n")) << saida.toStdString() << host.readAllStandardError().toStdString();
  // One scan at a time: the next is sent when the row of the previous one is in the table. The
  // equality check after the wait fails on a missing row and on a surplus one.
  for (int n = 1; n <= 4; ++n) {
    leitor.write("\n");
    ASSERT_TRUE(leitor.waitForBytesWritten(10000));
    QDeadlineTimer prazo(30000);
    while (linhas() < n && !prazo.hasExpired()) QThread::msleep(5);
    ASSERT_EQ(linhas(), n);
  }
  host.write("stop\n");
  ASSERT_TRUE(host.waitForBytesWritten(10000));
  // The outcome is kept and checked after the simulators are stopped; an ASSERT here would return
  // before they are ended.
  const bool terminou = host.waitForFinished(60000);
  leitor.kill();
  balanca.kill();
  leitor.waitForFinished(5000);
  balanca.waitForFinished(5000);
  ASSERT_TRUE(terminou);
  ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

  std::unique_ptr<PGresult, PgClear> r(PQexec(
      c.get(), "select substr(mensagem_erro, 1, 10), string_plc from tovra_pcp.producao_automatica"
               " where id_producao_automatica > 0 order by id_producao_automatica"));
  ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK);
  ASSERT_EQ(PQntuples(r.get()), 4) << host.readAllStandardOutput().toStdString();
  EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "ERROR_0019");
  // This row holds a string of zeros in string_plc rather than the code that was scanned.
  EXPECT_STREQ(PQgetvalue(r.get(), 0, 1), "00000000000000000000000000000g");
  EXPECT_STREQ(PQgetvalue(r.get(), 1, 0), "ERROR_0001");
  // The rows come in the order of the codes in the file, so row 2 belongs to the third scan, box
  // 1099999999.
  EXPECT_STREQ(PQgetvalue(r.get(), 2, 0), "ERROR_0004");
  // The weighed box goes on to the box rules with the scale's weight in grams.
  EXPECT_STREQ(PQgetvalue(r.get(), 3, 1), "0000012341000000007R1001%12345g");
}

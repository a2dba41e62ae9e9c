/*
 * Runs the two controller simulators as child processes and plays the module's end of the link
 * inside the test. For Torfresma the test owns the listening socket and the simulator dials in;
 * for Aplipack the simulator listens, prints its port and the test dials. The sockets are served
 * by signal handlers, so while one is in use the waits have to turn this thread's event loop. The
 * outcome is judged from the exit code or process state, the bytes received and the SENT and
 * ANSWER lines on standard output.
 */
#include "peripherals/codepage.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

namespace pa::test {
QCoreApplication& qtApp();
}

using pa::peripherals::paraCodigoSistema;

namespace {

// Upper limit of each wait, in milliseconds. A wait ends as soon as its condition holds, so the
// generous value costs time only when a test fails.
constexpr int kLimiteMs = 20000;

// Takes what is still unread on standard output, so lines already fetched with readLine, such as
// LISTENING, are not in the result.
QStringList linhas(QProcess& p) {
  return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Closing the file flushes the content, so the simulator can read it by name. The caller keeps the
// QTemporaryFile alive until the simulator is done, because its destructor removes the file.
QString arquivo(QTemporaryFile& f, const QByteArray& conteudo) {
  EXPECT_TRUE(f.open());
  f.write(conteudo);
  f.close();
  return f.fileName();
}

// The module's side of a Torfresma link: answers every complete expected message except the
// ones listed as unanswered.
TEST(TorfresmaSim, SendsEachMessageAndPrintsTheAnswers) {
  pa::test::qtApp();
  const QStringList mensagens{QStringLiteral("000001234000000012300101%12345g"), QStringLiteral("ERRO3"),
                              QStringLiteral("000001234000000012400101%12000g")};
  QTcpServer modulo;
  ASSERT_TRUE(modulo.listen(QHostAddress::LocalHost, 0));
  QByteArray recebido;
  int proxima = 0;
  QObject::connect(&modulo, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = modulo.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
      recebido += s->readAll();
      // TCP may split or join messages, so the bytes are gathered and a message counts only when
      // its whole text stands at the front. A wrong byte stops the loop for good and leaves
      // proxima below 3.
      while (proxima < mensagens.size() && recebido.startsWith(mensagens[proxima].toLatin1())) {
        recebido.remove(0, mensagens[proxima].size());
        if (proxima == 0) s->write(paraCodigoSistema(QStringLiteral("200: Transação OK")));
        if (proxima == 1) s->write(paraCodigoSistema(QStringLiteral("400: ERROR_0026: Falha na comunicação")));
        ++proxima;  // the last one stays unanswered
      }
    });
  });

  QTemporaryFile f;
  const QString caminho = arquivo(f, "# bench\n" + mensagens.join(QLatin1String("\n\n")).toLatin1() + "\n");
  QProcess sim;
  sim.start(QStringLiteral(TORFRESMA_SIM),
            {QStringLiteral("--port"), QString::number(modulo.serverPort()), QStringLiteral("--file"), caminho,
             QStringLiteral("--interval"), QStringLiteral("20"), QStringLiteral("--answer-timeout"),
             QStringLiteral("300"), QStringLiteral("--hex")});
  ASSERT_TRUE(sim.waitForStarted(kLimiteMs));
  // qWaitFor keeps the event loop turning for the module's handlers. A blocking waitForFinished
  // would stop them, and no message would be answered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim.state() == QProcess::NotRunning; }, kLimiteMs));
  EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
  EXPECT_EQ(proxima, 3);

  // The hex line shows the code page on the wire: ç and ã travel as the single bytes e7 and e3,
  // not as UTF-8 pairs.
  QStringList esperadas{QStringLiteral("SENT ") + mensagens[0], QStringLiteral("ANSWER 200: Transação OK"),
                        QStringLiteral("ANSWER-HEX 32 30 30 3a 20 54 72 61 6e 73 61 e7 e3 6f 20 4f 4b"),
                        QStringLiteral("SENT ") + mensagens[1],
                        QStringLiteral("ANSWER 400: ERROR_0026: Falha na comunicação")};
  const QStringList saida = linhas(sim);
  QStringList relevantes;
  for (const QString& l : saida)
    if (l.startsWith(QLatin1String("SENT")) || l.startsWith(QLatin1String("ANSWER")) || l.startsWith(QLatin1String("NO-ANSWER")))
      relevantes << l;
  // Eight lines are needed because index 7 is read below. Indexes 0 to 4 are compared with
  // esperadas, 5 is passed over, and 6 and 7 are the last message and its missing answer.
  ASSERT_GE(relevantes.size(), 8) << saida.join(QLatin1Char('\n')).toStdString();
  for (int i = 0; i < esperadas.size(); ++i) EXPECT_EQ(relevantes[i], esperadas[i]);
  EXPECT_EQ(relevantes[6], QStringLiteral("SENT ") + mensagens[2]);
  EXPECT_TRUE(relevantes[7].startsWith(QLatin1String("NO-ANSWER")));
}

TEST(TorfresmaSim, GivesUpWhenNothingListens) {
  pa::test::qtApp();
  // Listening on port 0 and closing again yields a port number that was free a moment ago, so the
  // simulator should find nobody there.
  QTcpServer sonda;
  ASSERT_TRUE(sonda.listen(QHostAddress::LocalHost, 0));
  const quint16 porta = sonda.serverPort();
  sonda.close();
  QProcess sim;
  sim.start(QStringLiteral(TORFRESMA_SIM), {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--generate"),
                                            QStringLiteral("1"), QStringLiteral("--connect-timeout"), QStringLiteral("0")});
  ASSERT_TRUE(sim.waitForFinished(kLimiteMs));
  EXPECT_EQ(sim.exitCode(), 2);
}

TEST(AplipackSim, SendsTheFileToTheConnectedModule) {
  pa::test::qtApp();
  const QStringList mensagens{QStringLiteral("01AB12345 001234102 1.234"), QStringLiteral("01 NO LEIDO")};
  QTemporaryFile f;
  const QString caminho = arquivo(f, mensagens.join(QLatin1Char('\n')).toLatin1() + "\n# end\n");
  QProcess sim;
  sim.start(QStringLiteral(APLIPACK_SIM), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--file"), caminho,
                                           QStringLiteral("--interval"), QStringLiteral("30"), QStringLiteral("--linger"),
                                           QStringLiteral("100")});
  ASSERT_TRUE(sim.waitForStarted(kLimiteMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim.canReadLine(); }, kLimiteMs));
  const QString primeira = QString::fromUtf8(sim.readLine()).trimmed();
  ASSERT_TRUE(primeira.startsWith(QLatin1String("LISTENING "))) << primeira.toStdString();
  // "LISTENING " is ten characters long, so mid(10) starts at the port number the system chose for
  // --port 0.
  const quint16 porta = primeira.mid(10).toUShort();

  QTcpSocket modulo;
  QByteArray recebido;
  QObject::connect(&modulo, &QTcpSocket::readyRead, [&] { recebido += modulo.readAll(); });
  modulo.connectToHost(QStringLiteral("127.0.0.1"), porta);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim.state() == QProcess::NotRunning; }, kLimiteMs));
  EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
  // The messages are expected back to back, with no separator and without the file's line ends or
  // comment.
  const QByteArray esperado = paraCodigoSistema(mensagens.join(QString()));
  // The simulator may have exited while its last bytes are still on their way through the socket,
  // so the loop turns until the full length is there before the exact comparison.
  EXPECT_TRUE(QTest::qWaitFor([&] { return recebido.size() >= esperado.size(); }, kLimiteMs));
  EXPECT_EQ(recebido, esperado);
  const QStringList saida = linhas(sim);
  EXPECT_TRUE(saida.contains(QStringLiteral("SENT ") + mensagens[0]));
  EXPECT_TRUE(saida.contains(QStringLiteral("SENT ") + mensagens[1]));
}

// Dropped by the module (the line stopped), a reconnecting controller knocks until the module
// listens again and goes on with its list.
TEST(TorfresmaSim, ReconnectsAfterTheModuleDropsIt) {
  pa::test::qtApp();
  QTcpServer modulo;
  ASSERT_TRUE(modulo.listen(QHostAddress::LocalHost, 0));
  const quint16 porta = modulo.serverPort();
  QByteArray recebido;
  int conexoes = 0;
  const auto aceitar = [&] {
    QTcpSocket* s = modulo.nextPendingConnection();
    ++conexoes;
    QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
      recebido += s->readAll();
      s->write(paraCodigoSistema(QStringLiteral("200: Transação OK")));
      // The first box's answer, then the line stops: port closed, controller dropped.
      if (conexoes == 1) {
        // write only fills Qt's buffer and abort discards what is left in it, so the answer has to
        // be flushed first. Closing the server then makes the next connection attempts fail.
        s->flush();
        s->abort();
        modulo.close();
      }
    });
  };
  QObject::connect(&modulo, &QTcpServer::newConnection, aceitar);
  QProcess sim;
  sim.start(QStringLiteral(TORFRESMA_SIM), {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--generate"),
                                            QStringLiteral("2"), QStringLiteral("--interval"), QStringLiteral("20"),
                                            QStringLiteral("--connect-timeout"), QStringLiteral("0"),
                                            QStringLiteral("--reconnect"), QStringLiteral("--passes"), QStringLiteral("0")});
  ASSERT_TRUE(sim.waitForStarted(kLimiteMs));
  // The listener closes only after data has come in on the first connection, so both conditions
  // together mean that the first reading was received and the controller dropped.
  ASSERT_TRUE(QTest::qWaitFor([&] { return conexoes == 1 && !modulo.isListening(); }, kLimiteMs));
  // The line starts again on the same port, past the connect time-out.
  ASSERT_TRUE(modulo.listen(QHostAddress::LocalHost, porta));
  // A reading ends in g, as in 000001234000000012300101%12345g, and recebido is kept across
  // connections, so two of them mean that the list went on after the reconnect.
  EXPECT_TRUE(QTest::qWaitFor([&] { return conexoes == 2 && recebido.count('g') >= 2; }, kLimiteMs))
      << sim.readAllStandardError().toStdString();
  // With --passes 0 the simulator is expected to keep running after its two readings, so the test
  // has to kill it.
  EXPECT_EQ(sim.state(), QProcess::Running);
  sim.kill();
  sim.waitForFinished(kLimiteMs);
}

}  // namespace

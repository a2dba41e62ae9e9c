// Printer outputs on real files, pipes and loopback sockets; port names; label files.
#include "label_printer_sim/label_printer.h"
#include "labels/arquivo_etiqueta.h"
#include "labels/configuracao.h"
#include "labels/erros.h"
#include "labels/saida.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <unistd.h>

namespace pa::labels {
namespace {

using Tipo = PortaImpressora::Tipo;

TEST(InterpretarPorta, NamesAndTheirOutputs) {
  // For Caminho, alvo is the device or file path; for Tcp it is host:port. In the other rows it is
  // empty and not compared.
  struct Caso { const char* nome; bool prnDispositivo; Tipo tipo; const char* alvo; } casos[] = {
      {"GENERIC", true, Tipo::Generica, ""},
      {"generic", false, Tipo::Generica, ""},
      {"TSPRN", true, Tipo::TextoCups, ""},
      {"tsprn", true, Tipo::Invalida, ""},  // not the text device: a relative file name, refused
      {"PRN", false, Tipo::TextoCups, ""},
      {"PRN", true, Tipo::Caminho, "/dev/lp0"},
      {"COM1", true, Tipo::Caminho, "/dev/ttyS0"},
      {"com3:", true, Tipo::Caminho, "/dev/ttyS2"},
      {"LPT2", true, Tipo::Caminho, "/dev/lp1"},
      {"  /tmp/etq.prn  ", true, Tipo::Caminho, "/tmp/etq.prn"},
      {"tcp://127.0.0.1:9100", true, Tipo::Tcp, "127.0.0.1:9100"},
      {"TCP://printer.local:9100/", true, Tipo::Tcp, "printer.local:9100"},
      {"tcp://[::1]:9100", true, Tipo::Tcp, "::1:9100"},
      {"tcp://host:0", true, Tipo::Invalida, ""},
      {"tcp://host", true, Tipo::Invalida, ""},
      {"etq.prn", true, Tipo::Invalida, ""},
      {"/tmp/../etc/passwd", true, Tipo::Invalida, ""},
      {"   ", true, Tipo::Invalida, ""},
  };
  for (const auto& c : casos) {
    const PortaImpressora p = interpretarPorta(QString::fromLatin1(c.nome), c.prnDispositivo);
    EXPECT_EQ(p.tipo, c.tipo) << c.nome;
    if (c.tipo == Tipo::Caminho) {
      EXPECT_EQ(p.caminho, QString::fromLatin1(c.alvo)) << c.nome;
    }
    if (c.tipo == Tipo::Tcp) {
      // p.porta is a number, so it is turned into text to compare host and port at once. An IPv6
      // host is kept without its brackets.
      EXPECT_EQ(p.host + QLatin1Char(':') + QString::number(p.porta), QString::fromLatin1(c.alvo)) << c.nome;
    }
    if (c.tipo == Tipo::Invalida) {
      EXPECT_FALSE(p.motivo.isEmpty()) << c.nome;
      // An invalid port has to fail here, when the output is made, and not later when a label is
      // sent.
      EXPECT_THROW(abrirSaida(p, 100), ErroSaida) << c.nome;
    }
  }
}

// Follows one output through a normal path, a link, a missing folder and an absent device. In the
// three refused cases the disk is inspected as well, because an exception alone would not prove
// that nothing was created or changed.
TEST(SaidaArquivo, OverwritesTheFileAndNeverFollowsALink) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("porta.prn"));
  SaidaArquivo(arquivo, 1000).enviar("primeira etiqueta longa\r\n");
  // The second label is shorter, 9 bytes against 25. If the file were not emptied first, the last
  // 16 bytes of the old label would remain and be printed again.
  SaidaArquivo(arquivo, 1000).enviar("segunda\r\n");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("segunda\r\n"));

  // A link planted where the port is: nothing is written through it.
  const QString alvo = dir.filePath(QStringLiteral("alvo"));
  // Creates an empty target; the temporary QFile closes it at the end of the statement. The size
  // of 0 is what the later check relies on.
  QFile(alvo).open(QIODevice::WriteOnly);
  const QString link = dir.filePath(QStringLiteral("link.prn"));
  ASSERT_TRUE(QFile::link(alvo, link));
  try {
    SaidaArquivo(link, 1000).enviar("x");
    FAIL() << "wrote through a link";
  } catch (const ErroSaida& e) {
    // The phase must be Abrir: the link is refused while opening, before any byte is sent.
    EXPECT_EQ(e.fase(), FaseSaida::Abrir);
  }
  EXPECT_EQ(QFileInfo(alvo).size(), 0);
  // A missing folder is not created.
  EXPECT_THROW(SaidaArquivo(dir.filePath(QStringLiteral("nao/existe.prn")), 1000).enviar("x"), ErroSaida);
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("nao"))).exists());
  // A serial port that this computer does not have is not made up as a file.
  const PortaImpressora com = interpretarPorta(QStringLiteral("COM99"), true);
  // A precondition: on a computer that has this device, the check after the send would prove
  // nothing.
  ASSERT_FALSE(QFile::exists(com.caminho));
  EXPECT_THROW(abrirSaida(com, 100)->enviar("x"), ErroSaida);
  EXPECT_FALSE(QFile::exists(com.caminho));
}

TEST(SaidaArquivo, ADeviceThatStopsTakingBytesFailsAtTheTimeOut) {
  QTemporaryDir dir;
  const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
  // A FIFO stands in for a printer device, since its reader decides whether bytes are taken.
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  // No reader: the open fails at once instead of blocking.
  EXPECT_THROW(SaidaArquivo(QString::fromLocal8Bit(fifo), 200).enviar("x"), ErroSaida);
  // A reader that never reads: the pipe fills, and the write gives up.
  const int leitor = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
  // The read end is opened with O_NONBLOCK because there is no writer yet. Without that flag the
  // open would wait for one, and the writer only comes later in this same thread.
  ASSERT_GE(leitor, 0);
  try {
    // One mebibyte is far more than the 64 KiB a Linux pipe holds by default, so the write must
    // stall after the first part.
    SaidaArquivo(QString::fromLocal8Bit(fifo), 200).enviar(QByteArray(1 << 20, 'z'));
    FAIL() << "a blocked device reported the label sent";
  } catch (const ErroSaida& e) {
    // With a reader present the open succeeds, so the failure has to be reported as Enviar. The
    // phase tells the two cases in this test apart.
    EXPECT_EQ(e.fase(), FaseSaida::Enviar);
  }
  ::close(leitor);
}

// Sends a small and a very large label over separate connections, once by address and once by host
// name, and compares what the virtual printer received byte for byte.
TEST(SaidaTcp, SendsTheWholeLabelToAWellBehavedPrinter) {
  equipment::ImpressoraVirtual impressora({});
  QString erro;
  ASSERT_TRUE(impressora.iniciar(&erro)) << erro.toStdString();
  const QByteArray grande(3 << 20, 'L');  // several times any socket buffer: short sends repeat
  SaidaTcp(QStringLiteral("127.0.0.1"), impressora.porta(), 5000).enviar("^XA^FDum^XZ\r\n");
  SaidaTcp(QStringLiteral("localhost"), impressora.porta(), 5000).enviar(grande);
  // Reception runs apart from the sends, so the test waits for both labels. ASSERT stops it on a
  // time out, before the list is indexed at 0 and 1.
  ASSERT_TRUE(impressora.aguardarEtiquetas(2, 5000));
  const auto etiquetas = impressora.etiquetas();
  EXPECT_EQ(etiquetas[0], QByteArray("^XA^FDum^XZ\r\n"));
  EXPECT_EQ(etiquetas[1], grande);
}

// Three kinds of failure are covered: connection refused, a printer that never reads, and one that
// drops the connection. Each must end in ErroSaida, because a label wrongly taken as printed would
// be missed.
TEST(SaidaTcp, PrintersThatMisbehaveFailTheLabelWithinTheTimeOut) {
  // Refused: nothing listens on a port we just had and closed.
  quint16 fechada = 0;
  {
    equipment::ImpressoraVirtual p({});
    ASSERT_TRUE(p.iniciar(nullptr));
    // The port is read while p still exists; p is destroyed at the end of the block, leaving a
    // port number that refuses connections.
    fechada = p.porta();
  }
  try {
    SaidaTcp(QStringLiteral("127.0.0.1"), fechada, 500).enviar("x");
    FAIL();
  } catch (const ErroSaida& e) {
    EXPECT_EQ(e.fase(), FaseSaida::Abrir);
  }

  // Accepts and never reads: a small label sits in buffers, yet is not reported printed.
  equipment::ImpressoraVirtual muda({0, {}, equipment::ComportamentoImpressora::NuncaLe});
  ASSERT_TRUE(muda.iniciar(nullptr));
  // Only the exception is checked here. The system accepts these few bytes at once, so a
  // successful send call is no proof that the printer took them.
  EXPECT_THROW(SaidaTcp(QStringLiteral("127.0.0.1"), muda.porta(), 300).enviar("^XA^XZ"), ErroSaida);
  try {
    // Eight mebibytes do not fit in the socket buffers, so this time the send itself stalls and
    // the phase is Enviar.
    SaidaTcp(QStringLiteral("127.0.0.1"), muda.porta(), 300).enviar(QByteArray(8 << 20, 'z'));
    FAIL();
  } catch (const ErroSaida& e) {
    EXPECT_EQ(e.fase(), FaseSaida::Enviar);
  }

  // Drops the connection mid-label.
  equipment::ImpressoraVirtual cai({0, {}, equipment::ComportamentoImpressora::CaiNoMeio, 16});
  ASSERT_TRUE(cai.iniciar(nullptr));
  EXPECT_THROW(SaidaTcp(QStringLiteral("127.0.0.1"), cai.porta(), 2000).enviar(QByteArray(4 << 20, 'z')), ErroSaida);
  // The 64 bytes fit in a buffer before the connection drops, so the loss has to be noticed after
  // sending. The large label above can fail while still sending.
  EXPECT_THROW(SaidaTcp(QStringLiteral("127.0.0.1"), cai.porta(), 2000).enviar(QByteArray(64, 'z')), ErroSaida);
  // The printer must not count either of the partial labels as received.
  EXPECT_TRUE(cai.etiquetas().empty());
}

// criarArquivoEtiqueta both chooses the name and creates the file, which is why a second call with
// the same number finds the first name taken.
TEST(ArquivoEtiqueta, NamesWhenTakenAndGivesUpAfterElevenRenamings) {
  QTemporaryDir dir;
  const QDateTime momento(QDate(2026, 3, 5), QTime(14, 7, 9));
  // A clock that stands still makes the renamed file predictable and lets the test cause a
  // collision within one second.
  const auto relogio = [&] { return momento; };
  const auto primeiro = criarArquivoEtiqueta(dir.path(), QStringLiteral("00001234"), relogio);
  ASSERT_TRUE(primeiro);
  EXPECT_EQ(QFileInfo(*primeiro).fileName(), QStringLiteral("etiqueta_00001234"));
  const auto segundo = criarArquivoEtiqueta(dir.path(), QStringLiteral("00001234"), relogio);
  ASSERT_TRUE(segundo);
  // The suffix is day, month, two-digit year and time, joined directly to the number: 5 March
  // 2026, 14:07:09 becomes 050326_14_07_09.
  EXPECT_EQ(QFileInfo(*segundo).fileName(), QStringLiteral("etiqueta_00001234050326_14_07_09"));
  // Both names taken in the same second: every renaming gives the taken name, and it gives up.
  EXPECT_FALSE(criarArquivoEtiqueta(dir.path(), QStringLiteral("00001234"), relogio));

  // A mask cannot put a folder or ".." into the name; a planted link is never written through.
  const auto mascara = criarArquivoEtiqueta(dir.path(), QStringLiteral("../12/34"), relogio);
  ASSERT_TRUE(mascara);
  // Both dots and both slashes of ../12/34 become underscores. With the one after etiqueta, that
  // makes four in a row.
  EXPECT_EQ(QFileInfo(*mascara).fileName(), QStringLiteral("etiqueta____12_34"));
  EXPECT_EQ(QFileInfo(*mascara).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
  const QString alvo = dir.filePath(QStringLiteral("alvo"));
  QFile(alvo).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(alvo, dir.filePath(QStringLiteral("etiqueta_77"))));
  const auto aoLado = criarArquivoEtiqueta(dir.path(), QStringLiteral("77"), relogio);
  ASSERT_TRUE(aoLado);
  // The link occupies the name etiqueta_77, so it counts as taken and the file gets another name.
  EXPECT_NE(QFileInfo(*aoLado).fileName(), QStringLiteral("etiqueta_77"));
  // Writing repeats the refusal by itself, since a path can become a link after its name was
  // chosen.
  EXPECT_THROW(gravarLinhasEtiqueta(dir.filePath(QStringLiteral("etiqueta_77")), {QStringLiteral("x")}), ErroEtiqueta);
  EXPECT_EQ(QFileInfo(alvo).size(), 0);
}

TEST(ArquivoEtiqueta, Windows1252LinesAndAPrivateFolder) {
  QTemporaryDir dir;
  const auto arquivo = criarArquivoEtiqueta(dir.path(), QStringLiteral("1"));
  ASSERT_TRUE(arquivo);
  // The euro sign exists in Windows-1252 as byte 80, but the check mark does not exist there and
  // becomes a question mark. Every line, the last included, ends with CR LF.
  gravarLinhasEtiqueta(*arquivo, {QStringLiteral("Produção €"), QStringLiteral("ok ✓")});
  QFile f(*arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Produ\xe7\xe3o \x80\r\nok ?\r\n"));
  EXPECT_EQ(deCp1252(QByteArray("\xe7\x80")), QStringLiteral("ç€"));

  // The configuration is shared by the whole process, so the folder is remembered here and put
  // back at the end for the tests that follow.
  const QString antes = configuracaoEtiquetas().pastaEtiquetas;
  configuracaoEtiquetas().pastaEtiquetas = dir.filePath(QStringLiteral("privada"));
  // The folder does not exist yet; this call creates it, closed to other users.
  const QString pasta = pastaEtiquetas();
  EXPECT_EQ(QFileInfo(pasta).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
  // A folder others can reach, or a link in its place, is refused.
  ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), 0755), 0);
  // Mode 0755 lets others read and enter. The permissions are checked at each call, so a folder
  // that was accepted earlier is still refused.
  EXPECT_THROW(pastaEtiquetas(), ErroEtiqueta);
  configuracaoEtiquetas().pastaEtiquetas = dir.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(pasta, configuracaoEtiquetas().pastaEtiquetas));
  EXPECT_THROW(pastaEtiquetas(), ErroEtiqueta);
  configuracaoEtiquetas().pastaEtiquetas = antes;
}

}  // namespace
}  // namespace pa::labels

namespace pa::labels {
namespace {

// Writes a small settings file with good, bad and absent values, and reads it into a separate
// object, so the shared configuration is not touched.
TEST(ConfiguracaoEtiquetas, ReadsTheSettingsFileKeepingDefaultsForBadValues) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("producaoautomatica.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[etiquetas]\ntamanho_maximo_etiqueta=4096\ntempo_limite_impressora_ms=abc\npasta=/var/tmp/etq\nsom_erro=/opt/som/Erro.wav\n");
  // Closing flushes the text to disk; the reader opens the file by name and could otherwise find
  // it empty.
  f.close();
  const ConfiguracaoEtiquetas c = lerConfiguracaoEtiquetas(ini);
  EXPECT_EQ(c.tamanhoMaximoEtiqueta, 4096);
  // The value abc is not a number, so the default remains. It is taken from a freshly built
  // object, so a changed default does not break this check.
  EXPECT_EQ(c.tempoLimiteImpressoraMs, ConfiguracaoEtiquetas{}.tempoLimiteImpressoraMs);
  EXPECT_EQ(c.pastaEtiquetas, QStringLiteral("/var/tmp/etq"));
  EXPECT_EQ(c.arquivoSomErro, QStringLiteral("/opt/som/Erro.wav"));
  // This key is absent from the file. Here the default is written out, so changing it means
  // changing this line too.
  EXPECT_EQ(c.pausaEntreEtiquetasMs, 800);
}

}  // namespace
}  // namespace pa::labels

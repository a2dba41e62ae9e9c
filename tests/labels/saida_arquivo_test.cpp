// The file or device output on real files and pipes.
#include "labels/fabrica_saida.h"
#include "labels/porta_impressora.h"
#include "labels/saida_arquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pa::labels {
namespace {

TEST(SaidaArquivo, OverwritesTheFileAndNeverFollowsALink) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("porta.prn"));
  SaidaArquivo(arquivo, 1000).enviar("primeira etiqueta longa\r\n");
  SaidaArquivo(arquivo, 1000).enviar("segunda\r\n");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("segunda\r\n"));

  // A link planted where the port is: nothing is written through it.
  const QString alvo = dir.filePath(QStringLiteral("alvo"));
  QFile(alvo).open(QIODevice::WriteOnly);
  const QString link = dir.filePath(QStringLiteral("link.prn"));
  ASSERT_TRUE(QFile::link(alvo, link));
  try {
    SaidaArquivo(link, 1000).enviar("x");
    FAIL() << "wrote through a link";
  } catch (const ErroSaida& e) {
    EXPECT_EQ(e.fase(), FaseSaida::Abrir);
  }
  EXPECT_EQ(QFileInfo(alvo).size(), 0);
  // A missing folder is not created.
  EXPECT_THROW(SaidaArquivo(dir.filePath(QStringLiteral("nao/existe.prn")), 1000).enviar("x"), ErroSaida);
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("nao"))).exists());
  // A serial port that this computer does not have is not made up as a file.
  const PortaImpressora com = interpretarPorta(QStringLiteral("COM99"), true);
  ASSERT_FALSE(QFile::exists(com.caminho));
  EXPECT_THROW(abrirSaida(com, 100)->enviar("x"), ErroSaida);
  EXPECT_FALSE(QFile::exists(com.caminho));
}

TEST(SaidaArquivo, ADeviceThatStopsTakingBytesFailsAtTheTimeOut) {
  QTemporaryDir dir;
  const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  // No reader: the open fails at once instead of blocking.
  EXPECT_THROW(SaidaArquivo(QString::fromLocal8Bit(fifo), 200).enviar("x"), ErroSaida);
  // A reader that never reads: the pipe fills, and the write gives up.
  const int leitor = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(leitor, 0);
  try {
    SaidaArquivo(QString::fromLocal8Bit(fifo), 200).enviar(QByteArray(1 << 20, 'z'));
    FAIL() << "a blocked device reported the label sent";
  } catch (const ErroSaida& e) {
    EXPECT_EQ(e.fase(), FaseSaida::Enviar);
  }
  ::close(leitor);
}

}  // namespace
}  // namespace pa::labels

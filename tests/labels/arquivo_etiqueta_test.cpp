// Label files: their names, their encoding and their private folder.
#include "labels/arquivo_etiqueta.h"
#include "labels/configuracao.h"
#include "labels/erros.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pa::labels {
namespace {

TEST(ArquivoEtiqueta, NamesWhenTakenAndGivesUpAfterElevenRenamings) {
  QTemporaryDir dir;
  const QDateTime momento(QDate(2026, 3, 5), QTime(14, 7, 9));
  const auto relogio = [&] { return momento; };
  const auto primeiro = criarArquivoEtiqueta(dir.path(), QStringLiteral("00001234"), relogio);
  ASSERT_TRUE(primeiro);
  EXPECT_EQ(QFileInfo(*primeiro).fileName(), QStringLiteral("etiqueta_00001234"));
  const auto segundo = criarArquivoEtiqueta(dir.path(), QStringLiteral("00001234"), relogio);
  ASSERT_TRUE(segundo);
  EXPECT_EQ(QFileInfo(*segundo).fileName(), QStringLiteral("etiqueta_00001234050326_14_07_09"));
  // Both names taken in the same second: every renaming gives the taken name, and it gives up.
  EXPECT_FALSE(criarArquivoEtiqueta(dir.path(), QStringLiteral("00001234"), relogio));

  // A mask cannot put a folder or ".." into the name; a planted link is never written through.
  const auto mascara = criarArquivoEtiqueta(dir.path(), QStringLiteral("../12/34"), relogio);
  ASSERT_TRUE(mascara);
  EXPECT_EQ(QFileInfo(*mascara).fileName(), QStringLiteral("etiqueta____12_34"));
  EXPECT_EQ(QFileInfo(*mascara).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
  const QString alvo = dir.filePath(QStringLiteral("alvo"));
  QFile(alvo).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(alvo, dir.filePath(QStringLiteral("etiqueta_77"))));
  const auto aoLado = criarArquivoEtiqueta(dir.path(), QStringLiteral("77"), relogio);
  ASSERT_TRUE(aoLado);
  EXPECT_NE(QFileInfo(*aoLado).fileName(), QStringLiteral("etiqueta_77"));
  EXPECT_THROW(gravarLinhasEtiqueta(dir.filePath(QStringLiteral("etiqueta_77")), {QStringLiteral("x")}), ErroEtiqueta);
  EXPECT_EQ(QFileInfo(alvo).size(), 0);
}

TEST(ArquivoEtiqueta, Windows1252LinesAndAPrivateFolder) {
  QTemporaryDir dir;
  const auto arquivo = criarArquivoEtiqueta(dir.path(), QStringLiteral("1"));
  ASSERT_TRUE(arquivo);
  gravarLinhasEtiqueta(*arquivo, {QStringLiteral("Produção €"), QStringLiteral("ok ✓")});
  QFile f(*arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Produ\xe7\xe3o \x80\r\nok ?\r\n"));
  EXPECT_EQ(deCp1252(QByteArray("\xe7\x80")), QStringLiteral("ç€"));

  const QString antes = configuracaoEtiquetas().pastaEtiquetas;
  configuracaoEtiquetas().pastaEtiquetas = dir.filePath(QStringLiteral("privada"));
  const QString pasta = pastaEtiquetas();
  EXPECT_EQ(QFileInfo(pasta).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
  // A folder others can reach, or a link in its place, is refused.
  ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), 0755), 0);
  EXPECT_THROW(pastaEtiquetas(), ErroEtiqueta);
  configuracaoEtiquetas().pastaEtiquetas = dir.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(pasta, configuracaoEtiquetas().pastaEtiquetas));
  EXPECT_THROW(pastaEtiquetas(), ErroEtiqueta);
  configuracaoEtiquetas().pastaEtiquetas = antes;
}

}  // namespace
}  // namespace pa::labels

/*
 * Turns label text into Windows-1252 bytes and back, and keeps the short-lived files that carry a
 * label to the printer. A caller gets the folder from pastaEtiquetas, reserves a name with
 * criarArquivoEtiqueta, then fills it with gravarLinhasEtiqueta, which opens the file without
 * creating it and so needs the earlier step. Both converters share the kAlto table, whose index
 * plus 0x80 is the byte. System failures leave as ErroEtiqueta with the text of errno.
 */
#include "labels/arquivo_etiqueta.h"

#include "labels/configuracao.h"
#include "labels/erros.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pa::labels {
namespace {

// The characters of 0x80..0x9F in Windows-1252; 0 where the code page has none.
constexpr char16_t kAlto[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

QString erroSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

QByteArray paraCp1252(const QString& texto) {
  QByteArray saida;
  saida.reserve(texto.size());
  for (const QChar c : texto) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      saida.append(static_cast<char>(u));
      continue;
    }
    char b = '?';
    for (int i = 0; i < 32; ++i)
      if (kAlto[i] == u && u != 0) b = static_cast<char>(0x80 + i);
    saida.append(b);
  }
  return saida;
}

QString deCp1252(const QByteArray& bytes) {
  QString texto;
  texto.reserve(bytes.size());
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    // A byte with no entry in kAlto, such as 0x81, becomes the control character of the same
    // number, which paraCp1252 would turn into "?".
    texto.append(u >= 0x80 && u < 0xA0 && kAlto[u - 0x80] ? QChar(kAlto[u - 0x80]) : QChar(u));
  }
  return texto;
}

QString pastaEtiquetas() {
  QString pasta = configuracaoEtiquetas().pastaEtiquetas;
  if (pasta.isEmpty()) pasta = QDir::tempPath() + QStringLiteral("/TOVRA-") + QString::number(::getuid());
  const QByteArray p = QFile::encodeName(pasta);
  // An existing folder keeps the mode it had, since mkdir changes nothing then; the checks below
  // decide whether it is accepted.
  if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
    throw ErroEtiqueta(QStringLiteral("Pasta de etiquetas ") + pasta + QStringLiteral(": ") + erroSistema());
  // Whoever made it, it must be our own private folder and not a link to somewhere else.
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link fails the S_ISDIR test even when it points
  // to a directory. Mode 0750 is refused too: 0750 & 077 leaves 050.
  if (::lstat(p.constData(), &st) != 0) throw ErroEtiqueta(QStringLiteral("Pasta de etiquetas ") + pasta + QStringLiteral(": ") + erroSistema());
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    throw ErroEtiqueta(QStringLiteral("Pasta de etiquetas ") + pasta + QStringLiteral(" não é uma pasta privada deste usuário"));
  return pasta;
}

QString numeroCaixaParaArquivo(const QString& numeroCaixa) {
  QString n = numeroCaixa;
  // Different numbers can meet in one name: "1/2" and "1.2" both give "1_2". Accented letters also
  // become "_".
  for (QChar& c : n)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char('_')) c = QLatin1Char('_');
  return n;
}

std::optional<QString> criarArquivoEtiqueta(const QString& pasta, const QString& numeroCaixa, const std::function<QDateTime()>& agora) {
  const QString base = pasta + QStringLiteral("/etiqueta_") + numeroCaixaParaArquivo(numeroCaixa);
  QString candidato = base;
  for (int renomeacoes = 0;; ++renomeacoes) {
    const QByteArray c = QFile::encodeName(candidato);
    // O_EXCL makes the existence check and the creation one step, so two jobs cannot both be given
    // the same file.
    const int fd = ::open(c.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return candidato;
    }
    if (errno != EEXIST) throw ErroEtiqueta(QStringLiteral("Arquivo de etiqueta ") + candidato + QStringLiteral(": ") + erroSistema());
    // The plain name is try 0, so at most 12 names are tried: that one and 11 with a time.
    if (renomeacoes >= 11) return std::nullopt;
    candidato = base + agora().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
  }
}

void gravarLinhasEtiqueta(const QString& arquivo, const QStringList& linhas) {
  QByteArray bytes;
  for (const QString& l : linhas) bytes += paraCp1252(l) + QByteArrayLiteral("\r\n");
  const QByteArray c = QFile::encodeName(arquivo);
  const int fd = ::open(c.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw ErroEtiqueta(QStringLiteral("Arquivo de etiqueta ") + arquivo + QStringLiteral(": ") + erroSistema());
  qsizetype feito = 0;
  while (feito < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + feito, static_cast<size_t>(bytes.size() - feito));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is taken before close, which may overwrite errno.
      const QString motivo = erroSistema();
      ::close(fd);
      throw ErroEtiqueta(QStringLiteral("Arquivo de etiqueta ") + arquivo + QStringLiteral(": ") + motivo);
    }
    feito += n;
  }
  // A write error can surface as late as close, so its result counts as part of the writing.
  if (::close(fd) != 0) throw ErroEtiqueta(QStringLiteral("Arquivo de etiqueta ") + arquivo + QStringLiteral(": ") + erroSistema());
}

}  // namespace pa::labels

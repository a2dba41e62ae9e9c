#include "labels/saida_arquivo.h"

#include "labels/descritor.h"

#include <fcntl.h>

#include <cerrno>

namespace pa::labels {

using namespace descritor;

SaidaArquivo::SaidaArquivo(QString caminho, int tempoLimiteMs, bool criar)
    : caminho_(std::move(caminho)), tempoLimiteMs_(tempoLimiteMs), criar_(criar && !caminho_.startsWith(QLatin1String("/dev/"))) {}

void SaidaArquivo::enviar(const QByteArray& bytes) {
  const QByteArray nome = caminho_.toLocal8Bit();
  // Non-blocking, so a device that never takes bytes (or a pipe with no reader) cannot hang the job.
  const int criar = criar_ ? O_CREAT | O_TRUNC : 0;
  Descritor fd(::open(nome.constData(), O_WRONLY | criar | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0644));
  if (fd.get() < 0) throw ErroSaida(FaseSaida::Abrir, caminho_ + QStringLiteral(": ") + erroSistema(errno));
  escreverTudo(fd.get(), bytes, Relogio::now() + std::chrono::milliseconds(tempoLimiteMs_), false);
  if (fd.fechar() != 0) throw ErroSaida(FaseSaida::Fechar, caminho_ + QStringLiteral(": ") + erroSistema(errno));
}

}  // namespace pa::labels

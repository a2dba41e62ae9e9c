/*
 * Writes whole buffers to a descriptor within a deadline and manages the descriptor's closing.
 * escreverTudo writes until the descriptor would block, then has aguardar poll for room; both
 * measure against one fixed time point, so retries do not extend the limit.
 */
#include "labels/descritor.h"

#include "labels/saida.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pa::labels::descritor {
namespace {

int restanteMs(Relogio::time_point limite) {
  // A negative time would make poll wait without end, so a passed deadline becomes 0, an immediate
  // check.
  const auto r = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
  return r > 0 ? static_cast<int>(r) : 0;
}

}  // namespace

Descritor::~Descritor() {
  if (fd_ >= 0) ::close(fd_);
}

int Descritor::soltar() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int Descritor::fechar() {
  const int fd = fd_;
  // Forgotten before closing, so the destructor cannot close the same number again after another
  // open has reused it.
  fd_ = -1;
  return fd >= 0 ? ::close(fd) : 0;
}

QString erroSistema(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

bool aguardar(int fd, short eventos, Relogio::time_point limite) {
  for (;;) {
    pollfd p{fd, eventos, 0};
    const int r = ::poll(&p, 1, restanteMs(limite));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw ErroSaida(FaseSaida::Enviar, erroSistema(errno));
    return r > 0;
  }
}

// The deadline is consulted only when a write would block, so it takes a non-blocking descriptor
// for it to hold.
void escreverTudo(int fd, const QByteArray& bytes, Relogio::time_point limite, bool socket) {
  const char* p = bytes.constData();
  qsizetype faltam = bytes.size();
  while (faltam > 0) {
    // MSG_NOSIGNAL turns a closed connection into an EPIPE error instead of a SIGPIPE that could
    // end the process.
    const ssize_t n = socket ? ::send(fd, p, static_cast<size_t>(faltam), MSG_NOSIGNAL)
                             : ::write(fd, p, static_cast<size_t>(faltam));
    if (n > 0) {
      p += n;
      faltam -= n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!aguardar(fd, POLLOUT, limite))
        throw ErroSaida(FaseSaida::Enviar, QStringLiteral("tempo esgotado com %1 de %2 bytes enviados")
                                               .arg(bytes.size() - faltam).arg(bytes.size()));
      continue;
    }
    throw ErroSaida(FaseSaida::Enviar, n < 0 ? erroSistema(errno) : QStringLiteral("nada escrito"));
  }
}

}  // namespace pa::labels::descritor

/*
 * Drives the master side of a pseudo-terminal, whose descriptor stays open until fechar or the
 * destructor closes it.
 */
#include "pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace pa::test {

Pty::Pty() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("posix_openpt failed");
  termios t{};
  tcgetattr(master_, &t);
  // Without raw mode the terminal would echo input and translate line ends, which would alter
  // binary data.
  cfmakeraw(&t);
  tcsetattr(master_, TCSANOW, &t);
  caminho_ = QString::fromLocal8Bit(ptsname(master_));
}

Pty::~Pty() { fechar(); }

bool Pty::escrever(const QByteArray& dados) {
  qsizetype feito = 0;
  while (feito < dados.size()) {
    const ssize_t n = ::write(master_, dados.constData() + feito, static_cast<size_t>(dados.size() - feito));
    if (n <= 0) return false;
    feito += n;
  }
  return true;
}

QByteArray Pty::ler(int esperaMs) {
  QByteArray r;
  pollfd p{master_, POLLIN, 0};
  while (::poll(&p, 1, esperaMs) > 0 && (p.revents & POLLIN)) {
    char buf[512];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    r.append(buf, n);
    // The caller's wait applies to the first bytes only; after that, 20 ms of silence ends the
    // reply.
    esperaMs = 20;
  }
  return r;
}

void Pty::fechar() {
  if (master_ >= 0) ::close(master_);
  // The -1 turns a second call, such as the destructor's after an explicit fechar, into a no-op.
  master_ = -1;
}

}  // namespace pa::test

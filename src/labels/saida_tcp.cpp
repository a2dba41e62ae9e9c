/*
 * Sends a label over a new TCP connection and waits for the printer to close its side. The host
 * name is resolved, its addresses are tried in order until one connects, and only then is the job
 * asked whether it still wants the label. The bytes follow, then the end of data, then a wait in
 * which replies are read and dropped.
 */
#include "labels/saida_tcp.h"

#include "labels/descritor.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

namespace pa::labels {

using namespace descritor;

SaidaTcp::SaidaTcp(QString host, quint16 porta, int tempoLimiteMs)
    : host_(std::move(host)), porta_(porta), tempoLimiteMs_(tempoLimiteMs) {}

void SaidaTcp::enviar(const QByteArray& bytes) {
  // One deadline covers the whole send: with a limit of 5000 ms, a connection that took 2000 ms
  // leaves 3000 ms for writing and for the printer's close.
  const auto limite = Relogio::now() + std::chrono::milliseconds(tempoLimiteMs_);
  const QString alvo = host_ + QLatin1Char(':') + QString::number(porta_);

  addrinfo dica{};
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* enderecos = nullptr;
  const QByteArray h = host_.toUtf8();
  const QByteArray p = QByteArray::number(porta_);
  if (const int r = ::getaddrinfo(h.constData(), p.constData(), &dica, &enderecos); r != 0)
    throw ErroSaida(FaseSaida::Abrir, alvo + QStringLiteral(": ") + QString::fromLocal8Bit(gai_strerror(r)));
  // Frees the address list on every way out, including the throws below.
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> guarda(enderecos, &::freeaddrinfo);

  int conectado = -1;
  QString ultimoErro = QStringLiteral("sem endereço");
  for (addrinfo* a = enderecos; a; a = a->ai_next) {
    Descritor s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (s.get() < 0) { ultimoErro = erroSistema(errno); continue; }
    if (::connect(s.get(), a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) { ultimoErro = erroSistema(errno); continue; }
      if (!aguardar(s.get(), POLLOUT, limite)) { ultimoErro = QStringLiteral("tempo esgotado ao conectar"); continue; }
      // A socket turning writable only says that the connection attempt has ended; SO_ERROR says
      // whether it succeeded.
      int erro = 0;
      socklen_t tam = sizeof erro;
      ::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &erro, &tam);
      if (erro != 0) { ultimoErro = erroSistema(erro); continue; }
    }
    // Taken out of s, which goes out of scope at the break, so that fd below owns the connection.
    conectado = s.soltar();
    break;
  }
  Descritor fd(conectado);
  if (fd.get() < 0) throw ErroSaida(FaseSaida::Abrir, alvo + QStringLiteral(": ") + ultimoErro);
  // Closed with nothing sent, the connection prints nothing.
  if (!aindaQuer()) return;

  escreverTudo(fd.get(), bytes, limite, true);
  // End of data; a raw printer answers it by closing its side once it has taken the job.
  if (::shutdown(fd.get(), SHUT_WR) != 0) throw ErroSaida(FaseSaida::Enviar, alvo + QStringLiteral(": ") + erroSistema(errno));
  char lixo[512];
  // Bytes received here do not extend the deadline, so a printer that keeps sending status without
  // closing still runs into it.
  for (;;) {
    if (!aguardar(fd.get(), POLLIN, limite))
      throw ErroSaida(FaseSaida::Fechar, alvo + QStringLiteral(": a impressora não confirmou o fim da etiqueta no tempo limite"));
    const ssize_t n = ::recv(fd.get(), lixo, sizeof lixo, 0);
    if (n == 0) break;                  // the printer closed after reading everything
    if (n > 0) continue;                // status bytes some printers send back: ignored
    if (errno == EINTR || errno == EAGAIN) continue;
    throw ErroSaida(FaseSaida::Fechar, alvo + QStringLiteral(": ") + erroSistema(errno));
  }
  if (fd.fechar() != 0) throw ErroSaida(FaseSaida::Fechar, alvo + QStringLiteral(": ") + erroSistema(errno));
}

}  // namespace pa::labels

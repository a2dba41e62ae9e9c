#pragma once

#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Keeps a loopback port from every other process while a test's peer is away from it: a socket
// bound to it that never listens, so connections to it are refused (as to a printer that is off)
// and no other listener or outgoing connection is given the port meanwhile. The peer can listen
// on the port again while it is held (both sides allow address reuse); drop the hold after.
class PortaReservada {
public:
  explicit PortaReservada(quint16 porta) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int um = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    presa_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~PortaReservada() {
    if (fd_ >= 0) ::close(fd_);
  }
  PortaReservada(const PortaReservada&) = delete;
  PortaReservada& operator=(const PortaReservada&) = delete;

  bool presa() const { return presa_; }

private:
  int fd_;
  bool presa_ = false;
};

/*
 * Relays bytes between clients on a loopback port and the PostgreSQL server, with one thread and
 * one server connection per client. While armado_ is set, a client chunk containing COMMIT is
 * forwarded, the server's answer is awaited and withheld, and both connections are dropped, so the
 * client loses its connection without learning the outcome. Tests connect with conninfo_, built by
 * the constructor. The acorda_ pipe stops the accepting thread and the relays together on
 * destruction.
 */
#include "proxy_pg.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <stdexcept>

namespace pa::test {

namespace {

constexpr int kEsperaRespostaMs = 30000;  // safety net only: the server answers a COMMIT at once

// send may take only part of the data, so this loops until all is sent. MSG_NOSIGNAL turns a
// vanished peer into a false result instead of a SIGPIPE that would end the process.
bool enviarTudo(int fd, const char* dados, ssize_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, dados, size_t(n), MSG_NOSIGNAL);
    if (w <= 0) return false;
    dados += w;
    n -= w;
  }
  return true;
}

}  // namespace

ProxyPg::ProxyPg(const std::string& conninfo) {
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
  if (!opts) {
    PQfreemem(err);
    throw std::runtime_error("proxy: invalid connection string");
  }
  // Options such as user and dbname pass through unchanged. Address and encryption settings are
  // replaced, because COMMIT can be recognised only in unencrypted traffic.
  std::string resto;
  for (PQconninfoOption* o = opts; o->keyword; ++o) {
    if (!o->val) continue;
    const std::string k = o->keyword;
    if (k == "host" || k == "hostaddr") host_ = o->val;
    else if (k == "port") porta_ = o->val;
    else if (k != "sslmode" && k != "gssencmode") resto += k + "='" + o->val + "' ";
  }
  PQconninfoFree(opts);
  if (porta_.empty()) porta_ = "5432";
  if (host_.empty()) host_ = "/var/run/postgresql";

  escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tamanho = sizeof a;
  // sin_port is still 0, so bind picks a free port and getsockname writes it back into a for
  // conninfo_.
  if (escuta_ < 0 || ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 16) != 0 ||
      ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &tamanho) != 0 || ::pipe2(acorda_, O_CLOEXEC) != 0)
    throw std::runtime_error("proxy: cannot listen on loopback");
  conninfo_ = resto + "host=127.0.0.1 port=" + std::to_string(ntohs(a.sin_port)) + " sslmode=disable gssencmode=disable";
  aceita_ = std::thread([this] { aceitar(); });
}

ProxyPg::~ProxyPg() {
  ::close(acorda_[1]);
  // Closing the write end makes poll report a hang-up on acorda_[0] in every thread; no byte is
  // read, so one thread cannot use up the signal. The accepting thread is joined first so that
  // threads_ can no longer grow while its members are joined.
  aceita_.join();
  std::lock_guard lock(threadsLock_);
  for (std::thread& t : threads_) t.join();
  ::close(acorda_[0]);
  ::close(escuta_);
}

int ProxyPg::conectarServidor() const {
  if (!host_.empty() && host_[0] == '/') {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un u{};
    u.sun_family = AF_UNIX;
    // As in libpq, a host starting with a slash is a socket directory: "/var/run/postgresql" with
    // port 5432 gives "/var/run/postgresql/.s.PGSQL.5432".
    const std::string caminho = host_ + "/.s.PGSQL." + porta_;
    std::strncpy(u.sun_path, caminho.c_str(), sizeof u.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&u), sizeof u) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(std::stoi(porta_)));
  // The test cluster is on this machine: loopback whatever name it was given.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

void ProxyPg::aceitar() {
  for (;;) {
    pollfd p[2] = {{escuta_, POLLIN, 0}, {acorda_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) return;
    const int cliente = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
    if (cliente < 0) continue;
    std::lock_guard lock(threadsLock_);
    threads_.emplace_back([this, cliente] { repassar(cliente); });
  }
}

void ProxyPg::repassar(int cliente) {
  const int servidor = conectarServidor();
  char buf[65536];
  bool cortar = false;
  // If the server could not be reached, the loop is skipped and the client is simply disconnected.
  while (servidor >= 0 && !cortar) {
    pollfd p[3] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}, {acorda_[0], POLLIN, 0}};
    if (::poll(p, 3, -1) < 0) continue;
    if (p[2].revents) break;
    if (p[0].revents) {
      const ssize_t n = ::recv(cliente, buf, sizeof buf, 0);
      if (n <= 0) break;
      // Statements travel as text in the frontend's messages; libpq sends this one by itself.
      cortar = armado_ && std::string_view(buf, size_t(n)).find("COMMIT") != std::string_view::npos;
      if (!enviarTudo(servidor, buf, n)) break;
      if (cortar) {
        // Disarming makes the cut happen once, so a client that reconnects can commit normally.
        armado_ = false;
        // The server's answer says the COMMIT is done; it is not passed on.
        pollfd r{servidor, POLLIN, 0};
        if (::poll(&r, 1, kEsperaRespostaMs) > 0) (void)::recv(servidor, buf, sizeof buf, 0);
        // Set before the client's socket is shut down below, so the flag precedes the
        // disconnection the client sees.
        cortou_ = true;
        break;
      }
    }
    if (p[1].revents) {
      const ssize_t n = ::recv(servidor, buf, sizeof buf, 0);
      if (n <= 0 || !enviarTudo(cliente, buf, n)) break;
    }
  }
  ::shutdown(cliente, SHUT_RDWR);
  ::close(cliente);
  if (servidor >= 0) ::close(servidor);
}

}  // namespace pa::test

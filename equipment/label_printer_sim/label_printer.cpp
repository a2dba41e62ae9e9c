/*
 * Plays a network label printer with one accepting thread and one thread per connection; what a
 * sender transmits until it closes is one label. mutex_ guards the labels, the connection count
 * and the list of threads. The parada_ pipe is the stop signal, polled by each thread beside its
 * socket. Depending on the configured behaviour, a connection may instead never be read, or be cut
 * after a set number of bytes.
 */
#include "label_printer_sim/label_printer.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pa::equipment {

ImpressoraVirtual::ImpressoraVirtual(OpcoesImpressora opcoes) : opcoes_(std::move(opcoes)) {}

ImpressoraVirtual::~ImpressoraVirtual() { parar(); }

// After a failure the descriptors opened so far stay in their members until parar closes them.
bool ImpressoraVirtual::iniciar(QString* erro, bool todas) {
  // Reads errno, so it has to be called straight after the failing call.
  auto falha = [&](const char* onde) {
    if (erro) *erro = QString::fromLatin1(onde) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  };
  if (!opcoes_.pasta.isEmpty() && !QDir().mkpath(opcoes_.pasta)) {
    if (erro) *erro = QStringLiteral("cannot create ") + opcoes_.pasta;
    return false;
  }
  if (::pipe2(parada_, O_CLOEXEC) != 0) return falha("pipe");
  escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (escuta_ < 0) return falha("socket");
  int um = 1;
  ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
  if (opcoes_.comportamento == ComportamentoImpressora::NuncaLe) {
    // Inherited by accepted sockets: the sender's window fills after a few kilobytes.
    int pequeno = 4096;
    ::setsockopt(escuta_, SOL_SOCKET, SO_RCVBUF, &pequeno, sizeof pequeno);
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(opcoes_.porta);
  a.sin_addr.s_addr = htonl(todas ? INADDR_ANY : INADDR_LOOPBACK);
  if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return falha("bind");
  if (::listen(escuta_, 16) != 0) return falha("listen");
  // With port 0 the system picks the port, so the bound address is read back to learn it.
  socklen_t tam = sizeof a;
  ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &tam);
  porta_ = ntohs(a.sin_port);
  // Started last, because the thread uses the listening socket and the pipe at once.
  aceitador_ = std::thread([this] { aceitar(); });
  return true;
}

// Joins the accepting thread first so that no new connection threads can appear, then those that
// are left, and closes the descriptors once nobody polls them. The byte in the pipe is never read,
// so it wakes every thread. Do not call this from aoReceber_: that runs on a thread joined here.
void ImpressoraVirtual::parar() {
  if (parada_[1] >= 0) {
    const char c = 'x';
    [[maybe_unused]] const auto n = ::write(parada_[1], &c, 1);
  }
  if (aceitador_.joinable()) aceitador_.join();
  std::list<Atendente> todos;
  {
    // Held only for the swap. A connection thread takes this mutex to mark itself finished, so
    // joining under it would deadlock.
    std::lock_guard lock(mutex_);
    todos.swap(atendentes_);  // the nodes stay where they are: their threads still mark them
  }
  for (auto& a : todos)
    if (a.fio.joinable()) a.fio.join();
  for (int fd : {escuta_, parada_[0], parada_[1]})
    if (fd >= 0) ::close(fd);
  escuta_ = parada_[0] = parada_[1] = -1;
}

void ImpressoraVirtual::aceitar() {
  for (;;) {
    pollfd p[2] = {{escuta_, POLLIN, 0}, {parada_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents) return;
    const int fd = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    colherTerminados();
    std::lock_guard lock(mutex_);
    ++conexoes_;
    // List nodes keep their address through insertion, splice and swap, so the reference captured
    // by the thread stays valid.
    Atendente& a = atendentes_.emplace_back();
    a.fio = std::thread([this, fd, &a] {
      atender(fd);
      std::lock_guard lock(mutex_);
      a.terminou = true;
    });
  }
}

// Run before each new connection is registered, so finished threads do not pile up. They are moved
// out under the lock and joined after its release.
void ImpressoraVirtual::colherTerminados() {
  std::list<Atendente> terminados;
  {
    std::lock_guard lock(mutex_);
    for (auto i = atendentes_.begin(); i != atendentes_.end();) {
      // Taken before the splice, which moves i into the other list; stepping from i afterwards
      // would walk that one.
      const auto proximo = std::next(i);
      if (i->terminou) terminados.splice(terminados.end(), atendentes_, i);
      i = proximo;
    }
  }
  for (auto& a : terminados) a.fio.join();
}

void ImpressoraVirtual::atender(int fd) {
  QByteArray dados;
  bool inteiro = false;
  for (;;) {
    // With no events requested, poll still reports a hang-up or an error, which is how a
    // connection that is never read comes to its end.
    const short eventos = opcoes_.comportamento == ComportamentoImpressora::NuncaLe ? 0 : POLLIN;
    pollfd p[2] = {{fd, eventos, 0}, {parada_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A stop leaves inteiro false, so a partly received label is discarded.
    if (p[1].revents) break;
    if (opcoes_.comportamento == ComportamentoImpressora::NuncaLe) {
      if (p[0].revents & (POLLHUP | POLLERR)) break;
      continue;
    }
    char buffer[4096];
    qsizetype quer = sizeof buffer;
    // With bytesAntesDeCair 5000 and full reads, the first takes 4096 bytes and the second 904.
    // Then quer is 0, recv is skipped and the label does not count as whole.
    if (opcoes_.comportamento == ComportamentoImpressora::CaiNoMeio)
      quer = std::min<qsizetype>(quer, opcoes_.bytesAntesDeCair - dados.size());
    const ssize_t n = quer > 0 ? ::recv(fd, buffer, static_cast<size_t>(quer), 0) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      inteiro = quer > 0;  // the sender ended its data (not our own cut)
      break;
    }
    dados.append(buffer, n);
  }
  if (opcoes_.comportamento == ComportamentoImpressora::CaiNoMeio) {
    // Drop with a reset, the way a printer that loses power mid-label looks to the sender.
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  // A printer has the label before it closes: the sender takes the close as "printed" and sends
  // the next one, which must not be counted before this one.
  int numero = 0;
  const bool recebida = inteiro && !dados.isEmpty();
  if (recebida) {
    std::lock_guard lock(mutex_);
    etiquetas_.push_back(dados);
    // Numbered under the same lock as the insertion, so numbers start at 1 and are unique.
    numero = static_cast<int>(etiquetas_.size());
  }
  ::close(fd);
  if (!recebida) return;

  QString arquivo;
  if (!opcoes_.pasta.isEmpty()) {
    arquivo = QDir(opcoes_.pasta).filePath(QStringLiteral("etiqueta-%1.prn").arg(numero, 6, 10, QLatin1Char('0')));
    QFile f(arquivo);
    // NewOnly makes the open fail if the file exists, so a label from an earlier run is not
    // overwritten.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) f.write(dados);
  }
  // Called on the connection's thread without mutex_, so it may use etiquetas(), and calls for
  // different connections can overlap.
  if (aoReceber_) aoReceber_(numero, dados, arquivo);
  chegou_.notify_all();
}

std::vector<QByteArray> ImpressoraVirtual::etiquetas() const {
  std::lock_guard lock(mutex_);
  return etiquetas_;
}

// True means n labels are stored. The count rises before the file is written and aoReceber_ is
// called, so those may still be pending. False means the time ran out.
bool ImpressoraVirtual::aguardarEtiquetas(std::size_t n, int limiteMs) const {
  std::unique_lock lock(mutex_);
  return chegou_.wait_for(lock, std::chrono::milliseconds(limiteMs), [&] { return etiquetas_.size() >= n; });
}

// Includes threads that have finished but are not yet joined.
std::size_t ImpressoraVirtual::atendentes() const {
  std::lock_guard lock(mutex_);
  return atendentes_.size();
}

// Counts accepted connections, including those that delivered no label.
int ImpressoraVirtual::conexoes() const {
  std::lock_guard lock(mutex_);
  return conexoes_;
}

}  // namespace pa::equipment

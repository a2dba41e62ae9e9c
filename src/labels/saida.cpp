/*
 * Delivers finished label bytes through a file or device, a TCP connection or a CUPS job, or keeps
 * them in memory. A port name is classified first, abrirSaida turns the result into an output
 * object, and nothing is opened until its enviar runs. Each enviar opens, writes and closes by
 * itself, so no connection is kept between labels. Failures are thrown as ErroSaida, with a phase
 * telling whether opening, sending or closing failed. File and TCP outputs use non-blocking
 * descriptors and wait against a deadline.
 */
#include "labels/saida.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace pa::labels {
namespace {

Q_LOGGING_CATEGORY(lcSaida, "pa.etiquetas.saida")

using Relogio = std::chrono::steady_clock;

QString erroSistema(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

// Closes the descriptor on every path.
class Descritor {
public:
  // Takes ownership of the descriptor. A negative value means none, so a failed open or socket
  // call can be passed straight in and tested with get().
  explicit Descritor(int fd = -1) : fd_(fd) {}
  ~Descritor() { if (fd_ >= 0) ::close(fd_); }
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  int get() const { return fd_; }
  // The explicit close, whose failure the caller hears about.
  int soltar() {
    // Hands the descriptor to the caller without closing it; the destructor then has nothing left
    // to close.
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  int fechar() {
    // fd_ is cleared before the close, so the destructor cannot close the same number again, even
    // when this close fails.
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 ? ::close(fd) : 0;
  }

private:
  int fd_;
};

// Never negative, because poll takes a negative time-out as "wait for ever". Past the deadline the
// result is 0, which makes poll check once and return.
int restanteMs(Relogio::time_point limite) {
  const auto r = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
  return r > 0 ? static_cast<int>(r) : 0;
}

// Waits until the descriptor is ready for `eventos` or the deadline passes. False on time-out.
bool aguardar(int fd, short eventos, Relogio::time_point limite, short* recebidos = nullptr) {
  for (;;) {
    // The remaining time is worked out again on each turn, so a wait interrupted by a signal does
    // not start over with the full time.
    pollfd p{fd, eventos, 0};
    const int r = ::poll(&p, 1, restanteMs(limite));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw ErroSaida(FaseSaida::Enviar, erroSistema(errno));
    if (recebidos) *recebidos = p.revents;
    // Also true when poll reports only an error or hang-up. The caller's next write, recv or
    // getsockopt then finds out what happened.
    return r > 0;
  }
}

// Writes every byte, repeating short writes; a descriptor that stops taking bytes fails at the
// deadline.
void escreverTudo(int fd, const QByteArray& bytes, Relogio::time_point limite, bool socket) {
  const char* p = bytes.constData();
  qsizetype faltam = bytes.size();
  while (faltam > 0) {
    // MSG_NOSIGNAL turns a connection closed by the printer into an EPIPE error instead of a
    // SIGPIPE signal that could end the process.
    const ssize_t n = socket ? ::send(fd, p, static_cast<size_t>(faltam), MSG_NOSIGNAL)
                             : ::write(fd, p, static_cast<size_t>(faltam));
    // A short write just moves the pointer on: of 1000 bytes with 600 taken, the next turn offers
    // the remaining 400.
    if (n > 0) {
      p += n;
      faltam -= n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The descriptor is full for now. The deadline is looked at only here, so a device that keeps
    // taking bytes is not cut off. After 600 of 1000 bytes the time-out message reads "600 de
    // 1000".
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!aguardar(fd, POLLOUT, limite))
        throw ErroSaida(FaseSaida::Enviar, QStringLiteral("tempo esgotado com %1 de %2 bytes enviados")
                                               .arg(bytes.size() - faltam).arg(bytes.size()));
      continue;
    }
    throw ErroSaida(FaseSaida::Enviar, n < 0 ? erroSistema(errno) : QStringLiteral("nada escrito"));
  }
}

}  // namespace

// ---- file or device ----

SaidaArquivo::SaidaArquivo(QString caminho, int tempoLimiteMs, bool criar)
    : caminho_(std::move(caminho)), tempoLimiteMs_(tempoLimiteMs), criar_(criar && !caminho_.startsWith(QLatin1String("/dev/"))) {}

void SaidaArquivo::enviar(const QByteArray& bytes) {
  const QByteArray nome = caminho_.toLocal8Bit();
  // Non-blocking, so a device that never takes bytes (or a pipe with no reader) cannot hang the job.
  const int criar = criar_ ? O_CREAT | O_TRUNC : 0;
  // For paths under /dev/ the constructor has cleared criar_, so an absent device fails to open
  // instead of becoming a regular file. O_NOFOLLOW refuses a symbolic link as the last component,
  // and O_NOCTTY keeps a serial port from becoming the process's controlling terminal.
  Descritor fd(::open(nome.constData(), O_WRONLY | criar | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0644));
  if (fd.get() < 0) throw ErroSaida(FaseSaida::Abrir, caminho_ + QStringLiteral(": ") + erroSistema(errno));
  escreverTudo(fd.get(), bytes, Relogio::now() + std::chrono::milliseconds(tempoLimiteMs_), false);
  // Closed explicitly because some file systems report a failed write only at close, and the
  // destructor would drop that error.
  if (fd.fechar() != 0) throw ErroSaida(FaseSaida::Fechar, caminho_ + QStringLiteral(": ") + erroSistema(errno));
}

// ---- raw TCP ----

SaidaTcp::SaidaTcp(QString host, quint16 porta, int tempoLimiteMs)
    : host_(std::move(host)), porta_(porta), tempoLimiteMs_(tempoLimiteMs) {}

void SaidaTcp::enviar(const QByteArray& bytes) {
  // One deadline covers connecting, sending and waiting for the printer to finish, whatever the
  // number of addresses tried.
  const auto limite = Relogio::now() + std::chrono::milliseconds(tempoLimiteMs_);
  const QString alvo = host_ + QLatin1Char(':') + QString::number(porta_);

  addrinfo dica{};
  // Allows IPv4 and IPv6 addresses alike; the loop below tries them in the order the resolver
  // gives.
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* enderecos = nullptr;
  const QByteArray h = host_.toUtf8();
  const QByteArray p = QByteArray::number(porta_);
  if (const int r = ::getaddrinfo(h.constData(), p.constData(), &dica, &enderecos); r != 0)
    throw ErroSaida(FaseSaida::Abrir, alvo + QStringLiteral(": ") + QString::fromLocal8Bit(gai_strerror(r)));
  // Frees the address list on every way out, including the exceptions thrown by aguardar.
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> guarda(enderecos, &::freeaddrinfo);

  int conectado = -1;
  QString ultimoErro = QStringLiteral("sem endereço");
  for (addrinfo* a = enderecos; a; a = a->ai_next) {
    Descritor s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (s.get() < 0) { ultimoErro = erroSistema(errno); continue; }
    if (::connect(s.get(), a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) { ultimoErro = erroSistema(errno); continue; }
      // A non-blocking connect reports EINPROGRESS and becomes writable when it has ended, whether
      // well or badly. SO_ERROR, read below, tells which.
      if (!aguardar(s.get(), POLLOUT, limite)) { ultimoErro = QStringLiteral("tempo esgotado ao conectar"); continue; }
      int erro = 0;
      socklen_t tam = sizeof erro;
      ::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &erro, &tam);
      if (erro != 0) { ultimoErro = erroSistema(erro); continue; }
    }
    // Releases the socket from s, whose destructor would otherwise close the new connection at the
    // end of this turn.
    conectado = s.soltar();
    break;
  }
  Descritor fd(conectado);
  // Reached with -1 when no address worked; the message carries the error of the last one tried.
  if (fd.get() < 0) throw ErroSaida(FaseSaida::Abrir, alvo + QStringLiteral(": ") + ultimoErro);

  escreverTudo(fd.get(), bytes, limite, true);
  // End of data; a raw printer answers it by closing its side once it has taken the job.
  if (::shutdown(fd.get(), SHUT_WR) != 0) throw ErroSaida(FaseSaida::Enviar, alvo + QStringLiteral(": ") + erroSistema(errno));
  char lixo[512];
  for (;;) {
    // The bytes have been handed over by now, so a time-out here has phase Fechar: the label may
    // have printed even though the printer never closed its side.
    if (!aguardar(fd.get(), POLLIN, limite))
      throw ErroSaida(FaseSaida::Fechar, alvo + QStringLiteral(": a impressora não confirmou o fim da etiqueta no tempo limite"));
    const ssize_t n = ::recv(fd.get(), lixo, sizeof lixo, 0);
    if (n == 0) break;                  // the printer closed after reading everything
    if (n > 0) continue;                // status bytes some printers send back: ignored
    // poll can report a socket ready and recv still find nothing to read; that is a reason to wait
    // again, not a failure.
    if (errno == EINTR || errno == EAGAIN) continue;
    throw ErroSaida(FaseSaida::Fechar, alvo + QStringLiteral(": ") + erroSistema(errno));
  }
  if (fd.fechar() != 0) throw ErroSaida(FaseSaida::Fechar, alvo + QStringLiteral(": ") + erroSistema(errno));
}

// ---- CUPS ----

namespace {

struct Destinos {
  cups_dest_t* lista = nullptr;
  int n = 0;
  // CUPS allocates the array and returns its length, and the destructor needs both to free it.
  // Names taken from the list must be copied before this object goes away.
  Destinos() { n = cupsGetDests2(CUPS_HTTP_DEFAULT, &lista); }
  ~Destinos() { cupsFreeDests(n, lista); }
  Destinos(const Destinos&) = delete;
  Destinos& operator=(const Destinos&) = delete;
};

QString ultimoErroCups() {
  return QStringLiteral("CUPS %1: %2").arg(static_cast<int>(cupsLastError())).arg(QString::fromUtf8(cupsLastErrorString()));
}

}  // namespace

SaidaCups::SaidaCups(DestinoCups destino, QString fragmento, bool texto, QString titulo)
    : destino_(destino), fragmento_(std::move(fragmento)), texto_(texto), titulo_(std::move(titulo)) {}

QString SaidaCups::nomeDestino(QString* erro) const {
  Destinos d;
  // Only the NomeContendo kind searches by name, ignoring case, and the first match wins. Entries
  // with an instance are skipped, since only the plain printer name is returned. When nothing
  // matches, the default destination below is used instead.
  if (destino_ == DestinoCups::NomeContendo) {
    const QString f = fragmento_.toUpper();
    for (int i = 0; i < d.n; ++i) {
      const QString nome = QString::fromUtf8(d.lista[i].name);
      if (!d.lista[i].instance && nome.toUpper().contains(f)) return nome;
    }
  }
  if (cups_dest_t* padrao = cupsGetDest(nullptr, nullptr, d.n, d.lista)) return QString::fromUtf8(padrao->name);
  // An empty list with a CUPS error above the success codes means the server could not be asked,
  // so its own text is given. Otherwise there is simply no default printer.
  if (erro) *erro = d.n == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? ultimoErroCups() : QStringLiteral("nenhuma impressora padrão");
  return {};
}

void SaidaCups::enviar(const QByteArray& bytes) {
  QString erro;
  const QString nome = nomeDestino(&erro);
  // An empty name is how nomeDestino reports failure; erro is filled in that case.
  if (nome.isEmpty()) throw ErroSaida(FaseSaida::Abrir, erro);
  const QByteArray n = nome.toUtf8();
  const QByteArray t = titulo_.toUtf8();
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, n.constData(), t.constData(), 0, nullptr);
  if (job <= 0) throw ErroSaida(FaseSaida::Abrir, nome + QStringLiteral(": ") + ultimoErroCups(), static_cast<int>(cupsLastError()));
  // The final 1 marks this as the job's last document. Raw format passes the printer commands
  // through unfiltered, while text format lets CUPS lay the text out.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, n.constData(), job, t.constData(), texto_ ? CUPS_FORMAT_TEXT : CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    // The job already exists on the server, so it is cancelled rather than left in the queue
    // without a document.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, n.constData(), job, 0);
    throw ErroSaida(FaseSaida::Abrir, nome + QStringLiteral(": ") + ultimoErroCups(), static_cast<int>(cupsLastError()));
  }
  // An empty label skips the write and is still finished as an empty document.
  if (!bytes.isEmpty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) != HTTP_STATUS_CONTINUE) {
    cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, n.constData(), job, 0);
    throw ErroSaida(FaseSaida::Enviar, nome + QStringLiteral(": ") + ultimoErroCups(), static_cast<int>(cupsLastError()));
  }
  // Success means that CUPS accepted the document; printing happens later and its outcome is not
  // seen here.
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData()) != IPP_STATUS_OK)
    throw ErroSaida(FaseSaida::Fechar, nome + QStringLiteral(": ") + ultimoErroCups(), static_cast<int>(cupsLastError()));
  qCDebug(lcSaida) << "job" << job << "on" << nome << bytes.size() << "bytes";
}

// ---- recording ----

void SaidaGravada::enviar(const QByteArray& bytes) {
  // The lock lets labels be recorded from one thread while another reads them; etiquetas() returns
  // a copy, which stays valid after the lock is released.
  std::lock_guard lock(mutex_);
  etiquetas_.push_back(bytes);
}

std::vector<QByteArray> SaidaGravada::etiquetas() const {
  std::lock_guard lock(mutex_);
  return etiquetas_;
}

// ---- port names ----

PortaImpressora interpretarPorta(const QString& nome, bool prnComoDispositivo) {
  PortaImpressora p;
  const QString n = nome.trimmed();
  if (n.compare(QLatin1String("GENERIC"), Qt::CaseInsensitive) == 0) {
    p.tipo = PortaImpressora::Tipo::Generica;
    return p;
  }
  // Exact upper case is required here, so "prn" falls through to the parallel device whatever the
  // flag says.
  if (n == QLatin1String("TSPRN") || (n == QLatin1String("PRN") && !prnComoDispositivo)) {
    p.tipo = PortaImpressora::Tipo::TextoCups;
    return p;
  }
  if (n.compare(QLatin1String("PRN"), Qt::CaseInsensitive) == 0) {
    p.tipo = PortaImpressora::Tipo::Caminho;
    p.caminho = QStringLiteral("/dev/lp0");
    return p;
  }
  static const QRegularExpression dispositivo(QStringLiteral("^(COM|LPT)([1-9][0-9]{0,2}):?$"), QRegularExpression::CaseInsensitiveOption);
  if (const auto m = dispositivo.match(n); m.hasMatch()) {
    // One is subtracted because device numbering starts at 0: "LPT1" becomes /dev/lp0. The pattern
    // admits 1 to 999 without a leading zero.
    const int numero = m.captured(2).toInt() - 1;
    p.tipo = PortaImpressora::Tipo::Caminho;
    p.caminho = (m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0 ? QStringLiteral("/dev/ttyS")
                                                                                          : QStringLiteral("/dev/lp")) +
                QString::number(numero);
    return p;
  }
  if (n.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
    static const QRegularExpression tcp(QStringLiteral("^tcp://(\\[[^\\]]+\\]|[^:/\\[\\]]+):([0-9]{1,5})/?$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = tcp.match(n);
    // The pattern admits any five digits, so 99999 is stopped by the range test, as is 0. After it
    // the cast to quint16 loses nothing.
    const int porta = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (!m.hasMatch() || porta < 1 || porta > 65535) {
      p.motivo = QStringLiteral("endereço tcp inválido (tcp://HOST:PORTA)");
      return p;
    }
    p.tipo = PortaImpressora::Tipo::Tcp;
    p.host = m.captured(1);
    // The resolver wants an IPv6 address without its brackets: "[::1]" has 5 characters, and
    // mid(1, 3) leaves "::1".
    if (p.host.startsWith(QLatin1Char('['))) p.host = p.host.mid(1, p.host.size() - 2);
    p.porta = static_cast<quint16>(porta);
    return p;
  }
  if (n.isEmpty()) {
    p.motivo = QStringLiteral("porta não informada");
    return p;
  }
  if (!n.startsWith(QLatin1Char('/'))) {
    p.motivo = QStringLiteral("caminho relativo recusado");
    return p;
  }
  if (n.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
    p.motivo = QStringLiteral("caminho com \"..\" recusado");
    return p;
  }
  p.tipo = PortaImpressora::Tipo::Caminho;
  p.caminho = n;
  return p;
}

// Only builds the object, so an absent device or unreachable host shows up when enviar is called.
// An invalid port is refused here with the reason found while reading its name. The CUPS outputs
// are not given the time limit.
std::unique_ptr<SaidaImpressora> abrirSaida(const PortaImpressora& porta, int tempoLimiteMs) {
  switch (porta.tipo) {
    case PortaImpressora::Tipo::Generica:
      return std::make_unique<SaidaCups>(DestinoCups::NomeContendo, QStringLiteral("GENERIC"), false);
    case PortaImpressora::Tipo::TextoCups:
      return std::make_unique<SaidaCups>(DestinoCups::Padrao, QString(), true);
    case PortaImpressora::Tipo::Caminho:
      return std::make_unique<SaidaArquivo>(porta.caminho, tempoLimiteMs);
    case PortaImpressora::Tipo::Tcp:
      return std::make_unique<SaidaTcp>(porta.host, porta.porta, tempoLimiteMs);
    case PortaImpressora::Tipo::Invalida:
      break;
  }
  throw ErroSaida(FaseSaida::Abrir, porta.motivo);
}

}  // namespace pa::labels

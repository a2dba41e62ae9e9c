#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace pa::labels {

// Where a failed output stopped: the label job tells the operator which of them it was.
enum class FaseSaida { Abrir, Enviar, Fechar };

class ErroSaida : public std::runtime_error {
public:
  ErroSaida(FaseSaida fase, const QString& detalhe, int codigo = 0)
      : std::runtime_error(detalhe.toStdString()), fase_(fase), detalhe_(detalhe), codigo_(codigo) {}
  FaseSaida fase() const { return fase_; }
  // The system's or the scheduler's error number, when there is one.
  int codigo() const { return codigo_; }
  const QString& detalhe() const { return detalhe_; }

private:
  FaseSaida fase_;
  QString detalhe_;
  int codigo_;
};

// One printer output: sends a whole label, or throws ErroSaida. Nothing is reported sent that was
// not sent whole. Each output is used by one thread at a time.
class SaidaImpressora {
public:
  virtual ~SaidaImpressora() = default;
  virtual void enviar(const QByteArray& bytes) = 0;
};

// A file or device path. Only the path itself is opened (never through a symbolic link, never
// creating folders); an existing file is overwritten; a device that stops taking bytes fails after
// the time-out; short writes are repeated until every byte is out.
// A device (`criar` false, or any path under /dev) must already exist: it is never created as a file.
class SaidaArquivo : public SaidaImpressora {
public:
  SaidaArquivo(QString caminho, int tempoLimiteMs, bool criar = true);
  void enviar(const QByteArray& bytes) override;

private:
  QString caminho_;
  int tempoLimiteMs_;
  bool criar_;
};

// A raw TCP connection to a network printer (the usual port 9100 kind). The label counts as sent
// when every byte went out and the printer closed its side after our end of data, all within the
// time-out: a printer that refuses, never reads or drops the connection mid-label fails the copy.
class SaidaTcp : public SaidaImpressora {
public:
  SaidaTcp(QString host, quint16 porta, int tempoLimiteMs);
  void enviar(const QByteArray& bytes) override;

private:
  QString host_;
  quint16 porta_;
  int tempoLimiteMs_;
};

// Which CUPS destination a job goes to.
enum class DestinoCups {
  Padrao,          // the default destination
  NomeContendo,    // the first destination whose name contains a fragment, else the default
};

// One job through the CUPS scheduler the process reaches (CUPS_SERVER, client.conf, or the local
// one), its bytes passed on unfiltered (raw) or as plain text.
class SaidaCups : public SaidaImpressora {
public:
  SaidaCups(DestinoCups destino, QString fragmento, bool texto, QString titulo = QStringLiteral("Spooler Document Name"));
  void enviar(const QByteArray& bytes) override;
  // The destination this output would print to; empty when there is none. CUPS errors come back
  // in `erro`.
  QString nomeDestino(QString* erro = nullptr) const;

private:
  DestinoCups destino_;
  QString fragmento_;
  bool texto_;
  QString titulo_;
};

// Keeps every label it is given (tests, dry runs).
class SaidaGravada : public SaidaImpressora {
public:
  void enviar(const QByteArray& bytes) override;
  std::vector<QByteArray> etiquetas() const;

private:
  mutable std::mutex mutex_;
  std::vector<QByteArray> etiquetas_;
};

// What a printer port name means on this system.
//   "GENERIC" (any case)   raw CUPS job to the first destination whose name contains it
//   "TSPRN" (exact)        text through CUPS to the default destination
//   "COMn" / "LPTn"        serial /dev/ttyS(n-1) / parallel /dev/lp(n-1) (n from 1, any case)
//   "tcp://HOST:PORT"      raw TCP to a network printer
//   an absolute path       a file or device; relative paths and ".." components are refused
// Blanks around the name are ignored.
struct PortaImpressora {
  enum class Tipo { Generica, TextoCups, Caminho, Tcp, Invalida } tipo = Tipo::Invalida;
  QString caminho;  // Caminho
  QString host;     // Tcp
  quint16 porta = 0;
  QString motivo;   // Invalida
};

// `prnComoDispositivo`: "PRN" is the first parallel port (the port writer's device name);
// otherwise it is the CUPS text printer (label files).
PortaImpressora interpretarPorta(const QString& nome, bool prnComoDispositivo);

// The output for a port name; ErroSaida (Abrir) for a name that names no usable output.
std::unique_ptr<SaidaImpressora> abrirSaida(const PortaImpressora& porta, int tempoLimiteMs);

}  // namespace pa::labels

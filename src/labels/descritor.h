#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// Descriptor plumbing shared by the outputs that write to a file, device or socket themselves.
namespace pa::labels::descritor {

using Relogio = std::chrono::steady_clock;

// Closes the descriptor on every path.
class Descritor {
public:
  explicit Descritor(int fd = -1) : fd_(fd) {}
  ~Descritor();
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over; this object no longer closes it.
  int soltar();
  // The explicit close, whose failure the caller hears about.
  int fechar();

private:
  int fd_;
};

QString erroSistema(int codigo);

// Waits until the descriptor is ready for `eventos` or the deadline passes. False on time-out;
// ErroSaida (Enviar) when the wait itself fails.
bool aguardar(int fd, short eventos, Relogio::time_point limite);

// Writes every byte, repeating short writes; a descriptor that stops taking bytes fails at the
// deadline. ErroSaida (Enviar) on any failure.
void escreverTudo(int fd, const QByteArray& bytes, Relogio::time_point limite, bool socket);

}  // namespace pa::labels::descritor

#pragma once

#include <QByteArray>
#include <QString>

namespace pa::test {

// A real pseudo-terminal: the module opens `caminho()` as its serial port, the test plays the
// device on the master side. Raw mode, so bytes pass unchanged.
class Pty {
 public:
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const QString& caminho() const { return caminho_; }
  bool escrever(const QByteArray& dados);  // all of it, or false
  QByteArray ler(int esperaMs);            // what the port side wrote within esperaMs
  void fechar();                           // the device goes away

 private:
  int master_ = -1;
  QString caminho_;
};

}  // namespace pa::test

#pragma once

#include "labels/saida.h"

namespace pa::labels {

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

}  // namespace pa::labels

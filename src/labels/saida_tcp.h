#pragma once

#include "labels/saida.h"

namespace pa::labels {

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

}  // namespace pa::labels

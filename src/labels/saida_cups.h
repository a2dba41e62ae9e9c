#pragma once

#include "labels/saida.h"

namespace pa::labels {

// Which CUPS destination a job goes to.
enum class DestinoCups {
  Padrao,          // the default destination
  NomeContendo,    // the first destination whose name contains a fragment, else the default
};

// One job through the CUPS scheduler the process reaches (CUPS_SERVER, client.conf, or the local
// one), its bytes passed on unfiltered (raw) or as plain text. The three CUPS ports are this one
// output: "GENERIC" raw to the destination named so, "TSPRN" text to the default one, and the
// spooler raw to the default one.
class SaidaCups : public SaidaImpressora {
public:
  SaidaCups(DestinoCups destino, QString fragmento, bool texto, QString titulo = QStringLiteral("Spooler Document Name"));
  void enviar(const QByteArray& bytes) override;
  QString semDestino() const override;
  // The destination this output would print to; empty when there is none. CUPS errors come back
  // in `erro`.
  QString nomeDestino(QString* erro = nullptr) const;

private:
  DestinoCups destino_;
  QString fragmento_;
  bool texto_;
  QString titulo_;
};

}  // namespace pa::labels

#pragma once

#include <QString>

namespace pa::labels {

// What a printer port name means on this system.
//   "GENERIC" (any case)   raw CUPS job to the first destination whose name contains it
//   "TSPRN" (exact)        text through CUPS to the default destination
//   "COMn" / "LPTn"        serial /dev/ttyS(n-1) / parallel /dev/lp(n-1) (n from 1, any case)
//   "tcp://HOST:PORT"      raw TCP to a network printer
//   an absolute path       a file or device; relative paths and ".." components are refused
// Blanks around the name are ignored. The spooler is no port name: the label job asks for it.
struct PortaImpressora {
  enum class Tipo { Generica, TextoCups, Spooler, Caminho, Tcp, Invalida } tipo = Tipo::Invalida;
  QString fragmento;  // Generica: what the destination's name contains
  QString caminho;    // Caminho
  QString host;       // Tcp
  quint16 porta = 0;
  QString motivo;     // Invalida

  // Raw documents to the default CUPS destination (label files "through the spooler").
  static PortaImpressora spooler();
};

// `prnComoDispositivo`: "PRN" is the first parallel port (the port writer's device name);
// otherwise it is the CUPS text printer (label files).
PortaImpressora interpretarPorta(const QString& nome, bool prnComoDispositivo);

}  // namespace pa::labels

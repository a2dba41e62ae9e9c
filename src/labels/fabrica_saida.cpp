/*
 * Maps an interpreted printer port to the object that delivers the bytes: a CUPS queue, a path or
 * a TCP connection. The caller owns the result.
 */
#include "labels/fabrica_saida.h"

#include "labels/saida_arquivo.h"
#include "labels/saida_cups.h"
#include "labels/saida_tcp.h"

namespace pa::labels {

std::unique_ptr<SaidaImpressora> abrirSaida(const PortaImpressora& porta, int tempoLimiteMs) {
  switch (porta.tipo) {
    case PortaImpressora::Tipo::Generica:
      return std::make_unique<SaidaCups>(DestinoCups::NomeContendo, porta.fragmento, false);
    case PortaImpressora::Tipo::TextoCups:
      return std::make_unique<SaidaCups>(DestinoCups::Padrao, QString(), true);
    case PortaImpressora::Tipo::Spooler:
      return std::make_unique<SaidaCups>(DestinoCups::Padrao, QString(), false);
    // Only the path and TCP outputs are given the time limit; the CUPS ones are built without it.
    case PortaImpressora::Tipo::Caminho:
      return std::make_unique<SaidaArquivo>(porta.caminho, tempoLimiteMs);
    case PortaImpressora::Tipo::Tcp:
      return std::make_unique<SaidaTcp>(porta.host, porta.porta, tempoLimiteMs);
    case PortaImpressora::Tipo::Invalida:
      break;
  }
  // Reached for an invalid port, whose own reason becomes the error's text.
  throw ErroSaida(FaseSaida::Abrir, porta.motivo);
}

}  // namespace pa::labels

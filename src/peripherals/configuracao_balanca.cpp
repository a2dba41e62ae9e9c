/*
 * Copies the station's settings into a scale object and uses such an object to recognise a scale
 * from raw port bytes. The probe configures a temporary scale, cuts the bytes into packets and
 * stops at the first one that the scale's own parser accepts.
 */
#include "peripherals/configuracao_balanca.h"

#include "io/serial_packet_port.h"

namespace pa::peripherals {

void configurarBalanca(TBalanca& b, const TParametrizacaoPeriferico& p) {
  b.PosicaoCaracterEstabilizacao = static_cast<qint16>(p.PosicoesInicioEstab);
  b.CaracterPesoEstavel = p.CaracterEstab;
  b.PosicaoInicioPeso = static_cast<qint16>(p.PosicoesInicioPeso);
  b.TamanhoPeso = static_cast<qint16>(p.TamanhoString);
  b.CasasDecimaisPeso = static_cast<qint16>(p.NumeroDecimais);
  b.UtilizaEstabilizacaoBalanca = static_cast<qint16>(p.UtilizaEstabilizacaoBalanca);
  b.QuantidadeVerificacoesPeso = static_cast<qint16>(p.QuantidadeVerificacaoPeso);
  // Any value other than 1 leaves this protocol off.
  b.UtilizaProtocoloPrt1 = p.protocoloBalancaPrix == 1;
  b.TamanhoBuffer = static_cast<qint16>(p.TamanhoBuffer);
  b.CaracterInicioString = p.CaracterInicio;
}

bool saoStringsDaBalanca(const QByteArray& dados, const TParametrizacaoPeriferico& p) {
  TBalanca b;
  configurarBalanca(b, p);
  const QByteArray inicio = textoDoCaracter(p.CaracterInicio);
  const QByteArray fim = textoDoCaracter(p.CaracterFim);
  // Whole packets only: the probe may have started reading in the middle of one.
  const QList<QByteArray> pedacos = fim.isEmpty() ? QList<QByteArray>{dados} : dados.split(fim.at(0));
  for (const QByteArray& pedaco : pedacos) {
    // Drops the tail of a packet joined midway: with start S and stop E, "34ES00123E" splits into
    // "34", "S00123" and an empty piece, and only the second is parsed.
    if (!inicio.isEmpty() && !pedaco.contains(inicio)) continue;
    const QByteArray pacote = io::packetBetween(pedaco, inicio, {});
    const QString texto = QString::fromLatin1(pacote).trimmed();
    b.processarString(texto);
    if (b.StringProcessada()) return true;
  }
  return false;
}

}  // namespace pa::peripherals

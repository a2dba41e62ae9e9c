#pragma once

#include "peripherals/parametrizacao_periferico.h"
#include "peripherals/retorno_zero.h"
#include "peripherals/t_balanca.h"
#include "production/sources/fonte_enlace.h"

#include <QPointer>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pa::io {
class SerialPacketPort;
class TcpChunkClient;
}  // namespace pa::io

namespace pa::production {

// A serial station: a barcode reader (the link, ComPortLeitor) gives the box's reading, the
// station's default scale (a serial port or a network client feeding the window's scale slots)
// its weight. Set-up in perifericos_serial.cpp, acquisition in aquisicao_serial.cpp.
class FonteSerial final : public FonteEnlace {
public:
  FonteSerial(AmbienteFonte ambiente, qint64 empresa);
  ~FonteSerial() override;  // deletes the scale components

  Preparo preparar() override;
  QList<Equipamento> equipamentos() const override;
  void desconectar() override;
  void acordar() override;
  Leitura proximaLeitura() override;
  void Aguardando() override;
  void Sincronizar() override;
  void encerrar() override;

private:
  // set-up (user-interface thread)
  Preparo VerificarPerifericosSerial();
  void SetarConfiguracaoLeitor(Avisos& avisos);
  void CriaListaBalanca();
  QObject* BalancaDaLista(int Index) const;
  void SetarConfiguracaoBalanca(Avisos& avisos);
  void SetarConfiguracaoBalancaGenerica();
  void DetectarPortaSerialBalanca(Avisos& avisos);
  void fecharPerifericosSerial();

  // acquisition (worker thread)
  Leitura GetValueSerial();
  QString pesar(qint64 vLimite);
  QString LeituraGenerica(const QString& vString);
  bool lidoComCaixaNaBalanca(quint64 numero);
  // The box on the scale scanned again (a reader that repeats, a second scan): that box, not a new one.
  bool caixaNaBalancaLidaDeNovo(const QString& codigo, bool naFila) const;

  // receiving (the scale's thread): false for a weight sent while the last box may still be on the
  // scale, which is dropped there; the worker never sees it
  bool pesoDeNovaCaixa(const QString& texto);

  struct BalancaDaEstacao {
    QString porta;
    qint64 idItem = 0;
    QPointer<QObject> componente;  // io::SerialPacketPort ("S") or io::TcpChunkClient ("I")
  };
  qint64 empresa_;
  std::unique_ptr<db::Query> Q_Aux;
  peripherals::TParametrizacaoPeriferico parametroPeriferico;
  peripherals::TBalanca objBalanca;
  peripherals::TBalanca balancaRecepcao_;  // the same settings, for the receiving thread only
  std::optional<std::vector<BalancaDaEstacao>> FListaDeBalanca;
  qint64 idItemBalancaPadrao_ = 0;
  QPointer<io::SerialPacketPort> ComPortBalanca;
  QPointer<io::TcpChunkClient> ssClientBalanca;
  std::atomic<bool> pesagemAtiva{false};     // cleared by the user-interface thread on stop
  std::atomic<bool> balancaPerdida_{false};  // the serial scale's device is gone (set on the user-interface thread)
  // Why the set-up left the default scale without a link (a port missing or not opened, a network
  // scale that did not connect); set during the set-up, then the worker's, which clears it once a
  // weight comes. While set, the status line says the weight is not being read.
  QString motivoSemBalanca_;
  QString motivoSemPeso_;  // why the last weighing gave no weight; empty when it was not the scale's doing
  // Weighings started, and the last one whose serial port has dropped what it held from before it
  // began (set on the user-interface thread): only strings after that are the box's.
  quint64 numeroPesagem_ = 0;
  std::atomic<quint64> pesagemLimpa_{0};
  // Barcodes queued behind a box: by arrival number, the reader's packets that came in after a
  // weighed box's own scan until the next box began. They are not weighed (the scale still held
  // the earlier box): each is refused at once, or, the same barcode again, is no box at all.
  quint64 codigosTomados_ = 0;
  std::optional<quint64> pesagemDesde_;
  std::deque<std::pair<quint64, quint64>> lidosComCaixaNaBalanca_;
  QString codigoNaBalanca_;  // the barcode of the box whose weighing began last
  QString codigoPesado_;     // the barcode of the last box that got a weight
  peripherals::RetornoZero retornoZero_;
  // Why the last string could not meet the station's stability rule (set by LeituraGenerica).
  QString motivoRegraImpossivel_;
};

}  // namespace pa::production

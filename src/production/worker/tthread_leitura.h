#pragma once

#include "core/data_hora.h"
#include "db/query.h"
#include "db/registro.h"
#include "peripherals/esteira.h"
#include "peripherals/parametrizacao_periferico.h"
#include "peripherals/t_balanca.h"
#include "production/caixa.h"
#include "production/sources/leitura.h"
#include "production/worker/janela_leitura.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pa::io {
class ConveyorLink;
class SerialLink;
class SerialPacketPort;
class TcpChunkClient;
}  // namespace pa::io
namespace pa::peripherals {
class ConexaoPLC;
}  // namespace pa::peripherals
namespace pa::production {

struct PassosCaixa;

// What the box steps must know of the equipment behind a reading, from the line's conveyor kind.
PerfilFonte perfilDaEsteira(peripherals::Esteira esteira);

// The line's engine: set up on the user-interface thread, then one box cycle after another on
// its own thread until it is told to stop. Every outcome is one automatic-production row.
class TThreadLeitura {
public:
  // Creation runs the set-up of the line's equipment on the user-interface thread. Returns null
  // when the set-up gave up (the operator was told why); the window then stays as it was.
  static std::unique_ptr<TThreadLeitura> Create(JanelaLeitura& janela, db::Connection& conexao);
  ~TThreadLeitura();  // user-interface thread; waits for the run to end
  TThreadLeitura(const TThreadLeitura&) = delete;
  TThreadLeitura& operator=(const TThreadLeitura&) = delete;

  void Start();  // once; later calls do nothing
  bool Started() const { return started_; }
  void Terminate();  // any thread: the run ends after the current box
  bool Terminated() const { return terminated_.load(); }
  void WaitFor();  // blocks until the run has ended
  // Blocks until the run has ended or the time is up; true when it ended (or never started).
  bool EsperarFim(std::chrono::milliseconds limite);
  void DesconectarThread();  // user-interface thread: closes the equipment links

  peripherals::Esteira esteira() const { return vEsteira; }
  quint16 portaServidor() const;  // the Torfresma listening port, 0 when none (for the window's diagnostics)
  bool Encerrado() const { return encerrado_.load(); }  // the run is over (or never started)

  // "Asuan": the set-up's talk with the PLC (connect, tag registration: seconds when the PLC is
  // slow) runs on a helper thread, so that the window keeps turning. While it runs the worker is
  // not ready to start; at its end it posts postarPLCPronto, and the window calls ConcluirPLC()
  // (user-interface thread) before it starts the run; it throws what the set-up threw. A stop
  // meanwhile (Terminate, DesconectarThread) returns at once; the helper then releases the link.
  bool PreparandoPLC() const { return preparandoPLC_.load(); }
  void ConcluirPLC();

  // "Asuan": runs the handshake steps still queued, then writes "0" to the PLC's DSR tag (row 98)
  // and logs it; a link that is gone is only logged. User-interface thread, before the stop's
  // teardown.
  void BaixarDSR();

private:
  TThreadLeitura(JanelaLeitura& janela, db::Connection& conexao);

  // set-up
  void CriaQuerys();
  void LiberaQuerys();
  bool VerificarPerifericos();
  io::ConveyorLink::Observer observadorLink();
  void abrirServidorTorfresma(quint16 porta);
  void abrirClienteAplipack(const QString& host, quint16 porta);

  // PLC link of "Asuan" lines (perifericos_asuan.cpp, aquisicao_asuan.cpp)
  void VerificarPLC();
  void CarregarBibliotecaOPC();
  void BuscarTagsPLC();
  void prepararPLC();  // helper thread
  void ConectarServidorOPC(const QString& servidor);
  void AdicionarItemOPC(const QString& tag, int linha);
  void erroSetupPLC(const QString& codigo, const QString& motivo);
  QString GetValueAsuan();
  QString lerTagAsuan(int linha);
  QString falhaLeituraPLC(const QString& codigo, const QString& motivo, bool enlacePerdido,
                          const QString& parcial = {});
  void passoHandshake(std::function<void()> passo);
  void esperarHandshake();
  bool pausar(std::chrono::milliseconds tempo);  // false when told to stop meanwhile
  void aguardandoAsuan();
  void sincronizarAsuan();
  void encerrarPLC();

  // the run
  void Execute();
  // One box, from its reading to its outcome; false when it ended the run through the fault path.
  bool cicloCaixa();
  // The reading of the next box, from what the acquisition leaves in its fields.
  Leitura proximaLeitura();
  // The box of no reading (a fault before one was taken, a set-up row): the acquisition's outcome.
  Caixa caixaSemLeitura() const;
  void preEtiquetaUtilizadaOuReimpressa(Caixa& c);  // step 8
  void ordemDaCaixa(Caixa& c);                       // step 12
  void regrasDaCaixa(Caixa& c);                      // steps 13 and 14
  void caminhoErro(Caixa& c);
  void leituraExpirada(const Caixa& c);
  void caminhoFalha(const Caixa& c, const QString& mensagem);
  void fimExecucao();
  void fecharPerifericos();

  // acquisition
  QString GetValue();
  QString GetValueTorfresma();
  QString GetValueAplipack();
  // Blocks until the link hands over a message other than the last one taken (vControleValor);
  // empty when stopped. `sempreNova` may accept a message even when it repeats the last one.
  // A link that dropped ends the run (fault path).
  QString esperarMensagemNova(const std::function<bool(const QString&)>& sempreNova = {});

  // serial station: set-up (perifericos_serial.cpp) and acquisition (aquisicao_serial.cpp)
  bool VerificarPerifericosSerial(qint64 empresa);
  void SetarConfiguracaoLeitor();
  void CriaListaBalanca(qint64 empresa);
  QObject* BalancaDaLista(int Index) const;
  void SetarConfiguracaoBalanca();
  void SetarConfiguracaoBalancaGenerica();
  void DetectarPortaSerialBalanca();
  QString LeituraGenerica(const QString& vString);
  QString GetValueSerial();
  QString pesar();
  void fecharPerifericosSerial();

  // acquisition: the line of the pre-label a source looked up (sources)
  void abreLinhaProducao(qint64 idLinha);

  void Aguardando();
  void Sincronizar();
  void Monitoragem(const QString& texto);
  // The box's one answer; it goes only while the controller still waits for it (prazoVencido).
  void responderTorfresma(const QString& resposta);
  void enviarResposta(const QByteArray& resposta);
  bool prazoVencido() const;  // the current message's answer deadline has passed
  static QString textoFalha(const Caixa& c, const QString& falha);
  // An outcome row outside any box (the PLC set-up's faults).
  QString inserirRegistroErro(const QString& mensagem);

  JanelaLeitura& janela_;
  db::Connection& conexao_;
  ContextoLinha contexto_;
  std::thread thread_;
  bool started_ = false;
  std::mutex fimLock_;
  std::condition_variable fimCv_;
  bool fimExecucao_ = false;  // the run's last step is done (under fimLock_)
  std::atomic<bool> terminated_{false};
  std::atomic<bool> encerrado_{false};

  // equipment: the line's conveyor link (ssServerAutomatizacao for Torfresma,
  // ssClientAutomatizacao for Aplipack), owned by the window's component holder
  QPointer<io::ConveyorLink> link_;
  QString falhaAbertura_;       // why the link could not be opened; the run ends on it at once
  QString vControleValor;       // the last conveyor message taken
  quint64 conexaoAtual_ = 0;    // the connection the current box's message came on
  bool mensagemCortada_ = false;
  bool respondida_ = false;     // the current box's message has had its answer
  // Until when the current message may be answered (answered conveyors only): its arrival plus
  // the answer deadline. Nothing when there is no message or no answer.
  std::optional<std::chrono::steady_clock::time_point> prazo_;
  QByteArray respostaAnterior_;  // the answer of the reading in FStringAnterior, sent or not
  std::atomic<bool> pesagemAtiva{false};  // cleared by the user-interface thread on stop

  // PLC ("Asuan"): tag names, the link shared with the handshake steps the window runs, and the
  // handshake writes posted but not yet done (the ready flag is not looked at before they are).
  QString TagServer, TagIdent, TagRead, TagWrite;
  int QtdeTagLeitura = 31;
  std::shared_ptr<peripherals::ConexaoPLC> plc_;
  std::thread preparoPLC_;              // the set-up's talk with the PLC
  std::atomic<bool> preparandoPLC_{false};
  bool avisoServidorPLC_ = false;       // the server was not found: the operator is to be told
  std::exception_ptr falhaPreparoPLC_;  // what the set-up threw, for ConcluirPLC() to throw
  QString motivoSemPLC_;           // why the set-up left the line without a usable PLC link
  bool registroFalhaTag_ = false;  // a tag registration failure has its row already
  QString falhaPLCAtiva_;          // the PLC failure already logged (code|partial reading), until a good read
  QString encerrarAposErro_;       // the link is gone: the run ends once this box is logged
  std::optional<std::chrono::steady_clock::time_point> repetidaDesde_;  // the PLC shows the last reading again
  std::chrono::milliseconds intervaloDtr_{20};
  struct Espera {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<std::function<void()>> passos;  // handshake steps posted, not yet run
    bool executando = false;                   // a step is running (user-interface thread)
    // Runs the oldest pending step, if any; false when there was none. User-interface thread.
    bool executarProximo();
  };
  std::shared_ptr<Espera> espera_ = std::make_shared<Espera>();
  bool vHabilitado_UE = false;

  // serial station: the reader is link_ (ComPortLeitor); the scale is a serial port or a network
  // client feeding the window's scale slots. Components are owned by the window's holder.
  struct BalancaDaEstacao {
    QString porta;
    qint64 idItem = 0;
    QPointer<QObject> componente;  // io::SerialPacketPort ("S") or io::TcpChunkClient ("I")
  };
  bool parametrizado = false;
  peripherals::TParametrizacaoPeriferico parametroPeriferico;
  peripherals::TBalanca objBalanca;
  std::optional<std::vector<BalancaDaEstacao>> FListaDeBalanca;
  qint64 idItemBalancaPadrao_ = 0;
  QPointer<io::SerialPacketPort> ComPortBalanca;
  QPointer<io::TcpChunkClient> ssClientBalanca;
  qint64 vLimite = 0;
  std::atomic<bool> balancaPerdida_{false};  // the serial scale's device is gone (set on the user-interface thread)
  // Weighings started, and the last one whose serial port has dropped what it held from before it
  // began (set on the user-interface thread): only strings after that are the box's.
  quint64 numeroPesagem_ = 0;
  std::atomic<quint64> pesagemLimpa_{0};
  // Barcodes scanned while a box was on the scale: by arrival number, the reader's packets that came
  // in from one box's weighing until the next box began. They are not weighed (the scale still
  // held the earlier box).
  quint64 codigosTomados_ = 0;
  std::optional<quint64> pesagemDesde_;
  std::deque<std::pair<quint64, quint64>> lidosComCaixaNaBalanca_;
  bool lidoComCaixaNaBalanca(quint64 numero);

  // queries (CriaQuerys): Q_Aux and Q_LinhaProducao are shared with the acquisition; the box
  // steps keep theirs prepared from one box to the next
  std::unique_ptr<db::Query> Q_Aux;
  std::unique_ptr<db::Query> Q_LinhaProducao;
  std::unique_ptr<PassosCaixa> passos_;

  peripherals::Esteira vEsteira = peripherals::Esteira::Serial;
  QString FStringAnterior;
  // What the acquisition decided of the reading it took, handed to the box: its outcome, the
  // pre-label's line it looked up and that line's error-label flag.
  QString vERRO;
  qint64 vLinhaProducao = 0;
  qint64 vImprimiEtiquetaErro = 0;
  double Peso_Gravar = 0.0;  // the serial station's last weight from its scale (its acquisition's own)
};

}  // namespace pa::production

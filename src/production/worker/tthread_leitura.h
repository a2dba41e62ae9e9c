#pragma once

#include "core/data_hora.h"
#include "db/query.h"
#include "db/registro.h"
#include "labels/etiqueta.h"
#include "peripherals/esteira.h"
#include "peripherals/parametrizacao_periferico.h"
#include "peripherals/t_balanca.h"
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
namespace pa::labels {
class TGeraEtiquetaTesteira;
}  // namespace pa::labels

namespace pa::production {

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

  void LimpaVariaveis();  // per-box reset, also run by the window on start
  void setUtilizaRendimento(const QVariant& valor) { utiliza_rendimento = valor; }
  void setIdioma(int valor) { idioma = valor; }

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
  void cicloCaixa();
  void caminhoErro();
  void caminhoFalha(const QString& mensagem);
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

  // steps
  void verificaPreEtiqueta();
  void abreLinhaProducao(qint64 idLinha);

  // ---- box rules: order, pieces, weights, lots (ordem_producao.cpp, pesos.cpp, lotes.cpp)
  void criaQuerysCaixa();
  void liberaQuerysCaixa();
  void ordemDaCaixa();  // step 12
  void regrasDaCaixa();  // steps 13 and 14
  void CarregaDadosOrdemProducao(const QString& codigoProduto);
  void BuscaOrdemProducao(const QString& codigoProduto);
  void BuscaOrdemPrioridade();
  void CalculaDatasProducao();
  void controlePecaDestino();
  void regraPecas();
  void regraRastreabilidadePecas();
  void CalculaTara();
  void regraPesos();
  void separacaoLote();
public:
  // Closes the order item once its planned quantity is produced (the registration calls it).
  void VerificaQuantidadeProduzida();
private:

  // ---- registration and labels (registro_caixa.cpp)
  void registroCaixa();  // step 15; sets vERRO when the box could not be registered or labelled
  double BuscaLayoutEtiqueta();
  // The layout by the line's process (Operacao), for the product and order given; the company's
  // "inform the reprocess layout" flag picks the reprocess layout on "RP" lines.
  double layoutEtiqueta(bool informarReprocesso, const QVariant& codigoProduto, const QVariant& idTabelaPcp);
  void GeraEtiquetaCaixa(int qtd, const QString& numeroCaixa);
  // The station's part of a box label request (printer, factory code of the open line row).
  labels::TEtiqueta pedidoEtiquetaCaixa(int qtd, const QString& numeroCaixa) const;
  // Builds the request and prints it with the label job, waiting for its end; ERROR_9992 in vERRO
  // when the request could not be built or not every copy printed.
  void imprimeEtiquetaCaixa(const std::function<labels::TEtiqueta()>& pedido);
  bool ImpressaoErro(int qtd, double idiomaEtiqueta, const QString& numeroCaixa);

  // ---- a registered box whose label did not print (etiqueta_pendente.cpp)
  // The id of the box of the pre-label read (FNumeroCaixa) that still owes its label, if any.
  std::optional<double> caixaSemEtiqueta();
  // Step 8 found the pre-label used: when its box still owes its label, prints it and logs the
  // reprint, or sets vERRO (9992 when it failed again), and returns true; false when the box has
  // its label (or another station is printing it now).
  bool reimprimeEtiquetaPendente();

  void Aguardando();
  void Sincronizar();
  void Monitoragem(const QString& texto);
  // The box's one answer; it goes only while the controller still waits for it (prazoVencido).
  void responderTorfresma(const QString& resposta);
  void enviarResposta(const QByteArray& resposta);
  bool prazoVencido() const;  // the current message's answer deadline has passed
  void leituraExpirada();
  QString textoFalha(const QString& falha) const;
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

  // queries (CriaQuerys)
  std::unique_ptr<db::Query> Q_Aux;
  std::unique_ptr<db::Query> Q_InsereProducao_Automatica;
  std::unique_ptr<db::Query> Q_LinhaProducao;

  // line and box state
  peripherals::Esteira vEsteira = peripherals::Esteira::Serial;
  QString vERRO;
  QString FRetorno;
  QString FStringAnterior;
  QString FCodigoProduto, FNumeroCaixa, FPecas, FPeso, FSequencialProduto;
  qint64 vLinhaProducao = 0;
  qint64 vImprimiEtiquetaErro = 0;
  QVariant codigoEmpresaPreEtiqueta;
  QString numero_op;
  int idioma = 0;
  QVariant utiliza_rendimento;
  std::optional<DataHora> data_producao, data_Validade, data_abate;
  double Peso_Gravar = 0.0;
  double vIdLoteEntrada = 0.0;
  double vPesoPadraoReal = 0.0;
  double vIdProcesso = 0.0;
  bool layout_padrao = true;

  // ---- box rules: queries and order, weight and lot data of the box
  std::unique_ptr<db::Query> Q_Parametros, Q_DetalhesProduto, Q_OrdemProducao, Q_Prioridade_OP, Q_OrdemProducaoDefault,
      Q_Tara, Q_ValidarEtiqueta, Q_DestinoOP, Q_LoteSeparacao, Q_PreEtiquetaQtdAmostra, Q_InsereLoteSeparacao,
      Q_PreEtiqueta, Q_AlteraPreEtiqueta, Q_BuscaOPAtiva;
  QString Operacao, v_origem, Origem;
  DataHora diaProducaoCaixa;  // the production day of the box, from one server time stamp
  double idioma_padrao = 0, parametro_lote = 0;
  QString operacao_lote, numero_lote, sexo;
  double peca_minima = 0, peca_maxima = 0, peso_minimo = 0, peso_maximo = 0, tipo_movimento = 0, generica = 0;
  std::optional<DataHora> data_impressa;
  DataHora p_data;
  bool utilizaControlePC = false;
  double p_tara = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0, peso_embalagem_externa = 0, tara_embalagem = 0,
         peso_embalagem_agregado = 0, taraAgregada = 0, vUtilizaEmbalagemPlastica = 0, pesopadraoMinimo = 0,
         pesopadraoMaximo = 0;
  double codigo_almoxarifado = 0;
  QString v_especieMovimento;
  std::shared_ptr<labels::TGeraEtiquetaTesteira> v_gera_etiqueta;  // the current box's label job
  bool producao = false, reprocessa = false, reimpressao = false;
  bool etiquetaReimpressa_ = false;  // this reading gave a registered box its missing label
};

}  // namespace pa::production

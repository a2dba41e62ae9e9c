#pragma once

#include "core/data_hora.h"
#include "db/query.h"
#include "db/registro.h"
#include "labels/etiqueta.h"
#include "production/sources/fonte_leitura.h"
#include "production/worker/janela_leitura.h"

#include <QString>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace pa::labels {
class TGeraEtiquetaTesteira;
}  // namespace pa::labels

namespace pa::production {

// The line's engine: set up on the user-interface thread, then one box cycle after another on
// its own thread until it is told to stop. Every outcome is one automatic-production row. Its
// readings come from the line's source (FonteLeitura); the worker knows no kind of equipment.
class TThreadLeitura {
public:
  // Creation runs the set-up of the line's equipment on the user-interface thread and leaves in
  // `preparo` what the window is to show and do. Returns null when the set-up gave up (the
  // warnings say why); the window then stays as it was.
  static std::unique_ptr<TThreadLeitura> Create(JanelaLeitura& janela, db::Connection& conexao, Preparo& preparo);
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

  void LimpaVariaveis();  // per-box reset, at the start of every box
  void setUtilizaRendimento(const QVariant& valor) { utiliza_rendimento = valor; }
  void setIdioma(int valor) { idioma = valor; }

  // The port controllers connect to, 0 when none (for the window's diagnostics).
  quint16 portaServidor() const { return fonte_->portaServidor(); }
  bool Encerrado() const { return encerrado_.load(); }  // the run is over (or never started)

  // A set-up that goes on after the creation (Preparo::emAndamento, a slow peer) runs on a helper
  // thread, so that the window keeps turning. While it runs the worker is not ready to start; at
  // its end it posts postarPreparoConcluido, and the window calls ConcluirPreparo()
  // (user-interface thread) before it starts the run; it throws what the set-up threw. A stop
  // meanwhile (Terminate, DesconectarThread) returns at once; the helper then releases the link.
  bool Preparando() const { return fonte_->preparando(); }
  Preparo ConcluirPreparo() { return fonte_->concluirPreparo(); }
  // The window replaces a running worker by a fresh one now and then (TimerThread).
  bool ReinicioPeriodico() const { return fonte_->reinicioPeriodico(); }
  // Tells the equipment the line takes no more boxes. User-interface thread, before the stop's
  // teardown.
  void BaixarProntidao() { fonte_->baixarProntidao(); }

private:
  TThreadLeitura(JanelaLeitura& janela, db::Connection& conexao);

  // set-up
  void CriaQuerys();
  void LiberaQuerys();

  // the run
  void Execute();
  void cicloCaixa();
  void caminhoErro();
  void caminhoFalha(const QString& mensagem);
  void fimExecucao();

  // The next reading from the line's source, into the box's fields (FRetorno, vERRO, ...);
  // empty when there is nothing to do.
  QString GetValue();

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

  void Monitoragem(const QString& texto);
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

  // The line's equipment; its links' objects are children of the window's component holder
  // (for their thread) and are deleted with the source.
  std::unique_ptr<FonteLeitura> fonte_;
  // Until when the current message may be answered (answered conveyors only). Nothing when there
  // is no message or no answer.
  std::optional<std::chrono::steady_clock::time_point> prazo_;
  QString encerrarAposErro_;  // the equipment is gone: the run ends once this box is logged

  // queries (CriaQuerys)
  std::unique_ptr<db::Query> Q_Aux;
  std::unique_ptr<db::Query> Q_InsereProducao_Automatica;
  std::unique_ptr<db::Query> Q_LinhaProducao;

  // line and box state
  QString vERRO;
  QString FRetorno;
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

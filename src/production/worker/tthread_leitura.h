#pragma once

#include "db/query.h"
#include "production/caixa.h"
#include "production/falhas_impressora.h"
#include "production/sources/fonte_leitura.h"
#include "production/worker/janela_leitura.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace pa::production {

struct PassosCaixa;

// The line's engine: set up on the user-interface thread, then one box cycle after another on
// its own thread until it is told to stop. Every outcome is one automatic-production row. Its
// readings come from the line's source (FonteLeitura); the worker knows no kind of equipment,
// and keeps nothing of a box: each box is a value (Caixa) handed through the steps.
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

  // The port controllers connect to, 0 when none (for the window's diagnostics).
  quint16 portaServidor() const { return fonte_->portaServidor(); }
  bool Encerrado() const { return encerrado_.load(); }  // the run is over (or never started)
  // Messages off the equipment waiting for their box (any thread; for diagnostics and tests).
  std::size_t MensagensNaFila() const { return fonte_->mensagensNaFila(); }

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
  void fimExecucao();
  // One box, from its reading to its outcome; false when it ended the run through the fault path.
  bool cicloCaixa();
  void preEtiquetaUtilizadaOuCompletada(Caixa& c);   // step 8
  void ordemDaCaixa(Caixa& c);                       // step 12
  void regrasDaCaixa(Caixa& c);                      // steps 13 and 14
  void caminhoErro(Caixa& c);
  void leituraExpirada(const Caixa& c);
  void caminhoFalha(const Caixa& c, const QString& mensagem);
  static QString textoFalha(const Caixa& c, const QString& falha);

  void Monitoragem(const QString& texto);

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

  // queries (CriaQuerys): Q_LinhaProducao is shared with the source, which opens the line of the
  // pre-label it looks up; the box steps keep theirs prepared from one box to the next.
  std::unique_ptr<db::Query> Q_Aux;
  std::unique_ptr<db::Query> Q_LinhaProducao;
  std::unique_ptr<PassosCaixa> passos_;
  // Box labels the printer refused in a row, over the whole run.
  FalhasImpressora falhasImpressora_;
};

}  // namespace pa::production

/*
 * Runs one production line. Create sets the worker up, Start launches Execute on its own thread,
 * and box cycles follow one another until terminated_ is set, a cycle returns false or something
 * throws. However the loop stops, Execute goes on to fimExecucao and posts the end to the window.
 * terminated_ asks for the stop, encerrado_ tells that the run's work is over, and fimExecucao_
 * releases whoever waits in EsperarFim.
 */
#include "production/worker/tthread_leitura.h"

#include "labels/configuracao.h"
#include "production/sources/fabrica_fonte.h"
#include "production/sql_producao.h"
#include "production/worker/passos_caixa.h"

#include <stdexcept>

namespace pa::production {

TThreadLeitura::TThreadLeitura(JanelaLeitura& janela, db::Connection& conexao)
    : janela_(janela), conexao_(conexao), falhasImpressora_(labels::configuracaoEtiquetas().falhasParaParar) {}

std::unique_ptr<TThreadLeitura> TThreadLeitura::Create(JanelaLeitura& janela, db::Connection& conexao,
                                                       Preparo& preparo) {
  std::unique_ptr<TThreadLeitura> w(new TThreadLeitura(janela, conexao));
  // The context has to be filled before CriaQuerys and criarFonte, which both receive it.
  w->contexto_ = janela.contexto();
  janela.limparLog();
  w->CriaQuerys();
  // The callbacks hold the raw pointer because w is handed to the caller on return, while the
  // object itself stays where it is.
  TThreadLeitura* worker = w.get();
  w->fonte_ = criarFonte(AmbienteFonte{janela, conexao, w->contexto_, *w->Q_LinhaProducao,
                                       [worker] { return worker->Terminated(); },
                                       [worker, &janela] { janela.postarPreparoConcluido(worker); }});
  preparo = w->fonte_->preparar();
  if (!preparo.podeRodar) return nullptr;
  const bool impressora =
      !w->contexto_.parametrosProducao.field(QStringLiteral("PORTA_IMPRESSORA_1")).asString().trimmed().isEmpty();
  preparo.equipamentos = equipamentosDaLinha(w->fonte_->equipamentos(), impressora);
  // A link that never opened is red from the start, not only once the run has ended on it.
  if (const QString falha = w->fonte_->falhaAbertura(); !falha.isEmpty())
    preparo.saude.append({Equipamento::Esteira, SinalSaude::falhou(falha)});
  return w;
}

TThreadLeitura::~TThreadLeitura() {
  // The run uses the source, so it is stopped and joined first. The source is then deleted by hand
  // because member order would destroy the queries ahead of it.
  Terminate();
  WaitFor();
  fonte_.reset();
}

void TThreadLeitura::CriaQuerys() {
  Q_Aux = std::make_unique<db::Query>(conexao_);
  Q_LinhaProducao = std::make_unique<db::Query>(conexao_, sql::linhaProducao());
  passos_ = std::make_unique<PassosCaixa>(conexao_, contexto_, [this](const QString& texto) { Monitoragem(texto); });
}

void TThreadLeitura::LiberaQuerys() {
  Q_Aux.reset();
  Q_LinhaProducao.reset();
  passos_.reset();
}

void TThreadLeitura::Start() {
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] {
    Execute();
    {
      std::lock_guard lock(fimLock_);
      fimExecucao_ = true;
    }
    fimCv_.notify_all();
  });
}

bool TThreadLeitura::EsperarFim(std::chrono::milliseconds limite) {
  if (!started_) return true;
  std::unique_lock lock(fimLock_);
  // Testing the flag covers an end that came before the wait, and spurious wakes. The thread is
  // not joined here.
  return fimCv_.wait_for(lock, limite, [this] { return fimExecucao_; });
}

void TThreadLeitura::Terminate() {
  terminated_.store(true);
  // A wait for equipment data re-checks the flag at once.
  if (fonte_) fonte_->acordar();
}

void TThreadLeitura::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TThreadLeitura::Execute() {
  try {
    fonte_->Aguardando();
    // A line whose link never opened must not look as if it were waiting for boxes.
    if (const QString falha = fonte_->falhaAbertura(); !falha.isEmpty()) throw std::runtime_error(falha.toStdString());
    while (!Terminated() && cicloCaixa()) {
    }
  } catch (const std::exception& e) {
    // The box of the failed cycle is out of reach here, so the fault path gets an empty one.
    caminhoFalha(Caixa{}, QString::fromUtf8(e.what()));
  } catch (...) {
    caminhoFalha(Caixa{}, QStringLiteral("Erro desconhecido"));
  }
  try {
    fimExecucao();
  } catch (...) {
    terminated_.store(true);  // the end of the run must not fail the end handler
  }
  // Set before the post, so that the end handler already finds Encerrado() true.
  encerrado_.store(true);
  janela_.postarFim(this);
}

void TThreadLeitura::fimExecucao() {
  // The source closes first because it shares Q_LinhaProducao, which LiberaQuerys frees.
  fonte_->encerrar();
  Monitoragem(QStringLiteral("Finally do execute \"LiberaQuerys\""));
  LiberaQuerys();
  Monitoragem(QStringLiteral("Finally do execute \"Terminate\""));
  terminated_.store(true);
}

void TThreadLeitura::DesconectarThread() { fonte_->desconectar(); }

void TThreadLeitura::Monitoragem(const QString& texto) { janela_.postarMonitoragem(texto); }

}  // namespace pa::production

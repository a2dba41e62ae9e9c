/*
 * Runs the reading loop of one production line on its own thread. Create prepares the object and
 * checks the peripherals, Start launches Execute, and Execute repeats cicloCaixa until the
 * terminated_ flag is set, then closes the links, frees the queries and posts the end to the
 * window. Another thread ends the run with Terminate followed by WaitFor. The text in vEsteira
 * selects the status messages and the link that DesconectarThread closes.
 */
#include "production/tthread_leitura.h"

#include "peripherals/aplipack_client.h"
#include "peripherals/receive_slots.h"
#include "peripherals/torfresma_server.h"
#include "production/sql_producao.h"

namespace pa::production {

using peripherals::Slot;

namespace {
const QString kAsuan = QStringLiteral("Asuan");
const QString kAplipack = QStringLiteral("Aplipack");
}  // namespace

TThreadLeitura::TThreadLeitura(JanelaLeitura& janela, db::Connection& conexao) : janela_(janela), conexao_(conexao) {}

// When the peripherals check fails the half-prepared object is destroyed and null is returned; its
// thread was never started, so the destructor has nothing to join.
std::unique_ptr<TThreadLeitura> TThreadLeitura::Create(JanelaLeitura& janela, db::Connection& conexao) {
  std::unique_ptr<TThreadLeitura> w(new TThreadLeitura(janela, conexao));
  w->FRetorno.clear();
  w->contexto_ = janela.contexto();
  w->vEsteira = w->contexto_.linha.field(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).asString();
  w->vImprimiEtiquetaErro = w->contexto_.linha.field(QStringLiteral("imprime_etiqueta_erro")).asInteger();
  janela.limparLog();
  w->CriaQuerys();
  if (!w->VerificarPerifericos()) return nullptr;  // the operator was told why
  return w;
}

// The thread is joined before the links are deleted, because Execute still closes them on its way
// out.
TThreadLeitura::~TThreadLeitura() {
  Terminate();
  WaitFor();
  delete ssServerAutomatizacao.data();
  delete ssClientAutomatizacao.data();
}

void TThreadLeitura::CriaQuerys() {
  Q_Aux = std::make_unique<db::Query>(conexao_);
  Q_InsereProducao_Automatica = std::make_unique<db::Query>(conexao_, sql::kInsereProducaoAutomatica);
  Q_LinhaProducao = std::make_unique<db::Query>(conexao_, sql::kLinhaProducao);
}

void TThreadLeitura::LiberaQuerys() {
  Q_Aux.reset();
  Q_InsereProducao_Automatica.reset();
  Q_LinhaProducao.reset();
}

// An object runs once: started_ is not reset, so a second call does nothing, even after the run
// has ended.
void TThreadLeitura::Start() {
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] {
    Execute();
    {
      // Set under the lock, so that EsperarFim cannot check the flag and then miss the
      // notification.
      std::lock_guard lock(fimLock_);
      fimExecucao_ = true;
    }
    fimCv_.notify_all();
  });
}

// Returns false if the run outlasts the limit. A true result does not join the thread; WaitFor
// still has to.
bool TThreadLeitura::EsperarFim(std::chrono::milliseconds limite) {
  if (!started_) return true;
  std::unique_lock lock(fimLock_);
  return fimCv_.wait_for(lock, limite, [this] { return fimExecucao_; });
}

// The flag is set before the wake-up; in the other order a woken wait could find it still false
// and sleep again.
void TThreadLeitura::Terminate() {
  terminated_.store(true);
  janela_.canais().wakeAll();  // a wait for equipment data re-checks the flag at once
}

void TThreadLeitura::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

// FStringAnterior is not reset here; Execute clears it once, before the first cycle.
void TThreadLeitura::LimpaVariaveis() {
  janela_.canais().clear(Slot::ComPortLeitor);
  janela_.canais().clear(Slot::ComPortBalanca);
  vERRO.clear();
  FCodigoProduto.clear();
  FNumeroCaixa.clear();
  FPecas.clear();
  FPeso.clear();
  FSequencialProduto.clear();
  FRetorno.clear();
  numero_op.clear();
  layout_padrao = true;
  data_producao.reset();
  data_Validade.reset();
  data_abate.reset();
  vIdLoteEntrada = 0;
  vPesoPadraoReal = 0;
  vIdProcesso = 0;
}

// An exception leaving a std::thread function would end the process, so what the loop throws is
// turned into a fault here, and the closing steps below still run.
void TThreadLeitura::Execute() {
  try {
    Aguardando();
    FStringAnterior.clear();
    while (!Terminated()) cicloCaixa();
  } catch (const std::exception& e) {
    caminhoFalha(QString::fromUtf8(e.what()));
  } catch (...) {
    caminhoFalha(QStringLiteral("Erro desconhecido"));
  }
  try {
    fimExecucao();
  } catch (...) {
    terminated_.store(true);  // the end of the run must not fail the end handler
  }
  // Posted before fimExecucao_ is set, so the thread may still be finishing when the window
  // handles it.
  janela_.postarFim(this);
}

void TThreadLeitura::fimExecucao() {
  pesagemAtiva = false;
  fecharPerifericos();
  Monitoragem(QStringLiteral("Finally do execute \"LiberaQuerys\""));
  LiberaQuerys();
  Monitoragem(QStringLiteral("Finally do execute \"Terminate\""));
  terminated_.store(true);
}

void TThreadLeitura::fecharPerifericos() {
  // Each link closes on its own thread; a missing one is skipped.
  if (ssClientAutomatizacao) ssClientAutomatizacao->close();
  if (ssServerAutomatizacao) ssServerAutomatizacao->close();
}

// For Asuan nothing is done here; a line of any other kind without a link of its own only has
// pesagemAtiva switched off.
void TThreadLeitura::DesconectarThread() {
  if (vEsteira == kAplipack) {
    if (ssClientAutomatizacao) ssClientAutomatizacao->close();
  } else if (vEsteira == QLatin1String("Torfresma")) {
    if (ssServerAutomatizacao) ssServerAutomatizacao->close();
  } else if (vEsteira != kAsuan) {
    pesagemAtiva = false;
  }
}

// Zero means there is no server object.
quint16 TThreadLeitura::portaServidor() const {
  return ssServerAutomatizacao ? ssServerAutomatizacao->serverPort() : 0;
}

void TThreadLeitura::Aguardando() {
  if (vEsteira == kAplipack) janela_.postarStatus(QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack..."));
  else if (vEsteira == kAsuan) janela_.postarStatus(QStringLiteral("ERP Disponível - Aguardando Retorno..."));
  else janela_.postarStatus(QStringLiteral("ERP Disponível - Aguardando..."));
}

void TThreadLeitura::Sincronizar() {
  if (vEsteira == kAplipack) janela_.postarStatus(QStringLiteral("Executando Processo..."));
  else if (vEsteira == kAsuan) janela_.postarStatus(QStringLiteral("Processando Retorno..."));
  else janela_.postarStatus(QStringLiteral("Lendo Peso..."));
}

void TThreadLeitura::Monitoragem(const QString& texto) { janela_.postarMonitoragem(texto); }

}  // namespace pa::production

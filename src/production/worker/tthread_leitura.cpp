#include "production/worker/tthread_leitura.h"

#include <QCoreApplication>

#include "io/tcp_server_link.h"
#include "peripherals/conexao_plc.h"
#include "peripherals/receive_slots.h"
#include "production/sql_producao.h"
#include "production/worker/passos_caixa.h"

namespace pa::production {

using peripherals::Esteira;
using peripherals::Slot;

TThreadLeitura::TThreadLeitura(JanelaLeitura& janela, db::Connection& conexao) : janela_(janela), conexao_(conexao) {}

std::unique_ptr<TThreadLeitura> TThreadLeitura::Create(JanelaLeitura& janela, db::Connection& conexao) {
  std::unique_ptr<TThreadLeitura> w(new TThreadLeitura(janela, conexao));
  w->contexto_ = janela.contexto();
  w->vEsteira = peripherals::esteiraDe(w->contexto_.linha.field(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).asString());
  w->vImprimiEtiquetaErro = w->contexto_.linha.field(QStringLiteral("imprime_etiqueta_erro")).asInteger();
  janela.limparLog();
  w->CriaQuerys();
  if (w->vEsteira == Esteira::Asuan) w->VerificarPLC();  // its errors are logged; the line starts all the same
  else if (!w->VerificarPerifericos()) return nullptr;  // the operator was told why
  return w;
}

TThreadLeitura::~TThreadLeitura() {
  Terminate();
  WaitFor();
  if (preparoPLC_.joinable()) {
    // The helper stops after the library call it is in (each one bounded) and lets the link go.
    if (plc_) plc_->desconectar();
    preparoPLC_.join();
  }
  if (link_) {
    // The run's last answer and the link's close may still be queued to this thread: they go out
    // before the link does, or a controller waiting for its box's answer would never get it.
    QCoreApplication::sendPostedEvents(link_.data(), QEvent::MetaCall);
    delete link_.data();
  }
  if (FListaDeBalanca)
    for (const BalancaDaEstacao& b : *FListaDeBalanca) delete b.componente.data();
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
  return fimCv_.wait_for(lock, limite, [this] { return fimExecucao_; });
}

void TThreadLeitura::Terminate() {
  terminated_.store(true);
  // A wait for equipment data re-checks the flag at once.
  janela_.canais().wakeAll();
  if (link_) link_->wake();
  {
    const std::lock_guard lock(espera_->lock);  // a waiter between its test and its sleep sees it
  }
  espera_->cv.notify_all();
}

void TThreadLeitura::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TThreadLeitura::Execute() {
  try {
    Aguardando();
    FStringAnterior.clear();
    // A line whose link never opened must not look as if it were waiting for boxes.
    if (!falhaAbertura_.isEmpty()) throw std::runtime_error(falhaAbertura_.toStdString());
    while (!Terminated() && cicloCaixa()) {
    }
  } catch (const std::exception& e) {
    caminhoFalha(caixaSemLeitura(), QString::fromUtf8(e.what()));
  } catch (...) {
    caminhoFalha(caixaSemLeitura(), QStringLiteral("Erro desconhecido"));
  }
  try {
    fimExecucao();
  } catch (...) {
    terminated_.store(true);  // the end of the run must not fail the end handler
  }
  encerrado_.store(true);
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
  // The link closes on its own thread, after any answer already queued there.
  if (link_) link_->close();
  if (vEsteira == Esteira::Serial) fecharPerifericosSerial();
  if (vEsteira == Esteira::Asuan) encerrarPLC();
}

void TThreadLeitura::DesconectarThread() {
  switch (vEsteira) {
    case Esteira::Aplipack:
    case Esteira::Torfresma:
      if (link_) link_->close();
      break;
    case Esteira::Serial:
      if (link_) link_->close();
      fecharPerifericosSerial();
      janela_.canais().wakeAll();  // a weighing under way ends at once
      break;
    case Esteira::Asuan:
      if (plc_) plc_->desconectar();  // a read under way ends with an error the worker ignores
      break;
  }
}

quint16 TThreadLeitura::portaServidor() const {
  const auto* servidor = qobject_cast<const io::TcpServerLink*>(link_.data());
  return servidor ? servidor->port() : 0;
}

void TThreadLeitura::Aguardando() {
  switch (vEsteira) {
    case Esteira::Aplipack: janela_.postarStatus(QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...")); break;
    case Esteira::Asuan: aguardandoAsuan(); break;
    default: janela_.postarStatus(QStringLiteral("ERP Disponível - Aguardando...")); break;
  }
}

void TThreadLeitura::Sincronizar() {
  switch (vEsteira) {
    case Esteira::Aplipack: janela_.postarStatus(QStringLiteral("Executando Processo...")); break;
    case Esteira::Asuan: sincronizarAsuan(); break;
    default: janela_.postarStatus(QStringLiteral("Lendo Peso...")); break;
  }
}

void TThreadLeitura::Monitoragem(const QString& texto) { janela_.postarMonitoragem(texto); }

}  // namespace pa::production

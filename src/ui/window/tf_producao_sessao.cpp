// The monitor window and the database session: telling the operator when the session breaks and
// when it is back, restarting the line once the database answers again, and closing without
// waiting on a statement that does not end.
#include "db/connection.h"
#include "io/own_thread.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/mostrar_erro.h"
#include "ui/window/tf_producao_automatizada.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>

namespace pa::production::window {

namespace {
using namespace std::chrono_literals;

// Shown translated, logged as they are.
constexpr char kSessaoPerdida[] =
    QT_TRANSLATE_NOOP("pa::production::window::TF_ProducaoAutomatizada", "Sessão com o banco de dados perdida - aguardando o servidor...");
constexpr char kReinicioAguardaSessao[] =
    QT_TRANSLATE_NOOP("pa::production::window::TF_ProducaoAutomatizada", "Sessão com o banco de dados perdida - a linha reinicia quando o servidor responder...");
constexpr char kSessaoRestabelecida[] = QT_TRANSLATE_NOOP("pa::production::window::TF_ProducaoAutomatizada", "Sessão com o banco de dados restabelecida");
constexpr char kComandoCancelado[] = QT_TRANSLATE_NOOP(
    "pa::production::window::TF_ProducaoAutomatizada", "A janela foi fechada com um comando do banco de dados em andamento: o comando foi cancelado e a linha parou.");

// How often a restart that waits for the database looks again. The connection spaces its own
// attempts (its back-off), so a look between two attempts costs nothing.
constexpr int kIntervaloReinicioSessaoMs = 1000;
// Closing: how long the workers get to finish their box on their own, then how often the statement
// in flight is cancelled while one still runs (a cancelled statement may be followed by the fault
// row's, which may wait on the same lock).
constexpr auto kEsperaFimWorker = 2000ms;
constexpr auto kIntervaloCancelamento = 250ms;
}  // namespace

// Runs on whichever thread found out; only posts to the window.
class TF_ProducaoAutomatizada::ObservadorSessaoJanela : public db::ObservadorSessao {
public:
  explicit ObservadorSessaoJanela(TF_ProducaoAutomatizada* janela) : janela_(janela) {}
  void sessaoPerdida(const QString& motivo) override {
    io::postToThread(janela_, [j = janela_, motivo] { j->aoPerderSessao(motivo); });
  }
  void sessaoRestabelecida() override {
    io::postToThread(janela_, [j = janela_] { j->aoRestabelecerSessao(); });
  }

private:
  TF_ProducaoAutomatizada* janela_;
};

void TF_ProducaoAutomatizada::iniciarObservacaoSessao() {
  reinicioSessao_ = new QTimer(this);
  reinicioSessao_->setObjectName(QStringLiteral("reinicioSessao"));
  reinicioSessao_->setInterval(kIntervaloReinicioSessaoMs);
  connect(reinicioSessao_, &QTimer::timeout, this, [this] { tentarReinicioAguardandoSessao(); });
  observadorSessao_ = std::make_shared<ObservadorSessaoJanela>(this);
  conexao_.adicionarObservador(observadorSessao_.get());
}

void TF_ProducaoAutomatizada::encerrarObservacaoSessao() {
  // Waits for a notice in progress on another thread: none reaches the window after this.
  if (observadorSessao_) conexao_.removerObservador(observadorSessao_.get());
  observadorSessao_.reset();
}

void TF_ProducaoAutomatizada::aoPerderSessao(const QString& motivo) {
  sessaoCaida_ = true;
  Monitoragem(QStringLiteral("Sessão com o banco de dados perdida: ") + motivo);
  aplicarSaude(Equipamento::Banco, SinalSaude::falhou(QStringLiteral("Sessão com o banco de dados perdida: ") + motivo));
  mostrarStatus(tr(reinicioSessao_->isActive() ? kReinicioAguardaSessao : kSessaoPerdida), EstadoStatus::SessaoPerdida);
}

void TF_ProducaoAutomatizada::aoRestabelecerSessao() {
  sessaoCaida_ = false;
  Monitoragem(QString::fromUtf8(kSessaoRestabelecida));
  aplicarSaude(Equipamento::Banco, SinalSaude::respondeu());
  if (estadoStatus_ == EstadoStatus::SessaoPerdida) {
    if (ThreadLeitura) mostrarStatus(tr(kSessaoRestabelecida));
    else if (ultimaFalha_.isEmpty()) mostrarStatus(textoParado(), EstadoStatus::Parado);
    else mostrarParada(motivoFalha_);
  }
  // Fault rows kept while the session was away are written now: show them.
  if (dados_.MainTable->isOpen()) protegido(this, [this] { btnatualizarClick(); });
  if (reinicioSessao_->isActive()) tentarReinicioAguardandoSessao();
}

void TF_ProducaoAutomatizada::reiniciarAposFalha() {
  try {
    if (criarWorker()) ControlaProcesso(1);
    reinicioSessao_->stop();
  } catch (const db::SessaoPerdida& e) {
    // The database does not answer yet: the line restarts once it does, without a dialog.
    if (ThreadLeitura && !ThreadLeitura->Started()) ControlaProcesso(0);
    Monitoragem(QStringLiteral("Reinício aguarda a sessão com o banco de dados: ") + e.message());
    reinicioSessao_->start();
    mostrarStatus(tr(kReinicioAguardaSessao), EstadoStatus::SessaoPerdida);
  }
}

void TF_ProducaoAutomatizada::tentarReinicioAguardandoSessao() {
  // The operator may have started the line himself, unchecked the restart, or closed the window.
  if (fechada_ || ThreadLeitura || !tela_.cbReiniciaThread->isChecked() || botaoParar_) {
    reinicioSessao_->stop();
    return;
  }
  // A worker still finishing its last box keeps the line's links: the new one waits for it.
  if (workerAnteriorRodando() || !conexao_.restabelecer()) return;  // looks again at the next tick
  reinicioSessao_->stop();
  protegido(this, [this] { reiniciarAposFalha(); });
}

void TF_ProducaoAutomatizada::avisarSessaoAoParar() {
  // A run that ended because the session broke: "Parado" alone would not say why.
  if (!ThreadLeitura && !reinicioSessao_->isActive() && conexao_.sessaoPerdida())
    mostrarParada(motivoSessaoPerdida(ultimaFalha_.isEmpty() ? QString::fromUtf8(kSessaoPerdida) : ultimaFalha_));
}

void TF_ProducaoAutomatizada::esperarWorkersComLimite() {
  // Each worker was told to terminate. One that is inside a statement cannot see that until the
  // statement ends, so after a while the statement is cancelled (libpq cancel, from this thread).
  // The cancelled statement ends the run through the fault path.
  bool cancelou = false;
  for (auto& w : workers_) {
    if (w->EsperarFim(kEsperaFimWorker)) continue;
    while (!w->EsperarFim(kIntervaloCancelamento)) cancelou = conexao_.cancelarComando() || cancelou;
  }
  for (auto& w : workers_) w->WaitFor();
  if (!cancelou) return;
  Monitoragem(QString::fromUtf8(kComandoCancelado));
  // The window is going away: the notice stands on its own, without holding the close.
  auto* aviso = new QMessageBox(QMessageBox::Warning, windowTitle(), tr(kComandoCancelado));
  aviso->setObjectName(QStringLiteral("avisoComandoCancelado"));
  aviso->setAttribute(Qt::WA_DeleteOnClose, true);
  aviso->show();
}

}  // namespace pa::production::window

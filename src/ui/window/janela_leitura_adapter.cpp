// The window as the reading worker sees it. Calls from the worker's thread touch only the guarded
// fields; everything that changes a widget is queued to the user-interface thread.
#include "db/connection.h"
#include "db/query.h"
#include "io/own_thread.h"
#include "module/data_module.h"
#include "production/sources/fabrica_fonte.h"
#include "ui/window/indicadores_saude.h"
#include "ui/window/mostrar_erro.h"
#include "ui/window/texto_tela.h"
#include "ui/window/tf_producao_automatizada.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace pa::production::window {

// Takes whatever row each query stands on at the time of the call, so the queries must already be
// on the line's rows.
ContextoLinha TF_ProducaoAutomatizada::contexto() const {
  ContextoLinha c;
  c.linha = db::Registro::daLinhaAtual(*dados_.Q_Empresa);
  c.parametros = db::Registro::daLinhaAtual(*dados_.Q_Parametros);
  c.parametrosProducao = db::Registro::daLinhaAtual(*dados_.Q_ParametrosProducao);
  c.processo = db::Registro::daLinhaAtual(*dados_.Q_Processo);
  c.primeiraAplipack = db::Registro::daLinhaAtual(*dados_.Q_ValidaTodasLinhasAplipack);
  c.primeiraTorfresma = db::Registro::daLinhaAtual(*dados_.Q_ValidaTodasLinhasTorfresma);
  c.nomeEstacao = nomeEstacao();
  // Without a data module these three fields keep the values ContextoLinha gives them.
  if (module::dataModuleExiste()) {
    c.link = module::dataModule().link();
    c.intervaloDtrMs = module::dataModule().plc().intervaloDtrMs;
    c.retornoZeroPercentual = module::dataModule().retornoZeroPercentual();
  }
  return c;
}

void TF_ProducaoAutomatizada::limparLog() { tela_.mmMonitorar->clear(); }

void TF_ProducaoAutomatizada::avisar(const Avisos& avisos) {
  // Each box is modal: the next warning opens once the operator has closed the one before, and the
  // caller waits for the last.
  for (const Aviso& aviso : avisos) QMessageBox::warning(this, textoTela(aviso.titulo), textoTela(aviso.texto));
}

QObject* TF_ProducaoAutomatizada::donoComponentes() { return componentes_; }

// Touches two stored flags and no widget, so it needs no queueing, unlike the postar methods.
void TF_ProducaoAutomatizada::marcarErroThread(bool erro, bool reinicia) {
  vErroThread.store(erro);
  vReiniciaThread.store(reinicia);
}

// The text is captured by value because the lambda runs later, when the caller's string may be
// gone.
void TF_ProducaoAutomatizada::postarStatus(const QString& texto) {
  io::postToThread(this, [this, texto] { mostrarStatus(textoTela(texto)); });
}

void TF_ProducaoAutomatizada::postarMonitoragem(const QString& texto) {
  io::postToThread(this, [this, texto] { Monitoragem(texto); });
}

// A QTimer must be started from its own thread, hence the post. Starting one that is already
// running begins its interval again, so calls closer together than the interval end in a single
// timeout.
void TF_ProducaoAutomatizada::postarAtualizar() {
  io::postToThread(this, [this] { timerGrade_->start(); });
}

void TF_ProducaoAutomatizada::postarFalha(const QString& texto) {
  io::postToThread(this, [this, texto] {
    // Runs on the window's thread, so the session is tested when the fault is handled, not when it
    // was posted. A lost session takes precedence over what the fault's own text would say.
    ultimaFalha_ = texto;
    // The session's loss reaches the window before the fault it caused.
    motivoFalha_ = sessaoCaida_ || conexao_.sessaoPerdida() ? motivoSessaoPerdida(texto) : motivoDaFalha(texto);
    mostrarParada(motivoFalha_);
    Monitoragem(texto);
  });
}

void TF_ProducaoAutomatizada::postarPasso(std::function<void()> passo) {
  io::postToThread(this, std::move(passo));
}

void TF_ProducaoAutomatizada::postarSaude(Equipamento equipamento, const SinalSaude& sinal) {
  io::postToThread(this, [this, equipamento, sinal] { aplicarSaude(equipamento, sinal); });
}

// The order matters: linkELeitor comes before the final mostrar, which writes a changed name on
// the label. The signals go straight to saude_, so the indicators are painted once at the end and
// not after each signal.
void TF_ProducaoAutomatizada::iniciarSaude(const Preparo& preparo) {
  saude_.iniciar(preparo.equipamentos);
  indicadores_->linkELeitor(esteiraDaLinha(contexto()) == Esteira::Serial);
  // The window has just read the line's rows: the database answers.
  saude_.aplicar(Equipamento::Banco, SinalSaude::respondeu());
  // Applied after the database's own signal, so a signal for Banco found in here has the last
  // word.
  for (const auto& [equipamento, sinal] : preparo.saude) saude_.aplicar(equipamento, sinal);
  indicadores_->mostrar(saude_);
}

void TF_ProducaoAutomatizada::aplicarSaude(const QList<std::pair<Equipamento, SinalSaude>>& sinais) {
  for (const auto& [equipamento, sinal] : sinais) aplicarSaude(equipamento, sinal);
}

// The indicator is refreshed only when saude_ reports that the signal calls for it, and then only
// the one concerned.
void TF_ProducaoAutomatizada::aplicarSaude(Equipamento equipamento, const SinalSaude& sinal) {
  if (saude_.aplicar(equipamento, sinal)) indicadores_->mostrar(saude_, equipamento);
}

// The lambda holds the bare pointer, which does not keep the worker alive while the call waits in
// the queue.
void TF_ProducaoAutomatizada::postarFim(TThreadLeitura* worker) {
  io::postToThread(this, [this, worker] { fimDoWorker(worker); });
}

void TF_ProducaoAutomatizada::postarPreparoConcluido(TThreadLeitura* worker) {
  io::postToThread(this, [this, worker] { preparoConcluido(worker); });
}

}  // namespace pa::production::window

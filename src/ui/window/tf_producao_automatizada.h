#pragma once

#include "peripherals/receive_slots.h"
#include "production/sources/fonte_leitura.h"
#include "production/worker/janela_leitura.h"
#include "ui/window/motivo_parada.h"
#include "ui/window/tela_producao.h"

#include <QDate>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QToolButton;

namespace pa::db {
class Connection;
class Query;
}  // namespace pa::db

namespace pa::production {
class TThreadLeitura;
}

namespace pa::production::window {

class AcompanhamentoTurno;
class AlarmeParada;
class GradeProducaoModel;
class PainelTurno;
class IndicadoresSaude;

// The automated production monitor: the operator picks a line and a date, starts and stops the
// line, and watches the status line, the day's records and the worker's log. The window does not
// process boxes; the reading worker does, and reports back through JanelaLeitura.
class TF_ProducaoAutomatizada : public QWidget, public JanelaLeitura {
  Q_OBJECT
  // For robots that drive the window by its object names: is any worker still running?
  Q_PROPERTY(bool temWorker READ temWorker NOTIFY semWorkers)
public:
  explicit TF_ProducaoAutomatizada(db::Connection& conexao, QWidget* parent = nullptr);
  ~TF_ProducaoAutomatizada() override;

  void AtualizaBotaoInicio();
  void ControlaProcesso(int estado);
  void Monitoragem(const QString& FMsg);
  void ExecutarDepoisThread();

  // Handlers, also reached by F10, the timer and the worker.
  void btnInicioClick();
  void btnatualizarClick();  // brings the grid up to date: the new rows only, unless the view changed
  void recarregarGrade();    // the refresh button: reads the view's rows again
  void Button2Click();

  TThreadLeitura* threadLeitura() const { return ThreadLeitura; }  // the current worker, or null
  bool erroThread() const { return vErroThread.load(); }
  bool temWorker() const { return !workers_.empty(); }
  GradeProducaoModel& grade() const { return *grade_; }
  const AlarmeParada& alarme() const { return *alarme_; }
  const AcompanhamentoTurno& turno() const { return *turno_; }
  PainelTurno& painelTurno() const { return *painelTurno_; }
  void alternarPainelTurno();  // the shift panel's button and F9
  const SaudeEquipamentos& saude() const { return saude_; }

  // JanelaLeitura
  ContextoLinha contexto() const override;
  void limparLog() override;
  QObject* donoComponentes() override;
  peripherals::ReceiveSlots& canais() override { return canais_; }
  bool reiniciaMarcado() const override { return reiniciaMarcado_.load(); }
  void marcarErroThread(bool erro, bool reinicia) override;
  void postarStatus(const QString& texto) override;
  void postarMonitoragem(const QString& texto) override;
  void postarAtualizar() override;
  void postarFalha(const QString& texto) override;
  void postarFim(TThreadLeitura* worker) override;
  void postarPreparoConcluido(TThreadLeitura* worker) override;
  void postarPasso(std::function<void()> passo) override;
  void postarSaude(Equipamento equipamento, const SinalSaude& sinal) override;

signals:
  void semWorkers();  // the last running worker has ended and was freed

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void construirLayout();
  void conectarEventos();

  void FormShow();
  void FormClose();
  bool FormKeyDown(int tecla);
  void Q_EmpresaAfterScroll();
  void DBLookupComboBox1Change(int indice);
  void cbMonitorarClick(bool marcado);
  void edtprogressoChange(const QString& texto);
  void TimerThreadTimer();
  void mostrarPainelTurno();  // reads the view's figures first if they are not read yet

  void abrirLinhas();
  void reabrirParametros();
  bool criarWorker();
  bool workerAnteriorRodando() const;
  void fimDoWorker(TThreadLeitura* worker);
  void preparoConcluido(TThreadLeitura* worker);
  void avisar(const Avisos& avisos);  // the set-up's warnings, each a modal message
  void iniciarPendente();
  void soltarWorker(TThreadLeitura* worker);
  void encerrarWorkers();
  void definirBordas(bool podeFechar);
  void pintarPainel(const QColor& cor);
  // What the status line says is also a state: the colour and the session's return read the
  // state, never the words, which change with the language.
  enum class EstadoStatus { Normal, Parado, SessaoPerdida };
  void mostrarStatus(const QString& texto, EstadoStatus estado = EstadoStatus::Normal);
  void mostrarParada(const MotivoParada& motivo);
  // The start button says "Parar" while a line runs or sets up, "Iniciar" otherwise.
  void mostrarBotaoParar(bool parar);
  // The health row: a new worker's equipment and what its set-up learnt, then each signal.
  void iniciarSaude(const Preparo& preparo);
  void aplicarSaude(const QList<std::pair<Equipamento, SinalSaude>>& sinais);
  void aplicarSaude(Equipamento equipamento, const SinalSaude& sinal);
  QString nomeEstacao() const;

  // The database session's loss and return, and the close's wait for the workers: a while on their
  // own, then with the statement in flight cancelled until they end (tf_producao_sessao.cpp).
  class ObservadorSessaoJanela;
  void iniciarObservacaoSessao();
  void encerrarObservacaoSessao();
  void aoPerderSessao(const QString& motivo);
  void aoRestabelecerSessao();
  void reiniciarAposFalha();
  void tentarReinicioAguardandoSessao();
  void avisarSessaoAoParar();
  void esperarWorkersComLimite();

  db::Connection& conexao_;
  std::shared_ptr<ObservadorSessaoJanela> observadorSessao_;  // shared: its type is complete only in its own file
  QTimer* reinicioSessao_ = nullptr;  // retries a restart while the database does not answer

  TelaProducao tela_;
  DadosJanela dados_;
  GradeProducaoModel* grade_ = nullptr;
  AlarmeParada* alarme_ = nullptr;  // a fault stop flashes the status line until acknowledged
  // The shift's figures follow the grid's reads, whether the panel is shown or not.
  std::unique_ptr<AcompanhamentoTurno> turno_;
  PainelTurno* painelTurno_ = nullptr;
  QToolButton* btnTurno_ = nullptr;
  IndicadoresSaude* indicadores_ = nullptr;  // the equipment's health beside the status line
  SaudeEquipamentos saude_;
  // What the grid's rows were read for; another date or line reads them again.
  struct VistaGrade {
    QDate dia;
    qint64 linha = -1;
    bool operator==(const VistaGrade&) const = default;
  };
  std::optional<VistaGrade> vistaGrade_;
  // Where the operator stands in the grid, by row id: the top row when scrolled down (0 at the
  // top, where the newest rows keep coming in) and the current cell.
  struct PosicaoGrade {
    qint64 topo = 0;
    qint64 atual = 0;
    int coluna = 0;
  };
  PosicaoGrade posicaoGrade() const;
  void restaurarPosicaoGrade(const PosicaoGrade& posicao);
  // The worker's refresh requests wait for this zero-time timer: what the event loop already has
  // (the box's answer going out on its socket) goes first, and a burst of boxes costs one refresh.
  QTimer* timerGrade_ = nullptr;

  // non-visual components
  QTimer* TimerThread = nullptr;
  QObject* componentes_ = nullptr;  // parent of the worker's port and socket objects (their thread)

  // fields shared with the worker
  peripherals::ReceiveSlots canais_;
  std::atomic<bool> vErroThread{false};
  std::atomic<bool> vReiniciaThread{false};
  std::atomic<bool> reiniciaMarcado_{false};
  int codControleConexao = 0;

  // Every worker that may still call the window: the current one and any that was stopped or
  // replaced and is finishing its last box. Each is freed by its own end handler.
  std::vector<std::unique_ptr<TThreadLeitura>> workers_;
  TThreadLeitura* ThreadLeitura = nullptr;
  // The worker whose set-up goes on (a PLC link); the line starts when that is done.
  TThreadLeitura* preparando_ = nullptr;
  EstadoStatus estadoStatus_ = EstadoStatus::Parado;
  bool botaoParar_ = false;
  bool mostrada_ = false;
  bool fechada_ = false;
  // Start and stop do not nest: the set-up's warnings are modal messages shown while a start is
  // under way, and their event loop could otherwise let a click, F10 or the timer start a second
  // worker.
  bool emInicioOuParada_ = false;
  // "Iniciar" came while the stopped worker was still finishing its last box: the line starts
  // once that worker has ended, so that never two workers run for one window.
  bool inicioPendente_ = false;
  QString ultimaFalha_;  // why the last run ended through its fault path
  MotivoParada motivoFalha_;  // the same in the operator's words
  // The database session broke and is not back yet: a fault meanwhile is that loss.
  bool sessaoCaida_ = false;
};

}  // namespace pa::production::window

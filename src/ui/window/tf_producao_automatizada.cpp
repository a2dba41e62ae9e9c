#include "ui/window/tf_producao_automatizada.h"

#include "core/formato.h"
#include "db/query.h"
#include "module/data_module.h"
#include "module/rotinas.h"
#include "production/sources/fabrica_fonte.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/acompanhamento_turno.h"
#include "ui/window/alarme_parada.h"
#include "ui/window/cores.h"
#include "ui/window/grade_producao.h"
#include "ui/window/mostrar_erro.h"
#include "ui/window/painel_turno.h"
#include "ui/window/tabela_erros.h"
#include "ui/window/porta_aberta.h"
#include "ui/window/sql_janela.h"
#include "ui/window/texto_tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace pa::production::window {

namespace {
constexpr quint16 kPortaDiagnostico = 9095;

// 25 minutes unless the station's settings say otherwise.
int intervaloReinicio() {
  return module::dataModuleExiste() ? module::dataModule().plc().reinicioMs : module::ConfiguracaoPlc{}.reinicioMs;
}
}  // namespace

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(db::Connection& conexao, QWidget* parent)
    : QWidget(parent, Qt::Window), conexao_(conexao),
      saude_(module::dataModuleExiste() ? module::dataModule().caixasSemPeso() : module::ConfiguracaoModulo{}.caixasSemPeso) {
  setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
  construirLayout();

  dados_.Q_Empresa = std::make_unique<db::Query>(conexao_, sql::kEmpresa());
  dados_.MainTable = std::make_unique<db::Query>(conexao_, sql::kMainTable());
  dados_.Q_InicioGrade = std::make_unique<db::Query>(conexao_, sql::kInicioGrade());
  dados_.Q_Processo = std::make_unique<db::Query>(conexao_, sql::kProcesso());
  dados_.Q_Parametros = std::make_unique<db::Query>(conexao_, sql::kParametros());
  dados_.Q_ParametrosProducao = std::make_unique<db::Query>(conexao_, sql::kParametrosProducao());
  dados_.Q_ValidaTodasLinhasAplipack = std::make_unique<db::Query>(conexao_, sql::kValidaTodasLinhasAplipack());
  dados_.Q_ValidaTodasLinhasTorfresma = std::make_unique<db::Query>(conexao_, sql::kValidaTodasLinhasTorfresma());
  turno_ = std::make_unique<AcompanhamentoTurno>(conexao_);

  TimerThread = new QTimer(this);
  TimerThread->setObjectName(QStringLiteral("TimerThread"));
  TimerThread->setInterval(intervaloReinicio());
  componentes_ = new QObject(this);
  componentes_->setObjectName(QStringLiteral("componentesEquipamento"));
  timerGrade_ = new QTimer(this);
  timerGrade_->setSingleShot(true);
  timerGrade_->setInterval(0);

  definirBordas(true);
  setWindowState(Qt::WindowMaximized);
  // Without a window manager nobody maximises the window, and it would open at its size hint with
  // its fields cut: it starts as large as the screen's free area, which a maximise keeps. (After
  // the state: setting it sizes the window to its hint.)
  if (QScreen* tela = screen()) resize(tela->availableGeometry().size());
  conectarEventos();
  iniciarObservacaoSessao();
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada() {
  encerrarObservacaoSessao();
  // The workers' socket objects are children of this window: the workers go first.
  encerrarWorkers();
}

void TF_ProducaoAutomatizada::conectarEventos() {
  connect(tela_.btnInicio, &QPushButton::clicked, this, [this] { protegido(this, [this] { btnInicioClick(); }); });
  connect(tela_.btnatualizar, &QToolButton::clicked, this, [this] { protegido(this, [this] { recarregarGrade(); }); });
  connect(btnTurno_, &QToolButton::clicked, this, [this] { alternarPainelTurno(); });
  connect(tela_.btnTabelaErros, &QToolButton::clicked, this,
          [this] { protegido(this, [this] { window::btnTabelaErrosClick(this, conexao_); }); });
  connect(tela_.Button2, &QPushButton::clicked, this, [this] { protegido(this, [this] { Button2Click(); }); });
  connect(tela_.cbMonitorar, &QCheckBox::toggled, this, [this](bool marcado) { cbMonitorarClick(marcado); });
  connect(tela_.cbReiniciaThread, &QCheckBox::toggled, this, [this](bool marcado) { reiniciaMarcado_.store(marcado); });
  connect(tela_.edtprogresso, &QLineEdit::textChanged, this, [this](const QString& t) { edtprogressoChange(t); });
  connect(tela_.DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
          [this](int i) { protegido(this, [this, i] { DBLookupComboBox1Change(i); }); });
  connect(tela_.cxDateEdit1, &QDateEdit::dateChanged, this, [this] { AtualizaBotaoInicio(); });
  connect(TimerThread, &QTimer::timeout, this, [this] { protegido(this, [this] { TimerThreadTimer(); }); });
  connect(timerGrade_, &QTimer::timeout, this, [this] { protegido(this, [this] { btnatualizarClick(); }); });
  tela_.DBLookupComboBox1->installEventFilter(this);
  // The window sees the keys before its controls do.
  qApp->installEventFilter(this);
  edtprogressoChange(tela_.edtprogresso->text());
}

// ---- showing and closing

void TF_ProducaoAutomatizada::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (mostrada_) return;
  mostrada_ = true;
  protegido(this, [this] { FormShow(); });
}

void TF_ProducaoAutomatizada::FormShow() {
  definirBordas(true);
  abrirLinhas();
  dados_.Q_ValidaTodasLinhasAplipack->close();
  dados_.Q_ValidaTodasLinhasAplipack->open();
  dados_.Q_ValidaTodasLinhasTorfresma->close();
  dados_.Q_ValidaTodasLinhasTorfresma->open();

  setWindowTitle(textoTela(tituloMonitor(db::Registro::daLinhaAtual(*dados_.Q_Empresa))));
  AtualizaBotaoInicio();
  tela_.cxDateEdit1->setDate(module::DataHoraServidor().soData().data());
  tela_.edtestacao->setText(module::NomeEstacao());

  const QVariant empresa = dados_.Q_Empresa->eof() ? QVariant() : dados_.Q_Empresa->value(QStringLiteral("codigo_empresa"));
  dados_.Q_Parametros->close();
  dados_.Q_Parametros->setParam(QStringLiteral("codigo_empresa"), empresa);
  dados_.Q_Parametros->open();
  dados_.Q_ParametrosProducao->close();
  dados_.Q_ParametrosProducao->setParam(QStringLiteral("codigo_empresa"), empresa);
  dados_.Q_ParametrosProducao->setParam(QStringLiteral("NOME_ESTACAO"), tela_.edtestacao->text());
  dados_.Q_ParametrosProducao->open();

  mostrarStatus(tr("Aguardando iniciar o processo..."));
  TimerThread->stop();
  TimerThread->setInterval(intervaloReinicio());
  codControleConexao = 10;
}

void TF_ProducaoAutomatizada::abrirLinhas() {
  dados_.Q_Empresa->close();
  dados_.Q_Empresa->open();
  // The list starts with no line chosen; the query stands on its first row, which names the
  // window and gives the parameters' company.
  {
    const QSignalBlocker bloqueio(tela_.DBLookupComboBox1);
    tela_.DBLookupComboBox1->clear();
    for (dados_.Q_Empresa->first(); !dados_.Q_Empresa->eof(); dados_.Q_Empresa->next()) {
      tela_.DBLookupComboBox1->addItem(dados_.Q_Empresa->field(QStringLiteral("descricao")).asString(),
                                 dados_.Q_Empresa->value(QStringLiteral("id_linha_producao")));
    }
    tela_.DBLookupComboBox1->setCurrentIndex(-1);
  }
  dados_.Q_Empresa->first();
  Q_EmpresaAfterScroll();
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TF_ProducaoAutomatizada::FormClose() {
  if (ThreadLeitura && !ThreadLeitura->Terminated()) ThreadLeitura->Terminate();
  ThreadLeitura = nullptr;
  fechada_ = true;
  TimerThread->stop();
  // Nothing may call the window once it is gone: wait for every worker's end.
  encerrarWorkers();
}

void TF_ProducaoAutomatizada::encerrarWorkers() {
  for (auto& w : workers_) w->Terminate();
  esperarWorkersComLimite();
  preparando_ = nullptr;
  workers_.clear();  // a worker still setting up its PLC link waits for its library call
  ThreadLeitura = nullptr;
}

// ---- line, date and start button

void TF_ProducaoAutomatizada::DBLookupComboBox1Change(int indice) {
  if (indice < 0 || !dados_.Q_Empresa->isOpen()) return;
  dados_.Q_Empresa->moveTo(indice);
  Q_EmpresaAfterScroll();
}

void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll() {
  AtualizaBotaoInicio();
  dados_.Q_Processo->close();
  dados_.Q_Processo->setParam(QStringLiteral("ID_LINHA_PRODUCAO"),
                       dados_.Q_Empresa->eof() ? QVariant() : dados_.Q_Empresa->value(QStringLiteral("ID_LINHA_PRODUCAO")));
  dados_.Q_Processo->open();
}

void TF_ProducaoAutomatizada::AtualizaBotaoInicio() {
  const bool pronto = !tela_.edtestacao->text().isEmpty() && !tela_.DBLookupComboBox1->currentText().isEmpty() &&
                      !tela_.cxDateEdit1->text().isEmpty();
  if (pronto) {
    if (!botaoParar_) {
      pintarPainel(cores::pronto());
      tela_.pnInicio->setEnabled(true);
    } else {
      pintarPainel(cores::executando());
    }
  } else {
    pintarPainel(cores::indisponivel());
    tela_.pnInicio->setEnabled(false);
  }
}

void TF_ProducaoAutomatizada::pintarPainel(const QColor& cor) {
  QPalette p = tela_.pnInicio->palette();
  p.setColor(QPalette::Window, cor);
  tela_.pnInicio->setPalette(p);
}

void TF_ProducaoAutomatizada::definirBordas(bool podeFechar) {
  Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
  if (podeFechar) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (windowFlags() == f) return;
  // setWindowFlags() hides a shown window and shows it again. Under a window manager a start
  // refused at once (its start, then its stop, right as the operator closes the warning) made two
  // such round trips in a row, and the manager could be left with the window withdrawn: the
  // monitor was gone while the host ran on. A shown window takes its new decorations in place.
  if (QWindow* nativa = windowHandle(); nativa && isVisible()) {
    overrideWindowFlags(f);
    nativa->setFlags(f);
    return;
  }
  const Qt::WindowStates estado = windowState();
  setWindowFlags(f);
  setWindowState(estado);
}

// ---- start and stop

void TF_ProducaoAutomatizada::btnInicioClick() {
  if (emInicioOuParada_) return;
  emInicioOuParada_ = true;
  const auto fim = qScopeGuard([this] { emInicioOuParada_ = false; });
  if (!botaoParar_) {
    if (workerAnteriorRodando()) {
      inicioPendente_ = true;
      mostrarStatus(tr("Aguardando o término do processo anterior..."));
      return;
    }
    if (!criarWorker()) return;  // set-up gave up (the operator was told why), or goes on
    ControlaProcesso(1);
  } else {
    inicioPendente_ = false;
    vReiniciaThread.store(false);
    if (preparando_) {
      // Given up while the PLC link was being set up: the worker never runs. Its helper lets the
      // link go after the library call it is in, and the worker goes when it posts its end.
      preparando_->Terminate();
      preparando_->DesconectarThread();
      preparando_ = nullptr;
    }
    ControlaProcesso(0);
  }
}

bool TF_ProducaoAutomatizada::workerAnteriorRodando() const {
  // One whose PLC set-up is still under way may hold a connection to the same PLC.
  return std::any_of(workers_.begin(), workers_.end(),
                     [](const auto& w) { return (w->Started() && !w->Encerrado()) || w->Preparando(); });
}

bool TF_ProducaoAutomatizada::criarWorker() {
  // True when the new worker can start now. One whose set-up goes on on a helper thread (a PLC
  // link) lets the window keep turning meanwhile, and preparoConcluido() starts the line.
  reabrirParametros();
  Preparo preparo;
  std::unique_ptr<TThreadLeitura> novo = TThreadLeitura::Create(*this, conexao_, preparo);
  // Before the warnings: their modal loop runs what the set-up already posted.
  if (novo) iniciarSaude(preparo);
  // A start that cannot work says why on the status line while its warning is still up: a link
  // that did not open ends the run at once, through the fault path, after the warning.
  const bool semEnlace = std::any_of(preparo.saude.begin(), preparo.saude.end(), [](const auto& s) {
    return s.first == Equipamento::Esteira && s.second.tipo == SinalSaude::Tipo::Falhou;
  });
  if (!novo || semEnlace) {
    QStringList textos;
    for (const Aviso& aviso : preparo.avisos) textos << aviso.texto;
    mostrarParada(motivoSemInicio(textos));
  }
  avisar(preparo.avisos);
  if (!novo) {
    // The log keeps the set-up's own words.
    Monitoragem(tela_.edtprogresso->toolTip());
    return false;
  }
  TThreadLeitura* worker = novo.get();
  workers_.push_back(std::move(novo));
  if (!preparo.emAndamento) {
    ThreadLeitura = worker;
    return true;
  }
  preparando_ = worker;
  mostrarStatus(textoTela(*preparo.emAndamento));
  mostrarBotaoParar(true);  // the operator may give up on the start
  pintarPainel(cores::executando());
  return false;
}

void TF_ProducaoAutomatizada::preparoConcluido(TThreadLeitura* worker) {
  const bool conhecido = std::any_of(workers_.begin(), workers_.end(), [worker](const auto& w) { return w.get() == worker; });
  if (!conhecido) return;  // already freed by the window's close
  if (worker != preparando_) {
    // Stopped during its set-up: it never ran, and its link is released.
    soltarWorker(worker);
    iniciarPendente();
    return;
  }
  preparando_ = nullptr;
  // The set-up's warning is modal: its event loop must not start or stop a worker meanwhile.
  emInicioOuParada_ = true;
  const auto fim = qScopeGuard([this] { emInicioOuParada_ = false; });
  bool concluiu = false;
  protegido(this, [&] {
    const Preparo preparo = worker->ConcluirPreparo();
    aplicarSaude(preparo.saude);
    avisar(preparo.avisos);
    if (preparo.pararProcesso) ControlaProcesso(0);
    concluiu = true;
  });
  if (!concluiu) {
    // The set-up failed beyond its own error handling (the operator was told): nothing starts.
    soltarWorker(worker);
    ControlaProcesso(0);
    avisarSessaoAoParar();
    return;
  }
  ThreadLeitura = worker;
  ControlaProcesso(1);
}

void TF_ProducaoAutomatizada::reabrirParametros() {
  // The worker reads the production parameters of the selected line's company.
  if (dados_.Q_Empresa->eof()) return;
  dados_.Q_Parametros->close();
  dados_.Q_Parametros->setParam(QStringLiteral("codigo_empresa"), dados_.Q_Empresa->value(QStringLiteral("codigo_empresa")));
  dados_.Q_Parametros->open();
}

void TF_ProducaoAutomatizada::ControlaProcesso(int estado) {
  if (estado == 1) {
    definirBordas(false);
    vErroThread.store(false);
    ultimaFalha_.clear();
    motivoFalha_ = {};
    alarme_->reconhecer();
    vReiniciaThread.store(tela_.cbReiniciaThread->isChecked());
    mostrarStatus(tr("Aguardando a pesagem..."));
    mostrarBotaoParar(true);
    pintarPainel(cores::executando());
    if (ThreadLeitura && ThreadLeitura->ReinicioPeriodico()) TimerThread->start();
    if (ThreadLeitura && !ThreadLeitura->Started()) ThreadLeitura->Start();
    tela_.DBLookupComboBox1->setEnabled(false);
    tela_.cxDateEdit1->setEnabled(false);
  } else {
    definirBordas(true);
    mostrarStatus(textoParado(), EstadoStatus::Parado);
    mostrarBotaoParar(false);
    pintarPainel(cores::pronto());
    // The window's own link components are never opened; the worker's links close below.
    if (ThreadLeitura && ThreadLeitura->ReinicioPeriodico()) TimerThread->stop();
    if (ThreadLeitura) {
      // The equipment must learn first that the line no longer takes boxes, while its link is
      // still up.
      ThreadLeitura->BaixarProntidao();
      if (!ThreadLeitura->Terminated()) {
        ThreadLeitura->DesconectarThread();
        ThreadLeitura->Terminate();
      }
      Monitoragem(QStringLiteral("Finalizando Processo"));
      // A worker whose start failed half-way never runs, so it never reports its end: it goes now.
      if (!ThreadLeitura->Started()) soltarWorker(ThreadLeitura);
    }
    tela_.DBLookupComboBox1->setEnabled(true);
    tela_.cxDateEdit1->setEnabled(true);
  }
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread() {
  mostrarStatus(textoParado(), EstadoStatus::Parado);
  if (vErroThread.load()) {
    ControlaProcesso(0);
    // The operator must see why the line stopped, not only that it did.
    if (!ultimaFalha_.isEmpty()) mostrarParada(motivoFalha_);
    alarme_->disparar();  // a restart below silences it again
  }
  if (vReiniciaThread.load() && ThreadLeitura && ThreadLeitura->Terminated()) {
    // Restarting after a fault takes a new worker, as "Iniciar" does.
    reiniciarAposFalha();
  }
  avisarSessaoAoParar();
}

void TF_ProducaoAutomatizada::fimDoWorker(TThreadLeitura* worker) {
  const bool conhecido = std::any_of(workers_.begin(), workers_.end(), [worker](const auto& w) { return w.get() == worker; });
  if (!conhecido) return;  // already freed by the window's close
  // A worker that was replaced before it ended leaves the window to its successor.
  if (worker == ThreadLeitura && !fechada_) protegido(this, [this] { ExecutarDepoisThread(); });
  soltarWorker(worker);
  iniciarPendente();
}

void TF_ProducaoAutomatizada::iniciarPendente() {
  if (inicioPendente_ && !fechada_ && !workerAnteriorRodando()) {
    inicioPendente_ = false;
    protegido(this, [this] { btnInicioClick(); });
  }
}

void TF_ProducaoAutomatizada::soltarWorker(TThreadLeitura* worker) {
  if (ThreadLeitura == worker) ThreadLeitura = nullptr;
  if (preparando_ == worker) preparando_ = nullptr;
  // Looked up again: the end handler may have added a successor.
  auto it = std::find_if(workers_.begin(), workers_.end(), [worker](const auto& w) { return w.get() == worker; });
  if (it == workers_.end()) return;
  std::unique_ptr<TThreadLeitura> fim = std::move(*it);
  workers_.erase(it);
  fim.reset();  // joins its finished thread
  if (workers_.empty()) emit semWorkers();
}

void TF_ProducaoAutomatizada::TimerThreadTimer() {
  // Stops the running worker and starts a fresh one.
  btnInicioClick();
  btnInicioClick();
}

// ---- keys

bool TF_ProducaoAutomatizada::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    alarme_->reconhecer();  // any key: the operator has seen it
    if (FormKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
  }
  if (watched == tela_.edtprogresso && event->type() == QEvent::MouseButtonPress) alarme_->reconhecer();
  if (watched == tela_.DBLookupComboBox1 && event->type() == QEvent::FocusOut) AtualizaBotaoInicio();
  return QWidget::eventFilter(watched, event);
}

bool TF_ProducaoAutomatizada::FormKeyDown(int tecla) {
  if (tecla == Qt::Key_F9) {
    alternarPainelTurno();
    return true;
  }
  if (tecla != Qt::Key_F10) return false;
  if (tela_.pnInicio->isEnabled()) protegido(this, [this] { btnInicioClick(); });
  return true;
}

// ---- grid, status line, log, diagnostics

void TF_ProducaoAutomatizada::btnatualizarClick() {
  const VistaGrade vista{tela_.cxDateEdit1->date(),
                         dados_.Q_Empresa->isOpen() && !dados_.Q_Empresa->eof()
                             ? dados_.Q_Empresa->field(QStringLiteral("id_linha_producao")).asInteger()
                             : qint64(0)};
  const bool novaVista = vistaGrade_ != vista;
  const qint64 limite = GradeProducaoModel::kMaxLinhas;

  qint64 ultimo = grade_->ultimoId();
  if (novaVista) {
    dados_.Q_InicioGrade->close();
    dados_.Q_InicioGrade->setParam(QStringLiteral("data_criacao"), vista.dia);
    dados_.Q_InicioGrade->setParam(QStringLiteral("id_linha_producao"), QVariant(vista.linha));
    dados_.Q_InicioGrade->setParam(QStringLiteral("limite"), QVariant(limite));
    dados_.Q_InicioGrade->open();
    ultimo = dados_.Q_InicioGrade->field(QStringLiteral("ultimo")).asInteger();
    dados_.Q_InicioGrade->close();
  }

  dados_.MainTable->close();
  dados_.MainTable->setParam(QStringLiteral("data_criacao"), vista.dia);
  dados_.MainTable->setParam(QStringLiteral("id_linha_producao"), QVariant(vista.linha));
  dados_.MainTable->setParam(QStringLiteral("ultimo"), QVariant(ultimo));
  dados_.MainTable->setParam(QStringLiteral("limite"), QVariant(limite));
  dados_.MainTable->open();

  // Whoever looks at older rows keeps them in view; at the top the newest rows keep coming in.
  const PosicaoGrade posicao = posicaoGrade();
  if (novaVista) {
    grade_->carregar(*dados_.MainTable, ultimo);
    vistaGrade_ = vista;
    turno_->esquecer();
  } else if (dados_.MainTable->recordCount() >= limite) {
    // More rows came than one read brings: the grid lets the oldest of them go, the shift's
    // figures must not, so they are gathered again.
    grade_->acrescentar(*dados_.MainTable);
    turno_->esquecer();
  } else {
    turno_->acrescentar(*dados_.MainTable, grade_->ultimoId());
    grade_->acrescentar(*dados_.MainTable);
  }
  restaurarPosicaoGrade(posicao);
  if (!painelTurno_->isHidden()) mostrarPainelTurno();
  aplicarSaude(Equipamento::Banco, SinalSaude::respondeu());
}

void TF_ProducaoAutomatizada::mostrarPainelTurno() {
  // The day's aggregate ends at the grid's newest row: the next refresh's rows begin above it.
  if (turno_->pendente() && vistaGrade_) turno_->iniciar(vistaGrade_->dia, vistaGrade_->linha, grade_->ultimoId());
  painelTurno_->mostrar(turno_->resumo());
}

TF_ProducaoAutomatizada::PosicaoGrade TF_ProducaoAutomatizada::posicaoGrade() const {
  PosicaoGrade p;
  const int topo = tela_.cxGrid1->rowAt(0);
  if (topo > 0) p.topo = grade_->idDaLinha(topo);
  const QModelIndex atual = tela_.cxGrid1->currentIndex();
  if (atual.isValid()) {
    p.atual = grade_->idDaLinha(atual.row());
    p.coluna = atual.column();
  }
  return p;
}

void TF_ProducaoAutomatizada::restaurarPosicaoGrade(const PosicaoGrade& posicao) {
  if (posicao.atual != 0) {
    const int linha = grade_->linhaDoId(posicao.atual);
    if (linha >= 0)
      tela_.cxGrid1->selectionModel()->setCurrentIndex(grade_->index(linha, posicao.coluna), QItemSelectionModel::NoUpdate);
  }
  if (posicao.topo != 0) {
    const int linha = grade_->linhaDoId(posicao.topo);
    if (linha >= 0) {
      // The view lays out new rows later; its scroll range must know them now.
      tela_.cxGrid1->doItemsLayout();
      tela_.cxGrid1->scrollTo(grade_->index(linha, 0), QAbstractItemView::PositionAtTop);
    }
  }
}

void TF_ProducaoAutomatizada::alternarPainelTurno() {
  const bool mostrar = painelTurno_->isHidden();
  if (mostrar) protegido(this, [this] { mostrarPainelTurno(); });
  painelTurno_->setVisible(mostrar);
  btnTurno_->setChecked(mostrar);
}

void TF_ProducaoAutomatizada::recarregarGrade() {
  vistaGrade_.reset();
  btnatualizarClick();
}

void TF_ProducaoAutomatizada::mostrarStatus(const QString& texto, EstadoStatus estado) {
  estadoStatus_ = estado;
  tela_.edtprogresso->setText(texto);
  // A text longer than the line shows its beginning, where the reason is, not its end.
  tela_.edtprogresso->setCursorPosition(0);
  // The same text again emits no change, but may come with another state.
  edtprogressoChange(texto);
}

void TF_ProducaoAutomatizada::mostrarParada(const MotivoParada& motivo) {
  mostrarStatus(motivo.status, EstadoStatus::Parado);
  tela_.edtprogresso->setToolTip(motivo.detalhe);  // after the text: a new text clears it
}

void TF_ProducaoAutomatizada::edtprogressoChange(const QString&) {
  // A detail on hover belongs to the text it explains.
  tela_.edtprogresso->setToolTip(QString());
  QPalette p = tela_.edtprogresso->palette();
  // Red for a stopped line, with or without its reason.
  p.setColor(QPalette::Text, estadoStatus_ == EstadoStatus::Parado ? cores::parado() : QColor(Qt::black));
  tela_.edtprogresso->setPalette(p);
}

void TF_ProducaoAutomatizada::mostrarBotaoParar(bool parar) {
  botaoParar_ = parar;
  tela_.btnInicio->setText(parar ? tr("Parar") : tr("Iniciar"));
}

void TF_ProducaoAutomatizada::Monitoragem(const QString& FMsg) {
  if (!tela_.cbMonitorar->isChecked()) return;
  tela_.mmMonitorar->appendPlainText(formatarDataHora(QStringLiteral("dd/mm/yyyy hh:nn:ss:zzz"), DataHora::agora()) +
                               QStringLiteral(": ") + FMsg);
}

void TF_ProducaoAutomatizada::cbMonitorarClick(bool marcado) {
  if (marcado) tela_.mmMonitorar->clear();
  tela_.mmMonitorar->setVisible(marcado);
  tela_.pnlLog->setVisible(marcado);
}

void TF_ProducaoAutomatizada::Button2Click() {
  const QString host = module::dataModuleExiste() ? module::dataModule().hostDiagnostico() : QString();
  QMessageBox::information(this, windowTitle(),
                           PortIsOpen(kPortaDiagnostico, host) ? QStringLiteral("OPEN") : QStringLiteral("NOT OPEN"));
}

QString TF_ProducaoAutomatizada::nomeEstacao() const { return tela_.edtestacao->text(); }

}  // namespace pa::production::window

/*
 * Shows a report on screen one page at a time and lets the operator page, zoom and print it.
 * Execute lends the report to the viewer and opens the window; the page number edit gaining focus
 * then triggers generation, once per showing. The viewer owns the page number, zoom and status and
 * reports changes by signals, which the window copies into its edit and label. Buttons, menu and
 * keys all act through the viewer. Generation must come before paging, because until then the page
 * count is 0 and page requests are ignored.
 */
#include "ui/dialogs/tf_preview.h"

#include "ui/dialogs/num_edit.h"
#include "ui/dialogs/relatorio.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace pa::dialogs {

// ---- viewer

TppViewer::TppViewer(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("ppViewer1"));
  // paintEvent fills the whole viewport itself, so a background fill before it would be wasted.
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setSingleStep(20);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

// Accepts null to unbind. The cached image is dropped because another report could have the same
// page number, scale and size, and would then show the old page. The pointer is set before the
// scroll bars are adjusted, since they measure its paper.
void TppViewer::setReport(Relatorio* relatorio) {
  relatorio_ = relatorio;
  gerado_ = false;
  pagina_ = 0;
  cache_ = QImage();
  cachePagina_ = 0;
  ajustarBarras();
  viewport()->update();
}

void TppViewer::generate() {
  if (!relatorio_) return;
  definirStatus(tr("Gerando o relatório..."));
  relatorio_->gerar();
  // Set before gotoPage(), which does nothing while pageCount() is 0, and after gerar(), so a
  // report that throws on its first run is not marked as ready.
  gerado_ = true;
  cache_ = QImage();
  cachePagina_ = 0;
  // Makes page 1 count as a change, so gotoPage(1) repaints even when page 1 was already on
  // screen.
  pagina_ = 0;
  gotoPage(1);
}

int TppViewer::pageCount() const { return gerado_ && relatorio_ ? relatorio_->paginas() : 0; }

void TppViewer::gotoPage(int pagina) {
  // Also protects the clamp below, whose upper bound must not be less than 1.
  if (!gerado_ || pageCount() == 0) return;
  pagina = std::clamp(pagina, 1, pageCount());
  if (pagina != pagina_) {
    pagina_ = pagina;
    viewport()->update();
  }
  // Emitted even when the page stays the same: typing 99 while on the last page of 5 clamps to 5,
  // and this signal is what puts 5 back in the edit.
  emit pageChanged(pagina_);
  definirStatus(tr("Página %1 de %2").arg(pagina_).arg(pageCount()));
}

void TppViewer::setZoomSetting(ZoomSetting z) {
  zoom_ = z;
  ajustarBarras();
  viewport()->update();
}

// Limits the value to 1 to 1000 and leaves the fitting modes, so later resizes no longer change
// the scale.
void TppViewer::setZoomPercentage(int percentual) {
  percentual_ = std::clamp(percentual, 1, 1000);
  zoom_ = ZoomSetting::Percentage;
  ajustarBarras();
  viewport()->update();
}

// Pixels per point. Page width on a 972-pixel viewport with 612-point paper gives (972 − 60) / 612
// = 1.49; whole page takes the smaller of the width and height ratios. The floor of 0.05 keeps the
// scale positive when the viewport is narrower than its dead space. At 100 % and 96 dpi the result
// is 96 / 72 = 1.33.
double TppViewer::escala() const {
  if (!relatorio_) return 1.0;
  const QSizeF papel = relatorio_->layoutPagina().fullRect(QPageLayout::Point).size();
  const QSize vista = viewport()->size();
  const double largura = std::max(1.0, (vista.width() - 2.0 * kEspacoMorto) / papel.width());
  switch (zoom_) {
    case ZoomSetting::PageWidth:
      return std::max(0.05, (vista.width() - 2.0 * kEspacoMorto) / papel.width());
    case ZoomSetting::WholePage:
      return std::max(0.05, std::min((vista.width() - 2.0 * kEspacoMorto) / papel.width(),
                                     (vista.height() - 2.0 * kEspacoMorto) / papel.height()));
    case ZoomSetting::Percentage:
      break;
  }
  (void)largura;
  // 100 % is the paper's real size on this screen.
  return percentual_ / 100.0 * logicalDpiX() / 72.0;
}

QSize TppViewer::tamanhoPaginaPx() const {
  if (!relatorio_) return {};
  const QSizeF papel = relatorio_->layoutPagina().fullRect(QPageLayout::Point).size();
  return (papel * escala()).toSize();
}

// Lets the page scroll just far enough to show the dead space at its far edge. A page 1056 pixels
// high in a 700-pixel viewport gives a range of 1056 + 60 − 700 = 416; at 416 the page ends at
// pixel 670, 30 above the bottom. A page that fits gets a range of 0.
void TppViewer::ajustarBarras() {
  const QSize pagina = tamanhoPaginaPx();
  const QSize vista = viewport()->size();
  const int altura = pagina.height() + 2 * kEspacoMorto;
  const int largura = pagina.width() + 2 * kEspacoMorto;
  verticalScrollBar()->setRange(0, std::max(0, altura - vista.height()));
  verticalScrollBar()->setPageStep(vista.height());
  horizontalScrollBar()->setRange(0, std::max(0, largura - vista.width()));
  horizontalScrollBar()->setPageStep(vista.width());
}

void TppViewer::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The fitting zooms depend on the viewport size, so the page size and the scroll ranges change
  // with it.
  ajustarBarras();
}

void TppViewer::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), QColor(128, 128, 128));
  if (!gerado_ || pagina_ == 0 || !relatorio_) return;
  const double s = escala();
  const QSize tamanho = tamanhoPaginaPx();
  // The page is redrawn only when its number, scale or pixel size changes; scrolling just copies
  // the cached image to a new position.
  if (cachePagina_ != pagina_ || cacheEscala_ != s || cache_.size() != tamanho) {
    cache_ = QImage(tamanho, QImage::Format_RGB32);
    cache_.fill(Qt::white);
    QPainter g(&cache_);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    // Reports draw in points; this turns them into pixels at the current zoom.
    g.scale(s, s);
    relatorio_->desenharPagina(g, pagina_);
    cachePagina_ = pagina_;
    cacheEscala_ = s;
  }
  int x = kEspacoMorto - horizontalScrollBar()->value();
  // A page narrower than the viewport, dead space included, is centred; otherwise the scroll bar
  // places it.
  if (tamanho.width() + 2 * kEspacoMorto < viewport()->width()) x = (viewport()->width() - tamanho.width()) / 2;
  const int y = kEspacoMorto - verticalScrollBar()->value();
  // The shadow goes first, so the page covers all but its right and bottom edges.
  p.fillRect(QRect(x + 4, y + 4, tamanho.width(), tamanho.height()), QColor(60, 60, 60));
  p.drawImage(QPoint(x, y), cache_);
}

void TppViewer::definirStatus(const QString& s) {
  if (s == status_) return;
  status_ = s;
  emit statusChanged(status_);
}

// Generates first if needed, because the dialog's page range comes from the page count. Cancelling
// leaves the status as it was; after printing it returns to the page position or tells of the
// failure.
void TppViewer::print() {
  if (!relatorio_) return;
  if (!gerado_) generate();
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(relatorio_->titulo());
  impressora.setFromTo(1, pageCount());
  QPrintDialog dialogo(&impressora, this);
  dialogo.setMinMax(1, pageCount());
  if (dialogo.exec() != QDialog::Accepted) return;
  definirStatus(tr("Imprimindo..."));
  const bool ok = imprimir(*relatorio_, impressora);
  definirStatus(ok ? tr("Página %1 de %2").arg(pagina_).arg(pageCount()) : tr("Falha na impressão"));
}

// ---- window

namespace {

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica, QStyle::StandardPixmap icone) {
  auto* b = new QToolButton(pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setText(texto);
  b->setToolTip(dica);
  b->setIcon(pai->style()->standardIcon(icone));
  b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  // Keeps focus in the page number edit when a button is clicked; losing it would run NumEdit1Exit
  // and take the paging keys away from the edit.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Preview"));
  setWindowTitle(tr("Visualização"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  auto* barra = new QHBoxLayout;
  barra->setContentsMargins(4, 2, 4, 2);

  B_Sair = botao(this, "B_Sair", tr("&Sair"), tr("Fechar a janela"), QStyle::SP_DialogCloseButton);
  B_Imprime = botao(this, "B_Imprime", tr("&Imprime"), tr("Imprimir o relatório"), QStyle::SP_FileDialogDetailedView);
  SpeedButton3 = botao(this, "SpeedButton3", {}, tr("Primeira página"), QStyle::SP_MediaSkipBackward);
  SpeedButton4 = botao(this, "SpeedButton4", {}, tr("Página anterior"), QStyle::SP_MediaSeekBackward);
  SpeedButton5 = botao(this, "SpeedButton5", {}, tr("Próxima página"), QStyle::SP_MediaSeekForward);
  SpeedButton6 = botao(this, "SpeedButton6", {}, tr("Última página"), QStyle::SP_MediaSkipForward);

  NumEdit1 = new TNumEdit(this);
  NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
  NumEdit1->setToolTip(tr("Ir para a página ..."));
  NumEdit1->setAlignment(Qt::AlignHCenter);
  NumEdit1->setDecimals(0);
  NumEdit1->setValue(1);
  NumEdit1->setFixedWidth(60);

  AdrockComboBox1 = new QComboBox(this);
  AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
  AdrockComboBox1->setToolTip(tr("Zoom"));
  // AdrockComboBox1Change treats the first three entries by index and reads the rest as a number
  // followed by one character, so new percentages belong after them in the same form.
  AdrockComboBox1->addItems({tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                             QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                             QStringLiteral("150%")});

  L_Status = new QLabel(QStringLiteral("..."), this);
  L_Status->setObjectName(QStringLiteral("L_Status"));
  Label2 = new QLabel(tr("Paginação"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(tr("Zoom"), this);
  Label3->setObjectName(QStringLiteral("Label3"));

  auto* paginacao = new QVBoxLayout;
  paginacao->addWidget(Label2);
  auto* botoesPagina = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                     static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                     static_cast<QWidget*>(SpeedButton6)})
    botoesPagina->addWidget(w);
  paginacao->addLayout(botoesPagina);
  auto* zoom = new QVBoxLayout;
  zoom->addWidget(Label3);
  zoom->addWidget(AdrockComboBox1);

  barra->addWidget(B_Sair);
  barra->addWidget(B_Imprime);
  barra->addSpacing(12);
  barra->addLayout(paginacao);
  barra->addSpacing(12);
  barra->addLayout(zoom);
  barra->addSpacing(12);
  barra->addWidget(L_Status, 1);
  raiz->addLayout(barra);

  ppViewer1 = new TppViewer(this);
  raiz->addWidget(ppViewer1, 1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto acao = [this](const QString& texto, const QKeySequence& atalho, auto&& f) {
    QAction* a = PopupMenu1->addAction(texto);
    a->setShortcut(atalho);
    a->setShortcutContext(Qt::WindowShortcut);
    // A popup menu's shortcuts do not fire while it is closed, so each action is also added to the
    // window.
    addAction(a);
    connect(a, &QAction::triggered, this, f);
    return a;
  };
  acao(tr("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { B_ImprimeClick(); });
  PopupMenu1->addSeparator();
  acao(tr("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
  acao(tr("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
  PopupMenu1->addSeparator();
  acao(tr("Sair"), QKeySequence(Qt::Key_Escape), [this] { close(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });
  ppViewer1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ppViewer1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(ppViewer1->mapToGlobal(p)); });

  connect(B_Sair, &QToolButton::clicked, this, [this] { close(); });
  connect(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { ppViewer1->firstPage(); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { ppViewer1->priorPage(); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { ppViewer1->nextPage(); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { ppViewer1->lastPage(); });
  // The activated signal comes only from the operator's choice, not from setCurrentIndex(), which
  // is why FormShow can reset the list without changing the zoom.
  connect(AdrockComboBox1, &QComboBox::activated, this, [this](int i) { AdrockComboBox1Change(i); });
  connect(ppViewer1, &TppViewer::pageChanged, this, [this] { ppViewer1PageChange(); });
  connect(ppViewer1, &TppViewer::statusChanged, this, [this] { ppViewer1StatusChange(); });
  NumEdit1->installEventFilter(this);
  // Focus given to the window goes to the edit, whose key filter drives the scrolling.
  setFocusProxy(NumEdit1);
}

// The report is borrowed and must outlive this call. It is unbound after the modal loop, so the
// reusable window keeps no pointer to a report its caller may destroy.
void TF_Preview::Execute(Relatorio& relatorio) {
  ppViewer1->setReport(&relatorio);
  if (QScreen* tela = QGuiApplication::primaryScreen()) setGeometry(tela->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
  ppViewer1->setReport(nullptr);
}

// Returns false with no report bound, which is the case once Execute has returned. Generates only
// if the viewer has not done so yet.
bool TF_Preview::salvarPdf(const QString& arquivo) {
  Relatorio* r = ppViewer1->report();
  if (!r) return false;
  if (!ppViewer1->generated()) ppViewer1->generate();
  // The qualifier selects the namespace function; the bare name would find this member.
  return dialogs::salvarPdf(*r, arquivo);
}

void TF_Preview::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TF_Preview::FormShow() {
  Executed = false;
  AdrockComboBox1->setCurrentIndex(0);  // by program: no zoom is applied
  NumEdit1->setFocus(Qt::OtherFocusReason);
  // Focus that was already in the edit brings no new focus event, so generation is started here.
  // If the window is not active yet, the later focus event starts it, and Executed stops a second
  // run when both happen.
  if (NumEdit1->hasFocus()) NumEdit1Enter();
}

void TF_Preview::AdrockComboBox1Change(int indice) {
  switch (indice) {
    case 0: ppViewer1->setZoomSetting(TppViewer::ZoomSetting::PageWidth); break;
    case 1: ppViewer1->setZoomSetting(TppViewer::ZoomSetting::WholePage); break;
    case 2: ppViewer1->setZoomPercentage(100); break;
    default: {
      QString t = AdrockComboBox1->itemText(indice);
      // Drops the percent sign: "75%" becomes 75.
      t.chop(1);
      ppViewer1->setZoomPercentage(t.toInt());
    }
  }
  // Gives the keys back to the edit; its focus event does not generate again, as Executed is
  // already true.
  NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter() {
  if (Executed) return;
  // Set before generating, so focus returning to the edit during a long run does not start
  // another.
  Executed = true;
  ppViewer1->generate();
}

// Goes to the typed page, cut to a whole number; gotoPage handles values out of range and ignores
// the call before generation.
void TF_Preview::NumEdit1Exit() { ppViewer1->gotoPage(static_cast<int>(NumEdit1->Value())); }

// Makes the edit's keys scroll the viewer, so arrows, Home and End do not move the text cursor.
// Other keys return false and reach the edit as usual.
bool TF_Preview::NumEdit1KeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
  QScrollBar* v = ppViewer1->verticalScrollBar();
  QScrollBar* h = ppViewer1->horizontalScrollBar();
  // The keypad flag is ignored, so Ctrl+Home and Ctrl+End work from the keypad too.
  const bool soCtrl = (modificadores & ~Qt::KeypadModifier) == Qt::ControlModifier;
  const int fundo = v->maximum();  // range − visible height
  switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      NumEdit1Exit();
      return true;
    case Qt::Key_PageUp:
      if (v->value() != 0) {
        v->setValue(v->value() - 10 * v->singleStep());
      } else {
        ppViewer1->priorPage();
        v->setValue(v->maximum());
      }
      return true;
    case Qt::Key_PageDown:
      // Moves 10 × 20 = 200 pixels at a time, with the scroll bar stopping at its limit. With a
      // range of 416 the presses go 0, 200, 400, 416, and the next one opens the following page at
      // its top. A page that fits has a range of 0 and turns at once.
      if (v->value() != fundo) {
        v->setValue(v->value() + 10 * v->singleStep());
      } else {
        ppViewer1->nextPage();
        v->setValue(0);
      }
      return true;
    case Qt::Key_End:
      if (soCtrl) ppViewer1->lastPage();
      else v->setValue(v->maximum());
      return true;
    case Qt::Key_Home:
      if (soCtrl) ppViewer1->firstPage();
      else v->setValue(0);
      return true;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return true;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return true;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return true;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return true;
    default: return false;
  }
}

// Focus events are acted on and still passed to the edit; only keys that NumEdit1KeyDown used are
// withheld. Focus also leaves when the operator switches windows, so that too goes to the typed
// page.
bool TF_Preview::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == NumEdit1) {
    if (e->type() == QEvent::FocusIn) {
      NumEdit1Enter();
    } else if (e->type() == QEvent::FocusOut) {
      NumEdit1Exit();
    } else if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (NumEdit1KeyDown(k->key(), k->modifiers())) return true;
    }
  }
  return QDialog::eventFilter(alvo, e);
}

// Shows the page the viewer settled on, which may differ from the number typed.
void TF_Preview::ppViewer1PageChange() { NumEdit1->setValue(ppViewer1->absolutePageNo()); }

void TF_Preview::ppViewer1StatusChange() { L_Status->setText(ppViewer1->status()); }

void TF_Preview::B_ImprimeClick() { ppViewer1->print(); }

}  // namespace pa::dialogs

/*
 * Builds the whole widget tree of the production window in code, from top to bottom: the entry
 * panel with the status line, the grid with the shift panel and its side buttons, the legend strip
 * and the log strip. One method does this and fills the pointers in tela_ and the window's own
 * widget members, so code that reads them has to run after it. Small local helpers name widgets,
 * derive fonts and make the legend's colour boxes. No signals are connected here and no production
 * data is loaded; the widgets only get their starting look and visibility.
 */
#include "ui/window/ajuste_colunas.h"
#include "ui/window/alarme_parada.h"
#include "ui/window/cores.h"
#include "ui/window/formato_tela.h"
#include "ui/window/grade_producao.h"
#include "ui/window/painel_turno.h"
#include "ui/window/indicadores_saude.h"
#include "ui/window/tf_producao_automatizada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pa::production::window {

namespace {

// Returns the pointer it was given, with its concrete type, so a widget can be created, named and
// stored in one expression. The object names are an outside contract: robots drive the window by
// them, so renaming one breaks those scripts even though the code still compiles.
template <typename W>
W* nomeado(W* w, const char* nome) {
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

// Room on each side of the start button's caption.
constexpr int kFolgaBotaoInicio = 12;

// The font comes in by value, so the caller's font stays as it was; family and other attributes
// carry over, and only size and weight change.
QFont fonteDeTamanho(QFont base, int pontos, bool negrito = false) {
  base.setPointSize(pontos);
  base.setBold(negrito);
  return base;
}

// A child widget normally lets its parent's background show through. Auto-fill makes the frame
// paint its own, and the Window role of its palette supplies the colour, so both settings are
// needed for the box to show it.
QFrame* caixaDeCor(QWidget* pai, const char* nome, const QColor& cor) {
  auto* caixa = nomeado(new QFrame(pai), nome);
  caixa->setFixedSize(12, 12);
  caixa->setFrameShape(QFrame::Box);
  caixa->setAutoFillBackground(true);
  QPalette p = caixa->palette();
  p.setColor(QPalette::Window, cor);
  caixa->setPalette(p);
  return caixa;
}

}  // namespace

// Meant to run once per window: a QWidget accepts only one top-level layout, and a second run
// would create a second set of children and overwrite the stored pointers.
void TF_ProducaoAutomatizada::construirLayout() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  // Top panel: line, date, station, start button; the status line across the whole width.
  tela_.pnTopo = nomeado(new QWidget(this), "pnTopo");
  tela_.pnTopo->setFixedHeight(114);
  auto* topo = new QGridLayout(tela_.pnTopo);
  topo->setContentsMargins(6, 4, 6, 4);
  topo->setVerticalSpacing(2);
  const QFont f20 = fonteDeTamanho(font(), 20);

  topo->addWidget(nomeado(new QLabel(tr("Linha de Produção"), tela_.pnTopo), "Label1"), 0, 0);
  tela_.DBLookupComboBox1 = nomeado(new QComboBox(tela_.pnTopo), "DBLookupComboBox1");
  tela_.DBLookupComboBox1->setFont(f20);
  tela_.DBLookupComboBox1->setEditable(false);
  topo->addWidget(tela_.DBLookupComboBox1, 1, 0);

  topo->addWidget(nomeado(new QLabel(tr("Data de Produção"), tela_.pnTopo), "Label2"), 0, 1);
  tela_.cxDateEdit1 = nomeado(new QDateEdit(tela_.pnTopo), "cxDateEdit1");
  // The operator's own way of writing a date.
  tela_.cxDateEdit1->setLocale(localeDaTela());
  tela_.cxDateEdit1->setDisplayFormat(formatoDataNaTela());
  tela_.cxDateEdit1->setCalendarPopup(true);
  tela_.cxDateEdit1->setFont(f20);
  topo->addWidget(tela_.cxDateEdit1, 1, 1);

  topo->addWidget(nomeado(new QLabel(tr("Estação de Trabalho"), tela_.pnTopo), "Label3"), 0, 2);
  tela_.edtestacao = nomeado(new QLineEdit(tela_.pnTopo), "edtestacao");
  tela_.edtestacao->setReadOnly(true);
  // Read-only alone would still let the field take focus and show a caret; disabling it also takes
  // it out of the tab order.
  tela_.edtestacao->setEnabled(false);
  tela_.edtestacao->setFont(f20);
  topo->addWidget(tela_.edtestacao, 1, 2);

  tela_.pnInicio = nomeado(new QFrame(tela_.pnTopo), "pnInicio");
  // The button above this frame is flat with a transparent background, so the colour seen behind
  // its white caption is the frame's own and changes with the frame's palette.
  tela_.pnInicio->setAutoFillBackground(true);
  auto* inicio = new QHBoxLayout(tela_.pnInicio);
  inicio->setContentsMargins(0, 0, 0, 0);
  tela_.btnInicio = nomeado(new QPushButton(tr("Iniciar"), tela_.pnInicio), "btnInicio");
  tela_.btnInicio->setFlat(true);
  tela_.btnInicio->setFont(fonteDeTamanho(font(), 20, true));
  tela_.btnInicio->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
  // Without focus, a stray Space or Enter cannot press the button and start or stop the line, and
  // a click leaves the focus where it was.
  tela_.btnInicio->setFocusPolicy(Qt::NoFocus);
  tela_.btnInicio->setToolTip(tr("Iniciar ou parar a linha (F10)"));
  inicio->addWidget(tela_.btnInicio);
  // The design's 114 × 32 holds "Iniciar" and "Parar"; another language's longer caption
  // ("Detener") widens the panel, never touching its edge.
  const QFontMetrics medida(tela_.btnInicio->font());
  // Both captions are measured, in the button's final bold font, because the button switches
  // between them and the panel must not change size. If the wider one takes 100 pixels, 100 + 2 *
  // 12 = 124 exceeds 114 and the panel becomes 124 wide; at 80 pixels the sum is 104 and 114
  // stands. A text height of 30 likewise gives 34 instead of 32.
  const int legendaMaisLarga = std::max(medida.horizontalAdvance(tr("Iniciar")), medida.horizontalAdvance(tr("Parar")));
  tela_.pnInicio->setFixedSize(std::max(114, legendaMaisLarga + 2 * kFolgaBotaoInicio), std::max(32, medida.height() + 4));
  topo->addWidget(tela_.pnInicio, 1, 3, Qt::AlignRight);
  topo->setColumnStretch(0, 3);
  topo->setColumnStretch(1, 2);
  topo->setColumnStretch(2, 2);

  // The starting text agrees with estadoStatus_, which the header initialises to Parado.
  tela_.edtprogresso = nomeado(new QLineEdit(textoParado(), tela_.pnTopo), "edtprogresso");
  tela_.edtprogresso->setReadOnly(true);
  tela_.edtprogresso->setFocusPolicy(Qt::NoFocus);
  tela_.edtprogresso->setFont(fonteDeTamanho(font(), 32));
  // Spans columns 0 to 2 of the third row; column 3, under the start button, is left for the
  // health indicators.
  topo->addWidget(tela_.edtprogresso, 2, 0, 1, 3);
  alarme_ = new AlarmeParada(tela_.edtprogresso);
  indicadores_ = new IndicadoresSaude(tela_.pnTopo);
  topo->addWidget(indicadores_, 2, 3);
  raiz->addWidget(tela_.pnTopo);

  // Centre: the grid, with the refresh and error-table buttons on its right.
  auto* centro = new QHBoxLayout;
  centro->setSpacing(0);
  tela_.cxGrid1 = nomeado(new QTableView(this), "cxGrid1");
  grade_ = new GradeProducaoModel(tela_.cxGrid1);
  grade_->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
  // setModel does not take ownership of the model, so its lifetime has to be settled separately
  // from this call.
  tela_.cxGrid1->setModel(grade_);
  tela_.cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // This turns off selection, but the view still has a current cell, which PosicaoGrade records.
  tela_.cxGrid1->setSelectionMode(QAbstractItemView::NoSelection);
  // Columns fitted to their contents may not all fit a small window: each stays reachable.
  tela_.cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tela_.cxGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Only the bar is hidden; the rows still scroll with the wheel and the keyboard.
  tela_.cxGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tela_.cxGrid1->verticalHeader()->hide();
  // Row height follows the view's font: a font 16 pixels high gives rows of 22. Word wrap is off,
  // so one text line is enough.
  tela_.cxGrid1->verticalHeader()->setDefaultSectionSize(tela_.cxGrid1->fontMetrics().height() + 6);
  tela_.cxGrid1->setWordWrap(false);
  tela_.cxGrid1->horizontalHeader()->setStretchLastSection(true);
  tela_.cxGrid1->horizontalHeader()->setSectionsMovable(false);
  tela_.cxGrid1->setSortingEnabled(false);
  new AjusteColunas(tela_.cxGrid1);
  centro->addWidget(tela_.cxGrid1, 1);
  painelTurno_ = new PainelTurno(this);
  // Hidden to match btnTurno_, which starts unchecked. A hidden widget takes no room in the
  // layout, so the grid has the full width until the panel is shown.
  painelTurno_->setVisible(false);
  centro->addWidget(painelTurno_);

  auto* faixaDireita = new QVBoxLayout;
  tela_.btnatualizar = nomeado(new QToolButton(this), "btnatualizar");
  tela_.btnatualizar->setToolTip(tr("Atualiza Informações"));
  tela_.btnatualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  tela_.btnTabelaErros = nomeado(new QToolButton(this), "btnTabelaErros");
  tela_.btnTabelaErros->setToolTip(tr("Tabela de Erros PLC/ERP"));
  tela_.btnTabelaErros->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  faixaDireita->addWidget(tela_.btnatualizar);
  faixaDireita->addWidget(tela_.btnTabelaErros);
  btnTurno_ = nomeado(new QToolButton(this), "btnTurno");
  btnTurno_->setCheckable(true);
  btnTurno_->setToolTip(tr("Painel do turno (F9)"));
  btnTurno_->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
  faixaDireita->addWidget(btnTurno_);
  faixaDireita->addStretch();
  centro->addLayout(faixaDireita);
  // The centre is the only part with a stretch factor; the other strips have fixed heights, so it
  // takes up the changes in window height.
  raiz->addLayout(centro, 1);

  // Legend strip.
  auto* legenda = nomeado(new QWidget(this), "pnLegenda");
  legenda->setFixedHeight(21);
  auto* leg = new QHBoxLayout(legenda);
  leg->setContentsMargins(6, 0, 6, 0);
  auto* titulo = nomeado(new QLabel(tr("Legendas:"), legenda), "lbLegendas");
  titulo->setFont(fonteDeTamanho(font(), font().pointSize(), true));
  leg->addWidget(titulo);
  tela_.pnERROR_9999 = caixaDeCor(legenda, "pnERROR_9999", cores::errosGerais());
  leg->addWidget(tela_.pnERROR_9999);
  leg->addWidget(nomeado(new QLabel(tr("Erros gerais"), legenda), "lbERROR_9999"));
  tela_.pnERROR_0005 = caixaDeCor(legenda, "pnERROR_0005", cores::caixaUtilizada());
  leg->addWidget(tela_.pnERROR_0005);
  leg->addWidget(nomeado(new QLabel(tr("Caixa já utilizada"), legenda), "lbERROR_0005"));
  tela_.lblTituloAtalho = nomeado(new QLabel(QStringLiteral("F10"), legenda), "lblTituloAtalho");
  // F10 starts and stops every line: its hint is shown and says both.
  tela_.lblTituloAtalho->setFont(titulo->font());
  tela_.Label4 = nomeado(new QLabel(tr("- Iniciar / Parar a linha"), legenda),
                         "Label4");
  leg->addSpacing(12);
  leg->addWidget(tela_.lblTituloAtalho);
  leg->addWidget(tela_.Label4);
  tela_.cbMonitorar = nomeado(new QCheckBox(tr("Monitorar"), legenda), "cbMonitorar");
  tela_.cbReiniciaThread = nomeado(new QCheckBox(tr("Reiniciar Processo Automaticamente"), legenda), "cbReiniciaThread");
  for (QWidget* w : {static_cast<QWidget*>(tela_.cbMonitorar), static_cast<QWidget*>(tela_.cbReiniciaThread)}) {
    // A child hidden explicitly stays hidden when the window is shown. The check boxes still exist
    // and keep their state, so code can read or set them.
    w->setVisible(false);
    leg->addWidget(w);
  }
  leg->addStretch();
  // Diagnostics, hidden in the design.
  tela_.Button1 = nomeado(new QPushButton(QStringLiteral("Ping"), legenda), "Button1");
  tela_.SpinEdit1 = nomeado(new QSpinBox(legenda), "SpinEdit1");
  tela_.Button2 = nomeado(new QPushButton(QStringLiteral("Button2"), legenda), "Button2");
  // The three pointers have different types, and a braced list in a range-for needs a single one,
  // hence the casts to QWidget*.
  for (QWidget* w : {static_cast<QWidget*>(tela_.Button1), static_cast<QWidget*>(tela_.SpinEdit1), static_cast<QWidget*>(tela_.Button2)}) {
    w->setVisible(false);
    leg->addWidget(w);
  }
  raiz->addWidget(legenda);

  // Log strip, shown with "Monitorar".
  tela_.pnlLog = nomeado(new QFrame(this), "pnlLog");
  tela_.pnlLog->setFixedHeight(83);
  auto* log = new QVBoxLayout(tela_.pnlLog);
  log->setContentsMargins(0, 0, 0, 0);
  tela_.mmMonitorar = nomeado(new QPlainTextEdit(tela_.pnlLog), "mmMonitorar");
  tela_.mmMonitorar->setReadOnly(true);
  // The trace runs all day while "Monitorar" is on: keep the recent part, not the whole shift.
  tela_.mmMonitorar->setMaximumBlockCount(20000);
  tela_.mmMonitorar->setVisible(false);
  log->addWidget(tela_.mmMonitorar);
  // The memo and its frame are each hidden explicitly, so showing the log means making both
  // visible; showing the frame alone would leave an empty strip.
  tela_.pnlLog->setVisible(false);
  raiz->addWidget(tela_.pnlLog);
}

}  // namespace pa::production::window

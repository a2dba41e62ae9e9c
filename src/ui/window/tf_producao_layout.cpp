#include "ui/window/cores.h"
#include "ui/window/grade_producao.h"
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

namespace pa::production::window {

namespace {

template <typename W>
W* nomeado(W* w, const char* nome) {
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

QFont fonteDeTamanho(QFont base, int pontos, bool negrito = false) {
  base.setPointSize(pontos);
  base.setBold(negrito);
  return base;
}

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

void TF_ProducaoAutomatizada::construirLayout() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  // Top panel: line, date, station, start button; the status line across the whole width.
  pnTopo = nomeado(new QWidget(this), "pnTopo");
  pnTopo->setFixedHeight(114);
  auto* topo = new QGridLayout(pnTopo);
  topo->setContentsMargins(6, 4, 6, 4);
  topo->setVerticalSpacing(2);
  const QFont f20 = fonteDeTamanho(font(), 20);

  topo->addWidget(nomeado(new QLabel(QStringLiteral("Linha de Produção"), pnTopo), "Label1"), 0, 0);
  DBLookupComboBox1 = nomeado(new QComboBox(pnTopo), "DBLookupComboBox1");
  DBLookupComboBox1->setFont(f20);
  DBLookupComboBox1->setEditable(false);
  topo->addWidget(DBLookupComboBox1, 1, 0);

  topo->addWidget(nomeado(new QLabel(QStringLiteral("Data de Produção"), pnTopo), "Label2"), 0, 1);
  cxDateEdit1 = nomeado(new QDateEdit(pnTopo), "cxDateEdit1");
  cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  cxDateEdit1->setCalendarPopup(true);
  cxDateEdit1->setFont(f20);
  topo->addWidget(cxDateEdit1, 1, 1);

  topo->addWidget(nomeado(new QLabel(QStringLiteral("Estação de Trabalho"), pnTopo), "Label3"), 0, 2);
  edtestacao = nomeado(new QLineEdit(pnTopo), "edtestacao");
  edtestacao->setReadOnly(true);
  edtestacao->setEnabled(false);
  edtestacao->setFont(f20);
  topo->addWidget(edtestacao, 1, 2);

  pnInicio = nomeado(new QFrame(pnTopo), "pnInicio");
  pnInicio->setFixedSize(114, 32);
  pnInicio->setAutoFillBackground(true);
  auto* inicio = new QHBoxLayout(pnInicio);
  inicio->setContentsMargins(0, 0, 0, 0);
  btnInicio = nomeado(new QPushButton(QStringLiteral("Iniciar"), pnInicio), "btnInicio");
  btnInicio->setFlat(true);
  btnInicio->setFont(fonteDeTamanho(font(), 20, true));
  btnInicio->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
  btnInicio->setFocusPolicy(Qt::NoFocus);
  inicio->addWidget(btnInicio);
  topo->addWidget(pnInicio, 1, 3, Qt::AlignRight);
  topo->setColumnStretch(0, 3);
  topo->setColumnStretch(1, 2);
  topo->setColumnStretch(2, 2);

  edtprogresso = nomeado(new QLineEdit(QStringLiteral("Parado"), pnTopo), "edtprogresso");
  edtprogresso->setReadOnly(true);
  edtprogresso->setFocusPolicy(Qt::NoFocus);
  edtprogresso->setFont(fonteDeTamanho(font(), 32));
  topo->addWidget(edtprogresso, 2, 0, 1, 4);
  raiz->addWidget(pnTopo);

  // Centre: the grid, with the refresh and error-table buttons on its right.
  auto* centro = new QHBoxLayout;
  centro->setSpacing(0);
  cxGrid1 = nomeado(new QTableView(this), "cxGrid1");
  grade_ = new GradeProducaoModel(cxGrid1);
  grade_->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
  cxGrid1->setModel(grade_);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionMode(QAbstractItemView::NoSelection);
  cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxGrid1->verticalHeader()->hide();
  cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 6);
  cxGrid1->setWordWrap(false);
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  cxGrid1->horizontalHeader()->setSectionsMovable(false);
  cxGrid1->setSortingEnabled(false);
  const auto& colunas = colunasGrade();
  for (int i = 0; i < static_cast<int>(colunas.size()); ++i) cxGrid1->setColumnWidth(i, colunas[static_cast<std::size_t>(i)].largura);
  centro->addWidget(cxGrid1, 1);

  auto* faixaDireita = new QVBoxLayout;
  btnatualizar = nomeado(new QToolButton(this), "btnatualizar");
  btnatualizar->setToolTip(QStringLiteral("Atualiza Informações"));
  btnatualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  btnTabelaErros = nomeado(new QToolButton(this), "btnTabelaErros");
  btnTabelaErros->setToolTip(QStringLiteral("Tabela de Erros PLC/ERP"));
  btnTabelaErros->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  faixaDireita->addWidget(btnatualizar);
  faixaDireita->addWidget(btnTabelaErros);
  faixaDireita->addStretch();
  centro->addLayout(faixaDireita);
  raiz->addLayout(centro, 1);

  // Legend strip.
  auto* legenda = nomeado(new QWidget(this), "pnLegenda");
  legenda->setFixedHeight(21);
  auto* leg = new QHBoxLayout(legenda);
  leg->setContentsMargins(6, 0, 6, 0);
  auto* titulo = nomeado(new QLabel(QStringLiteral("Legendas:"), legenda), "lbLegendas");
  titulo->setFont(fonteDeTamanho(font(), font().pointSize(), true));
  leg->addWidget(titulo);
  pnERROR_9999 = caixaDeCor(legenda, "pnERROR_9999", cores::errosGerais());
  leg->addWidget(pnERROR_9999);
  leg->addWidget(nomeado(new QLabel(QStringLiteral("Erros gerais"), legenda), "lbERROR_9999"));
  pnERROR_0005 = caixaDeCor(legenda, "pnERROR_0005", cores::caixaUtilizada());
  leg->addWidget(pnERROR_0005);
  leg->addWidget(nomeado(new QLabel(QStringLiteral("Caixa já utilizada"), legenda), "lbERROR_0005"));
  lblTituloAtalho = nomeado(new QLabel(QStringLiteral("F10"), legenda), "lblTituloAtalho");
  Label4 = nomeado(new QLabel(QStringLiteral("- Parar Automação Asuan"), legenda), "Label4");
  cbMonitorar = nomeado(new QCheckBox(QStringLiteral("Monitorar"), legenda), "cbMonitorar");
  cbReiniciaThread = nomeado(new QCheckBox(QStringLiteral("Reiniciar Processo Automaticamente"), legenda), "cbReiniciaThread");
  for (QWidget* w : {static_cast<QWidget*>(lblTituloAtalho), static_cast<QWidget*>(Label4),
                     static_cast<QWidget*>(cbMonitorar), static_cast<QWidget*>(cbReiniciaThread)}) {
    w->setVisible(false);
    leg->addWidget(w);
  }
  leg->addStretch();
  // Diagnostics, hidden in the design.
  Button1 = nomeado(new QPushButton(QStringLiteral("Ping"), legenda), "Button1");
  SpinEdit1 = nomeado(new QSpinBox(legenda), "SpinEdit1");
  Button2 = nomeado(new QPushButton(QStringLiteral("Button2"), legenda), "Button2");
  for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(SpinEdit1), static_cast<QWidget*>(Button2)}) {
    w->setVisible(false);
    leg->addWidget(w);
  }
  raiz->addWidget(legenda);

  // Log strip, shown with "Monitorar".
  pnlLog = nomeado(new QFrame(this), "pnlLog");
  pnlLog->setFixedHeight(83);
  auto* log = new QVBoxLayout(pnlLog);
  log->setContentsMargins(0, 0, 0, 0);
  mmMonitorar = nomeado(new QPlainTextEdit(pnlLog), "mmMonitorar");
  mmMonitorar->setReadOnly(true);
  // The trace runs all day while "Monitorar" is on: keep the recent part, not the whole shift.
  mmMonitorar->setMaximumBlockCount(20000);
  mmMonitorar->setVisible(false);
  log->addWidget(mmMonitorar);
  pnlLog->setVisible(false);
  raiz->addWidget(pnlLog);
}

}  // namespace pa::production::window

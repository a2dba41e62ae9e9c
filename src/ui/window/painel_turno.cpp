/*
 * Shows a shift summary: totals, refusals by code, boxes per minute as bars, and the progress of
 * the order's item. The constructor builds the widgets once, and mostrar then refills them from a
 * whole ResumoTurno, so the panel keeps no figures apart from what its widgets hold. The reading
 * methods at the end take their answers from those widgets and not from the summary, which makes
 * them report what is on screen.
 */
#include "ui/window/painel_turno.h"

#include "production/erros_producao.h"
#include "ui/dialogs/desfecho_tela.h"
#include "ui/window/formato_tela.h"
#include "ui/window/resumo_turno.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace pa::production::window {

namespace {

QString kg(double valor) { return pesoNaTela(valor); }

// A minute as its time of day, "hh:mm".
QString horaDoMinuto(qint64 minuto) {
  // The remainder in C++ keeps the sign of the dividend, so a day is added and the remainder taken
  // again. Minute -1 becomes 1439, "23:59", and minute 1500 becomes 60, "01:00".
  const qint64 m = ((minuto % 1440) + 1440) % 1440;
  return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

PainelTurno::PainelTurno(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnTurno"));
  setFrameShape(QFrame::StyledPanel);
  setMinimumWidth(320);
  auto* raiz = new QVBoxLayout(this);

  auto* titulo = new QLabel(QCoreApplication::translate("PainelTurno", "Turno"), this);
  QFont negrito = titulo->font();
  negrito.setBold(true);
  negrito.setPointSize(negrito.pointSize() + 4);
  titulo->setFont(negrito);
  raiz->addWidget(titulo);

  QFont grande = font();
  grande.setPointSize(grande.pointSize() + 6);
  registradas_ = new QLabel(this);
  registradas_->setObjectName(QStringLiteral("lbTurnoRegistradas"));
  registradas_->setFont(grande);
  pesoLiquido_ = new QLabel(this);
  pesoLiquido_->setObjectName(QStringLiteral("lbTurnoPesoLiquido"));
  pesoLiquido_->setFont(grande);
  raiz->addWidget(registradas_);
  raiz->addWidget(pesoLiquido_);

  raiz->addWidget(new QLabel(QCoreApplication::translate("PainelTurno", "Recusas por código"), this));
  recusas_ = new QTableWidget(0, 2, this);
  recusas_->setObjectName(QStringLiteral("tbTurnoRecusas"));
  recusas_->setHorizontalHeaderLabels({QCoreApplication::translate("PainelTurno", "Código"), QCoreApplication::translate("PainelTurno", "Caixas")});
  recusas_->verticalHeader()->hide();
  recusas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  recusas_->setSelectionMode(QAbstractItemView::NoSelection);
  recusas_->setFocusPolicy(Qt::NoFocus);
  // A code alone says nothing to the operator: each row is the code with its text, wrapped.
  recusas_->setWordWrap(true);
  // Without sideways scrolling the text column must live with the width the count column leaves
  // it. Long texts wrap there and the row grows to fit them.
  recusas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  recusas_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  recusas_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  recusas_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The table stretches by 1 and the chart below by 2, so the chart takes the larger share of
  // spare height.
  raiz->addWidget(recusas_, 1);

  // Ownership passes along the chain: the series takes the bar set, the chart takes the series and
  // the axes, and the view takes the chart. The pointers kept as members are therefore not deleted
  // here.
  porMinuto_ = new QBarSet(QCoreApplication::translate("PainelTurno", "Caixas registradas"));
  auto* serie = new QBarSeries;
  serie->append(porMinuto_);
  auto* grafico = new QChart;
  grafico_ = grafico;
  grafico->addSeries(serie);
  grafico->setTitle(QCoreApplication::translate("PainelTurno", "Caixas por minuto (últimos 10 minutos)"));
  grafico->legend()->hide();
  eixoMinutos_ = new QBarCategoryAxis;
  eixoCaixas_ = new QValueAxis;
  eixoCaixas_->setLabelFormat(QStringLiteral("%d"));
  // Whole boxes only: a tick every box, or every few boxes when the bars are tall.
  eixoCaixas_->setTickType(QValueAxis::TicksDynamic);
  eixoCaixas_->setTickAnchor(0);
  // Each bar is named by its minute of the hour ("37"): ten "HH:mm" labels do not fit the panel's
  // width, so the title names the hours of the first and last minute. Two digits fit a bar's
  // width, though the axis would cut them for want of a margin.
  eixoMinutos_->setTruncateLabels(false);
  // The series and the axes must belong to the chart before attachAxis can join them, so addSeries
  // and addAxis come first.
  grafico->addAxis(eixoMinutos_, Qt::AlignBottom);
  grafico->addAxis(eixoCaixas_, Qt::AlignLeft);
  serie->attachAxis(eixoMinutos_);
  serie->attachAxis(eixoCaixas_);
  auto* vista = new QChartView(grafico, this);
  vista->setObjectName(QStringLiteral("grTurnoPorMinuto"));
  vista->setMinimumHeight(200);
  raiz->addWidget(vista, 2);

  item_ = new QLabel(this);
  item_->setObjectName(QStringLiteral("lbTurnoItem"));
  progresso_ = new QProgressBar(this);
  progresso_->setObjectName(QStringLiteral("pbTurnoItem"));
  // The bar counts thousandths of the plan, fine enough to move on small steps of a large order.
  progresso_->setRange(0, 1000);
  progresso_->setTextVisible(false);
  raiz->addWidget(item_);
  raiz->addWidget(progresso_);
}

// Each part is rewritten from the summary. The item comes last because its branch returns early
// when there is none.
void PainelTurno::mostrar(const ResumoTurno& resumo) {
  registradas_->setText(QCoreApplication::translate("PainelTurno", "Caixas registradas: %1").arg(inteiroNaTela(resumo.registradas())));
  pesoLiquido_->setText(QCoreApplication::translate("PainelTurno", "Peso líquido: %1 kg").arg(kg(resumo.pesoLiquido())));

  const auto recusas = resumo.recusas();
  // Shrinking the count drops rows left from a longer list. In the rows that remain, setItem
  // deletes the old item as it puts the new one in.
  recusas_->setRowCount(static_cast<int>(recusas.size()));
  for (int i = 0; i < static_cast<int>(recusas.size()); ++i) {
    const auto& [codigo, n] = recusas[static_cast<std::size_t>(i)];
    // A code the catalogue does not know yields an empty text, and the row then shows the code
    // itself.
    const QString catalogo = mensagemDoCodigo(codigoDaMensagem(codigo));
    auto* texto = new QTableWidgetItem(catalogo.isEmpty() ? codigo : dialogs::desfechoNaTela(catalogo));
    // The cell shows a translated text, so the code is kept beside it for recusasMostradas to read
    // back.
    texto->setData(Qt::UserRole, codigo);
    texto->setToolTip(catalogo);
    recusas_->setItem(i, 0, texto);
    auto* quantidade = new QTableWidgetItem(inteiroNaTela(n));
    quantidade->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    recusas_->setItem(i, 1, quantidade);
  }

  const auto porMinuto = resumo.caixasPorMinuto();
  QStringList minutos;
  QStringList horas;
  qint64 maior = 0;
  for (int i = 0; i < ResumoTurno::kMinutos; ++i) {
    // With no last minute yet, the labels count back to zero: for ten bars, "-9" to "0". With last
    // minute 600 they run from minute 591, "09:51", to "10:00".
    const QString hora = resumo.ultimoMinuto() == 0 ? QString::number(i - ResumoTurno::kMinutos + 1)
                                                    : horaDoMinuto(resumo.ultimoMinuto() - ResumoTurno::kMinutos + 1 + i);
    horas << hora;
    // Takes what follows the last colon, "51" from "09:51"; a label without a colon, such as "-9",
    // stays whole. The category axis ignores repeated names, and ten minutes in a row never share
    // one.
    minutos << hora.section(QLatin1Char(':'), -1);
    maior = std::max(maior, porMinuto[static_cast<std::size_t>(i)]);
  }
  QList<qreal> valores;
  for (qint64 v : porMinuto) valores << static_cast<qreal>(v);
  // The old values go first, as append would otherwise add the new bars after them. Bars and
  // categories are matched by position.
  porMinuto_->remove(0, porMinuto_->count());
  porMinuto_->append(valores);
  // Categories are replaced whole: they move on with the newest row's minute.
  eixoMinutos_->setCategories(minutos);
  if (resumo.ultimoMinuto() != 0)
    grafico_->setTitle(QCoreApplication::translate("PainelTurno", "Caixas por minuto (%1 – %2)").arg(horas.first(), horas.last()));
  // The step is a fifth of the tallest bar, rounded up and at least 1, which keeps the axis to
  // five steps or fewer. A tallest bar of 11 gives (11 + 4) / 5 = 3.
  const qint64 passo = std::max<qint64>(1, (maior + 4) / 5);
  eixoCaixas_->setTickInterval(static_cast<qreal>(passo));
  // The top is the tallest bar rounded up to a whole step: 11 with step 3 gives 13 / 3 * 3 = 12.
  // With no boxes the top is the step itself, 1, so the axis never has zero height.
  eixoCaixas_->setRange(0, static_cast<qreal>(std::max<qint64>(passo, (maior + passo - 1) / passo * passo)));

  const auto& item = resumo.item();
  if (!item) {
    item_->setText(QCoreApplication::translate("PainelTurno", "Item da ordem: nenhum"));
    progresso_->setValue(0);
    return;
  }
  const QString produzido = item->porUnidade ? inteiroNaTela(std::llround(item->produzido)) : kg(item->produzido);
  const QString planejado = item->porUnidade ? inteiroNaTela(std::llround(item->planejado)) : kg(item->planejado);
  // The first arg fills %1, and the call with two strings then fills %2 and %3 together.
  item_->setText((item->porUnidade ? QCoreApplication::translate("PainelTurno", "Item %1: %2 de %3 caixas") : QCoreApplication::translate("PainelTurno", "Item %1: %2 de %3 kg"))
                     .arg(item->item)
                     .arg(produzido, planejado));
  // A plan of zero or less gives an empty bar instead of a division by zero, and production above
  // the plan stops at a full one, while the text still shows the real figures. For 1250 of 2000
  // the fraction is 0.625 and the bar stands at 625.
  const double fracao = item->planejado > 0 ? std::clamp(item->produzido / item->planejado, 0.0, 1.0) : 0.0;
  progresso_->setValue(static_cast<int>(std::lround(fracao * 1000)));
}

QString PainelTurno::textoRegistradas() const { return registradas_->text(); }
QString PainelTurno::textoPesoLiquido() const { return pesoLiquido_->text(); }
QString PainelTurno::textoItem() const { return item_->text(); }

// Returns the stored codes, not the texts shown. The count is parsed from its cell, so
// localeDaTela must group digits the way the cell was written. It relies on mostrar having set
// both items in each row.
QList<QPair<QString, qint64>> PainelTurno::recusasMostradas() const {
  QList<QPair<QString, qint64>> r;
  for (int i = 0; i < recusas_->rowCount(); ++i)
    r.append({recusas_->item(i, 0)->data(Qt::UserRole).toString(), localeDaTela().toLongLong(recusas_->item(i, 1)->text())});
  return r;
}

QStringList PainelTurno::textosRecusas() const {
  QStringList r;
  for (int i = 0; i < recusas_->rowCount(); ++i) r << recusas_->item(i, 0)->text();
  return r;
}

// Hidden labels count as nothing shown, so the list is then empty even if the axis has categories.
QStringList PainelTurno::minutosNoEixo() const {
  return eixoMinutos_->labelsVisible() ? eixoMinutos_->categories() : QStringList();
}

// The bars hold floating-point values, but mostrar fills them from whole counts, so the cast back
// loses nothing at realistic sizes. Before the first mostrar the list is empty.
QList<qint64> PainelTurno::caixasPorMinutoMostradas() const {
  QList<qint64> r;
  for (int i = 0; i < porMinuto_->count(); ++i) r << static_cast<qint64>(porMinuto_->at(i));
  return r;
}

}  // namespace pa::production::window

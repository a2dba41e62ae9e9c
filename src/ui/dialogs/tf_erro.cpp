#include "ui/dialogs/tf_erro.h"

#include "db/query.h"
#include "ui/dialogs/desfecho_tela.h"
#include "ui/dialogs/tf_inconsistencia.h"
#include "module/data_module.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QtDebug>
#include <memory>

namespace pa::dialogs {
namespace {

const QString kMarcaContabil = QStringLiteral("CTB_ONLINE");

const QString& sqlTraducao() {
  static const QString s = QStringLiteral("select pkg_erro.mensagem_erro(:1) mensagem from dual");
  return s;
}

const QString& blocoGravaInconsistencia() {
  // One anonymous block, as the accounting package expects to be called.
  static const QString s = QStringLiteral(
      "DO $$ BEGIN"
      "  CALL pkg_inconsistencia_contabil.grava_inconsistencia();"
      " END $$;");
  return s;
}

const QString& blocoZeraInconsistencia() {
  static const QString s = QStringLiteral(
      "DO $$ BEGIN"
      "  CALL pkg_inconsistencia_contabil.zera_inconsistencia();"
      "  DELETE FROM tovra_fis.inconsistencia_contabilizacao;"
      " END $$;");
  return s;
}

const QColor kNavy(0, 0, 128);

// The background: white, a navy band down the left where the eye starts, a thin frame.
QPixmap fundo(QSize tamanho, const QString& legenda) {
  QPixmap p(tamanho);
  p.fill(Qt::white);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QLinearGradient faixa(0, 0, 150, 0);
  faixa.setColorAt(0, kNavy);
  faixa.setColorAt(1, QColor(70, 90, 170));
  g.fillRect(QRect(0, 0, 150, tamanho.height()), faixa);
  g.setPen(QPen(Qt::white, 3));
  g.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
  g.drawText(QRect(0, 0, 150, tamanho.height()), Qt::AlignCenter, legenda);
  g.setPen(QPen(kNavy, 1));
  g.drawRect(QRect(QPoint(0, 0), tamanho - QSize(1, 1)));
  return p;
}

// The error sign: a red disc with a white cross.
QPixmap icone(QSize tamanho) {
  QPixmap p(tamanho);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const qreal lado = std::min(tamanho.width(), tamanho.height()) - 4;
  const QRectF disco((tamanho.width() - lado) / 2, (tamanho.height() - lado) / 2, lado, lado);
  g.setPen(QPen(QColor(150, 0, 0), 2));
  g.setBrush(QColor(210, 30, 30));
  g.drawEllipse(disco);
  g.setPen(QPen(Qt::white, lado / 8, Qt::SolidLine, Qt::RoundCap));
  const qreal m = lado * 0.3;
  g.drawLine(disco.topLeft() + QPointF(m, m), disco.bottomRight() - QPointF(m, m));
  g.drawLine(disco.topRight() + QPointF(-m, m), disco.bottomLeft() + QPointF(m, -m));
  return p;
}

}  // namespace

QString textoExcecao(const std::exception& e) {
  if (const auto* banco = dynamic_cast<const db::DatabaseError*>(&e)) return banco->message();
  return QString::fromUtf8(e.what());
}

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) { construir(); }

void TF_Erro::construir() {
  setObjectName(QStringLiteral("F_Erro"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);
  setFixedSize(479, 208);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 479, 208);

  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setGeometry(164, 14, 53, 57);
  Image2->setPixmap(icone(QSize(53, 57)));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(159, 71, 305, 90);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  QPalette pm = Memo1->palette();
  pm.setColor(QPalette::Text, kNavy);
  pm.setColor(QPalette::Base, Qt::white);
  Memo1->setPalette(pm);

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setGeometry(270, 169, 100, 25);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  QFont negrito = SpeedButton1->font();
  negrito.setBold(true);
  SpeedButton1->setFont(negrito);
  QPalette pb = SpeedButton1->palette();
  pb.setColor(QPalette::ButtonText, kNavy);
  SpeedButton1->setPalette(pb);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
  Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
  Fechar1 = PopupMenu1->addAction(QString());
  Fechar1->setObjectName(QStringLiteral("Fechar1"));
  Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  Fechar1->setShortcutContext(Qt::WindowShortcut);
  addAction(Fechar1);  // Enter closes the dialog wherever the focus is
  connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
  connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
  // The memo would take Enter as its own key; here it closes the dialog.
  Memo1->installEventFilter(this);
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(p)); });
  retraduzir();
}

// Made at library start, before the host's language is known: the captions follow the
// application's translators. The message itself comes from the database in its own language.
void TF_Erro::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) retraduzir();
  QDialog::changeEvent(e);
}

void TF_Erro::retraduzir() {
  setWindowTitle(tr("Mensagem"));
  Image1->setPixmap(fundo(QSize(479, 208), tr("Mensagem")));
  SpeedButton1->setText(tr("&OK"));
  Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
  Fechar1->setText(tr("Fechar"));
}

void TF_Erro::Translate(QObject* /*Sender*/, const std::exception& E) { Translate(textoExcecao(E)); }

void TF_Erro::Translate(const QString& texto) {
  pendentes_.append(texto);
  // Called again from inside the open dialog's loop: exec() on the open dialog would put the new
  // message under the operator's eyes in place of the one he is reading, and return at once.
  if (tratando_) return;
  tratando_ = true;
  struct Fim {
    bool& tratando;
    ~Fim() { tratando = false; }
  } fim{tratando_};
  while (!pendentes_.isEmpty()) tratar(pendentes_.takeFirst());
}

void TF_Erro::tratar(const QString& texto) {
  if (texto.contains(kMarcaContabil)) {
    try {
      processarContabilizacao();
    } catch (const std::exception& falha) {
      // The posting's own error was consumed by the list; a failure of the list itself is shown
      // like any other error instead of leaving the operator with nothing.
      mostrar(textoExcecao(falha));
    }
    return;
  }
  mostrar(texto);
}

void TF_Erro::mostrar(const QString& texto) {
  sMensagemTecnica = texto;
  // The database's message is the ERP's Portuguese: a catalogue code the module knows is shown in
  // the operator's language, the message as the database gave it on hover.
  const QString mensagem = traduzir(texto);
  const QString naTela = desfechoNaTela(mensagem);
  Memo1->setPlainText(naTela);
  Memo1->setToolTip(naTela == mensagem ? QString() : mensagem);
  if (QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
  exec();
}

QString TF_Erro::traduzir(const QString& texto) const {
  // When the database cannot translate, the operator still gets the error itself: a failed
  // translation must not swallow the first failure.
  try {
    db::Query q(module::dataModule().Database1);
    q.setSql(sqlTraducao());
    q.setParam(QStringLiteral("1"), texto);
    q.open();
    return q.field(QStringLiteral("mensagem")).isNull() ? QString() : q.field(QStringLiteral("mensagem")).asString();
  } catch (const std::exception& falha) {
    qWarning().noquote() << "error translation failed:" << textoExcecao(falha);
    return texto;
  }
}

void TF_Erro::processarContabilizacao() {
  db::Query bloco(module::dataModule().Database1);
  bloco.setSql(blocoGravaInconsistencia());
  bloco.execute();
  // The recorded inconsistencies are cleared whatever happens to the list.
  struct Limpeza {
    db::Connection& c;
    bool feita = false;
    void executar() {
      feita = true;
      db::Query zera(c);
      zera.setSql(blocoZeraInconsistencia());
      zera.execute();
    }
    ~Limpeza() {
      if (feita) return;
      try {
        executar();
      } catch (const std::exception& e) {
        qWarning().noquote() << "accounting inconsistencies not cleared:" << textoExcecao(e);
      }
    }
  } limpeza{module::dataModule().Database1};
  {
    auto janela = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(this);
    janela->Q_Inconsistencia->close();
    janela->abrir();
    if (!janela->Q_Inconsistencia->isEmpty()) janela->exec();
  }  // the window is released before the cleanup
  limpeza.executar();
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

bool TF_Erro::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == Memo1 && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      if (e->type() == QEvent::KeyPress) Fechar1->trigger();
      e->accept();
      return true;
    }
  }
  return QDialog::eventFilter(alvo, e);
}

QString TF_Erro::informacoesTecnicas() const {
  const QString fim = QStringLiteral("\r\n");
  QString memo = Memo1->toPlainText();
  memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), fim);
  QString tecnica = sMensagemTecnica;
  tecnica.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), fim);
  return QStringLiteral("****** Mensagem Exibida ******") + fim + memo + fim + fim +
         QStringLiteral("****** Mensagem Técnica ******") + fim + tecnica + fim;
}

void TF_Erro::Copiarinformaestcnicas1Click() { QGuiApplication::clipboard()->setText(informacoesTecnicas()); }

}  // namespace pa::dialogs

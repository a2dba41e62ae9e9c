#include "ui/labels/mensagem_padrao.h"

#include "io/own_thread.h"
#include "labels/configuracao.h"
#include "labels/textos_mensagens.h"
#include "module/textos_tela.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace pa::labels {
namespace {

// The messages break their lines with a carriage return, which a label draws as a blank; the
// message itself keeps it (logs, the job's state), only what is shown changes.
QString textoExibido(const QString& texto) {
  QString t = texto.trimmed();
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

}  // namespace

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TF_MensagemPadrao"));
  setWindowTitle(tr("Mensagem"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setFixedSize(710, 295);
  setModal(true);

  pnlMsg = new QFrame(this);
  pnlMsg->setFrameShape(QFrame::Panel);
  pnlMsg->setFrameShadow(QFrame::Sunken);
  pnlMsg->setLineWidth(3);
  lblMsg = new QLabel(pnlMsg);
  lblMsg->setGeometry(12, 12, 682, 242);
  lblMsg->setAlignment(Qt::AlignCenter);
  lblMsg->setWordWrap(true);
  // Failure texts quoted in a message (a database's, a printer's) are never read as markup.
  lblMsg->setTextFormat(Qt::PlainText);
  QFont fonte(QStringLiteral("Verdana"));
  fonte.setBold(true);
  lblMsg->setFont(fonte);
  lblMsg->setStyleSheet(QStringLiteral("color: red;"));

  btnOk = new QPushButton(tr("Ok"), this);
  btnOk->setDefault(true);
  QFont negrito = btnOk->font();
  negrito.setBold(true);
  btnOk->setFont(negrito);
  btnSim = new QPushButton(tr("&Sim"), this);
  btnNao = new QPushButton(tr("&Não"), this);
  connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
  connect(btnSim, &QPushButton::clicked, this, [this] { done(6); });
  connect(btnNao, &QPushButton::clicked, this, [this] { done(7); });

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnSim);
  botoes->addWidget(btnNao);
  botoes->addWidget(btnOk);
  botoes->addStretch();
  auto* painel = new QVBoxLayout(pnlMsg);
  painel->addWidget(lblMsg, 1);
  painel->addLayout(botoes);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(pnlMsg);
}

void tocarSomErro() {
  const QString arquivo = configuracaoEtiquetas().arquivoSomErro;
  if (!arquivo.isEmpty() && QFile::exists(arquivo)) {
    const QString tocador = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (!tocador.isEmpty() && QProcess::startDetached(tocador, {QStringLiteral("-q"), arquivo})) return;
  }
  QApplication::beep();
}

void TF_MensagemPadrao::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (DisparaSomErro) tocarSomErro();
}

namespace {

void prepararMensagem(TF_MensagemPadrao& dialogo, const QString& texto, int tamanhoFonte, bool som) {
  QFont f = dialogo.lblMsg->font();
  f.setPointSize(tamanhoFonte > 0 ? tamanhoFonte : 9);
  dialogo.lblMsg->setFont(f);
  dialogo.lblMsg->setText(textoExibido(texto));
  dialogo.DisparaSomErro = som;
  dialogo.btnSim->hide();
  dialogo.btnNao->hide();
  dialogo.btnOk->show();
}

}  // namespace

void ExibirMensagemPadrao(const QString& texto, int tamanhoFonte, bool som) {
  TF_MensagemPadrao dialogo;
  prepararMensagem(dialogo, texto, tamanhoFonte, som);
  dialogo.exec();
}

struct MensagensJanela::Estado {
  QPointer<TF_MensagemPadrao> dialogo;

  ~Estado() { delete dialogo.data(); }

  void exibir(const MensagemOperador& mensagem) {
    // The job's text is Portuguese, as its record keeps it; the operator reads it in his language.
    static const module::TextosTela tabela(textos::modelos());
    const bool aberto = dialogo && dialogo->isVisible();
    if (!dialogo) {
      dialogo = new TF_MensagemPadrao;
      dialogo->setWindowModality(Qt::NonModal);
    }
    prepararMensagem(*dialogo, tabela.traduzir(mensagem.texto), mensagem.tamanhoFonte, mensagem.som);
    if (!aberto) {
      dialogo->show();  // plays the sound as it shows
      return;
    }
    if (mensagem.som) tocarSomErro();
    dialogo->raise();
  }
};

MensagensJanela::MensagensJanela() : estado_(std::make_shared<Estado>()) {}

MensagensJanela::~MensagensJanela() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    // The application took its windows with it; nothing is left to free on its thread.
    estado_->dialogo.clear();
    return;
  }
  // The last job to hold this may end on its own thread: the dialog goes on the one it lives on.
  if (QThread::currentThread() != app->thread()) io::postToThread(app, [estado = std::move(estado_)] {});
}

void MensagensJanela::mostrar(const MensagemOperador& mensagem) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread()) {
    estado_->exibir(mensagem);
    return;
  }
  io::postToThread(app, [estado = std::weak_ptr<Estado>(estado_), mensagem] {
    if (const auto e = estado.lock()) e->exibir(mensagem);
  });
}

}  // namespace pa::labels

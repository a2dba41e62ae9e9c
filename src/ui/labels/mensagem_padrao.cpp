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
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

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

void ExibirMensagemPadrao(const QString& texto, int tamanhoFonte, bool som) {
  TF_MensagemPadrao dialogo;
  QFont f = dialogo.lblMsg->font();
  f.setPointSize(tamanhoFonte > 0 ? tamanhoFonte : 9);
  dialogo.lblMsg->setFont(f);
  dialogo.lblMsg->setText(textoExibido(texto));
  dialogo.DisparaSomErro = som;
  dialogo.btnSim->hide();
  dialogo.btnNao->hide();
  dialogo.btnOk->show();
  dialogo.exec();
}

void MensagensJanela::mostrar(const MensagemOperador& mensagem) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // The job's text is Portuguese, as its record keeps it; the operator reads it in his language.
  const auto exibir = [mensagem] {
    static const module::TextosTela tabela(textos::modelos());
    ExibirMensagemPadrao(tabela.traduzir(mensagem.texto), mensagem.tamanhoFonte, mensagem.som);
  };
  if (QThread::currentThread() == app->thread()) {
    exibir();
    return;
  }
  // The job waits while the operator reads the message. But the user-interface thread may itself
  // be waiting for this line to end (a window closing): a message it has not begun to show after a
  // few seconds is given up, so that a label job never holds the line for ever, and is not shown later.
  struct Estado {
    std::mutex mutex;
    std::condition_variable mudou;
    enum { Esperando, Exibindo, Fechada, Abandonada } fase = Esperando;
  };
  auto estado = std::make_shared<Estado>();
  io::postToThread(
      app,
      [exibir, estado] {
        {
          std::lock_guard lock(estado->mutex);
          if (estado->fase == Estado::Abandonada) return;
          estado->fase = Estado::Exibindo;
        }
        estado->mudou.notify_all();
        exibir();
        {
          std::lock_guard lock(estado->mutex);
          estado->fase = Estado::Fechada;
        }
        estado->mudou.notify_all();
      });
  std::unique_lock lock(estado->mutex);
  if (!estado->mudou.wait_for(lock, std::chrono::seconds(5), [&] { return estado->fase != Estado::Esperando; })) {
    estado->fase = Estado::Abandonada;
    qWarning("mensagem ao operador não exibida: %s", qPrintable(mensagem.texto));
    return;
  }
  estado->mudou.wait(lock, [&] { return estado->fase == Estado::Fechada; });
}

}  // namespace pa::labels

// The message dialog of the label job: a message from the job's thread is shown on the
// user-interface thread, and the job's thread waits until the operator closes it.
#include "labels/configuracao.h"
#include "labels_ui/mensagem_padrao.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pa::labels {
namespace {

QApplication& app() {
  static int argc = 1;
  static char nome[] = "labels_ui_test";
  static char* argv[] = {nome, nullptr};
  static QApplication a(argc, argv);
  return a;
}

TEST(MensagensJanela, JobThreadWaitsForTheOperatorOnTheUiThread) {
  app();
  configuracaoEtiquetas().arquivoSomErro = QStringLiteral("/nao/existe/Erro.wav");  // falls back to the beep
  std::atomic<bool> devolvido{false};
  QString texto, botoes;
  int fonte = 0;
  bool visto = false;
  // The "operator": once the dialog is up, read it and press Ok.
  QTimer operador;
  QObject::connect(&operador, &QTimer::timeout, [&] {
    auto* d = qobject_cast<TF_MensagemPadrao*>(QApplication::activeModalWidget());
    if (!d) return;
    visto = true;
    texto = d->lblMsg->text();
    fonte = d->lblMsg->font().pointSize();
    botoes = QString::number(d->btnOk->isVisible()) + QString::number(d->btnSim->isVisible()) + QString::number(d->btnNao->isVisible());
    EXPECT_FALSE(devolvido.load());  // the job is still waiting
    d->btnOk->click();
  });
  operador.start(20);

  MensagensJanela janela;
  std::thread job([&] {
    janela.mostrar({QStringLiteral("  Problemas ao enviar dados para a impressora !  "), 20, true});
    devolvido = true;
    QMetaObject::invokeMethod(&app(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  QTimer::singleShot(20000, &app(), [] { QCoreApplication::exit(1); });
  EXPECT_EQ(app().exec(), 0);
  job.join();
  EXPECT_TRUE(visto);
  EXPECT_TRUE(devolvido);
  EXPECT_EQ(texto, QStringLiteral("Problemas ao enviar dados para a impressora !"));
  EXPECT_EQ(fonte, 20);
  EXPECT_EQ(botoes, QStringLiteral("100"));
}

}  // namespace
}  // namespace pa::labels

// The message dialog of the label job: a message from the job's thread is shown on the
// user-interface thread, and the job's thread never waits for the operator.
#include "io/own_thread.h"
#include "labels/configuracao.h"
#include "ui/labels/mensagem_padrao.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace pa::labels {
namespace {

// The suite's main() makes it, so it goes before the process ends: a static one is torn down
// after Qt's own statics and leaves its font cache behind.
QApplication& app() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

QList<TF_MensagemPadrao*> dialogosVisiveis() {
  QList<TF_MensagemPadrao*> l;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<TF_MensagemPadrao*>(w); d && d->isVisible()) l << d;
  return l;
}

// Nobody may be at the screen: the job's thread hands the message over and goes on at once, and
// the message stays up, not modal, until the operator presses Ok. Further messages replace the
// text of the one shown instead of stacking dialogs.
TEST(MensagensJanela, TheJobNeverWaitsAndOneDialogStaysUntilOk) {
  app();
  configuracaoEtiquetas().arquivoSomErro = QStringLiteral("/nao/existe/Erro.wav");  // falls back to the beep
  // No modal window belongs here: one would hold the operator's window.
  test::VigiaModal vigia([](QWidget* w) {
    ADD_FAILURE() << "modal: " << w->windowTitle().toStdString();
    w->close();
  });
  {
    MensagensJanela janela;
    const auto doJob = [&](const QString& texto, int fonte) {
      // The user-interface thread runs no event meanwhile: a job that waited for it would hang here.
      std::thread job([&] { janela.mostrar({texto, fonte, true}); });
      job.join();
    };
    doJob(QStringLiteral("  Problemas ao enviar dados para a impressora !  "), 20);
    EXPECT_TRUE(dialogosVisiveis().isEmpty());  // shown by the user-interface thread, in its turn
    ASSERT_TRUE(QTest::qWaitFor([] { return !dialogosVisiveis().isEmpty(); }, 20000));
    TF_MensagemPadrao* d = dialogosVisiveis().value(0);
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->lblMsg->text(), QStringLiteral("Problemas ao enviar dados para a impressora !"));
    EXPECT_EQ(d->lblMsg->font().pointSize(), 20);
    EXPECT_EQ(QString::number(d->btnOk->isVisible()) + QString::number(d->btnSim->isVisible()) + QString::number(d->btnNao->isVisible()),
              QStringLiteral("100"));

    doJob(QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !"), 9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->lblMsg->font().pointSize() == 9; }, 20000));
    EXPECT_EQ(dialogosVisiveis(), QList<TF_MensagemPadrao*>{d});
    EXPECT_EQ(d->lblMsg->text(), QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !"));

    // Acknowledged, it goes; the next message brings it back.
    d->btnOk->click();
    EXPECT_TRUE(dialogosVisiveis().isEmpty());
    doJob(QStringLiteral("Problemas ao abrir a porta COM1 da impressora !"), 20);
    ASSERT_TRUE(QTest::qWaitFor([] { return dialogosVisiveis().size() == 1; }, 20000));
    EXPECT_EQ(dialogosVisiveis().value(0)->lblMsg->text(), QStringLiteral("Problemas ao abrir a porta COM1 da impressora !"));
  }
  // The window's way goes with its dialog.
  EXPECT_TRUE(dialogosVisiveis().isEmpty());
}

// The messages break lines with a carriage return; on screen each one is a line of its own, and a
// quoted failure text is shown as written, never taken for markup.
TEST(MensagensJanela, RetornoDeCarroQuebraALinhaNaTela) {
  app();
  const struct {
    QString enviado, exibido;
  } casos[] = {
      {QStringLiteral("Impressora Padrão não localizada !\rCaso não exista"),
       QStringLiteral("Impressora Padrão não localizada !\nCaso não exista")},
      {QStringLiteral("Problemas na fila!\r\rCódigo Técnico do Erro => 5"),
       QStringLiteral("Problemas na fila!\n\nCódigo Técnico do Erro => 5")},
      {QStringLiteral("linha\r\noutra\r"), QStringLiteral("linha\noutra")},
      {QStringLiteral("<b>ERRO</b>: coluna <x> inválida"), QStringLiteral("<b>ERRO</b>: coluna <x> inválida")},
  };
  for (const auto& c : casos) {
    QString texto;
    Qt::TextFormat formato = Qt::AutoText;
    test::VigiaModal operador([&](QWidget* w) {
      auto* d = qobject_cast<TF_MensagemPadrao*>(w);
      if (!d) return;
      texto = d->lblMsg->text();
      formato = d->lblMsg->textFormat();
      d->btnOk->click();
    });
    ExibirMensagemPadrao(c.enviado, 9, false);
    EXPECT_EQ(texto, c.exibido) << c.enviado.toStdString();
    EXPECT_EQ(formato, Qt::PlainText) << c.enviado.toStdString();
  }
}

}  // namespace
}  // namespace pa::labels

// The message dialog of the label job: a message from the job's thread is shown on the
// user-interface thread, and the job's thread waits until the operator closes it.
#include "io/own_thread.h"
#include "labels/configuracao.h"
#include "ui/labels/mensagem_padrao.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pa::labels {
namespace {

// The suite's main() makes it, so it goes before the process ends: a static one is torn down
// after Qt's own statics and leaves its font cache behind.
QApplication& app() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

TEST(MensagensJanela, JobThreadWaitsForTheOperatorOnTheUiThread) {
  app();
  configuracaoEtiquetas().arquivoSomErro = QStringLiteral("/nao/existe/Erro.wav");  // falls back to the beep
  std::atomic<bool> devolvido{false};
  QString texto, botoes;
  int fonte = 0;
  bool visto = false;
  // The "operator": once the dialog is up, read it and press Ok.
  test::VigiaModal operador([&](QWidget* w) {
    auto* d = qobject_cast<TF_MensagemPadrao*>(w);
    if (!d) return;
    visto = true;
    texto = d->lblMsg->text();
    fonte = d->lblMsg->font().pointSize();
    botoes = QString::number(d->btnOk->isVisible()) + QString::number(d->btnSim->isVisible()) + QString::number(d->btnNao->isVisible());
    EXPECT_FALSE(devolvido.load());  // the job is still waiting
    d->btnOk->click();
  });

  MensagensJanela janela;
  std::thread job([&] {
    janela.mostrar({QStringLiteral("  Problemas ao enviar dados para a impressora !  "), 20, true});
    devolvido = true;
    io::postToThread(&app(), [] { QCoreApplication::quit(); });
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

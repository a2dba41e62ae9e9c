// A printer that refuses every label, with nobody at the screen, on the demo plant's Torfresma
// line through the real window and the window's own way of showing the label job's messages: the
// controller, whose answer deadline is 3 s, hears "400: ERROR_9992" for each such box in time, the
// next box is answered too, the operator's message stays up without holding anything, the
// printer's dot turns red, and after [etiquetas] falhas_para_parar refusals in a row the line stops
// saying why, with the alarm.
#include "linha_demo_fixture.h"
#include "label_printer_sim/label_printer.h"
#include "labels/configuracao.h"
#include "labels/mensagens.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "ui/labels/mensagem_padrao.h"
#include "ui/window/alarme_parada.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace pa::production::window::test {
namespace {

QList<labels::TF_MensagemPadrao*> mensagensNaTela() {
  QList<labels::TF_MensagemPadrao*> l;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<labels::TF_MensagemPadrao*>(w); d && d->isVisible()) l << d;
  return l;
}

class ImpressoraRecusaTest : public LinhaDemoFixture {
protected:
  void SetUp() override {
    LinhaDemoFixture::SetUp();
    configuracaoAntes_ = labels::configuracaoEtiquetas();
    mensagensAntes_ = labels::mensagensOperador();
    // A port nothing listens on: the printer refuses every connection at once.
    quint16 recusa = 0;
    {
      equipment::ImpressoraVirtual p({});
      ASSERT_TRUE(p.iniciar(nullptr));
      recusa = p.porta();
    }
    impressora = QStringLiteral("tcp://127.0.0.1:%1").arg(recusa);
    // Error labels asked for: the printer that just refused a box's label gets none for that box.
    banco->exec(QStringLiteral(
                    "update tovra_pcp.linha_producao set port_automatizacao = %1, imprime_etiqueta_erro = 1"
                    " where id_linha_producao = 3;"
                    "update tovra_pcp.parametro_balanca set porta_impressora_1 = '%2';"
                    "insert into tovra_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, sequencial_produto, id_linha_producao,"
                    "  id_tabela_pcp, amostra, amostra_automatica, peso_liquido, data_impressao)"
                    " select 1300000000 + g, 'C' || g, 102, 3, 1003, 'N', 0, 20, current_date"
                    "   from generate_series(0, 9) g;")
                    .arg(porta)
                    .arg(impressora)
                    .toStdString());
    labels::configuracaoEtiquetas().pastaEtiquetas = pasta.filePath(QStringLiteral("etiquetas"));
    labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 800;
    labels::configuracaoEtiquetas().arquivoSomErro = QStringLiteral("/nao/existe/Erro.wav");
    // What library start installs: the window shows the label job's messages.
    labels::definirMensagensOperador(std::make_shared<labels::MensagensJanela>());
  }
  void TearDown() override {
    LinhaDemoFixture::TearDown();
    labels::definirMensagensOperador(mensagensAntes_);
    labels::configuracaoEtiquetas() = configuracaoAntes_;
  }

  // The line with its controller's 3 s answer deadline, running.
  void iniciaComPrazoCurto() {
    abreJanela(3000);
    iniciaLinha();
  }

  QString status() const { return janela->findChild<QLineEdit*>(QStringLiteral("edtprogresso"))->text(); }
  QLabel* saudeImpressora() const { return janela->findChild<QLabel*>(QStringLiteral("saudeImpressora")); }

  const QString kRecusada = QStringLiteral("400: ") + erros::ERROR_9992;
  QString impressora;  // the printer's port name
  labels::ConfiguracaoEtiquetas configuracaoAntes_;
  std::shared_ptr<labels::MensagensOperador> mensagensAntes_;
};

TEST_F(ImpressoraRecusaTest, CaixaRespondidaNoPrazoEAProximaTambem) {
  iniciaComPrazoCurto();
  EXPECT_EQ(caixa(QStringLiteral("1300000000")), kRecusada);
  // The operator's message is up, and stays: nobody pressed Ok.
  ASSERT_TRUE(QTest::qWaitFor([] { return !mensagensNaTela().isEmpty(); }, 20000));
  labels::TF_MensagemPadrao* mensagem = mensagensNaTela().value(0);
  EXPECT_TRUE(mensagem->lblMsg->text().contains(impressora)) << mensagem->lblMsg->text().toStdString();
  // The printer's dot is red with the reason.
  ASSERT_TRUE(QTest::qWaitFor([&] { return saudeImpressora()->property("estado").toByteArray() == "falha"; }, 20000));
  EXPECT_TRUE(saudeImpressora()->toolTip().contains(impressora)) << saudeImpressora()->toolTip().toStdString();

  EXPECT_EQ(caixa(QStringLiteral("1300000001")), kRecusada);
  // Still the one message, and the line goes on.
  EXPECT_EQ(mensagensNaTela(), QList<labels::TF_MensagemPadrao*>{mensagem});
  EXPECT_FALSE(janela->threadLeitura()->Terminated());
  EXPECT_FALSE(janela->alarme().ativo());
}

TEST_F(ImpressoraRecusaTest, LinhaParaNaEnesimaRecusaSeguidaDizendoPorQue) {
  labels::configuracaoEtiquetas().falhasParaParar = 2;
  abreJanela(3000);
  // The printer stop waits for the operator even so: a restart would silence the alarm at once.
  janela->findChild<QCheckBox*>(QStringLiteral("cbReiniciaThread"))->setChecked(true);
  iniciaLinha();
  EXPECT_EQ(caixa(QStringLiteral("1300000002")), kRecusada);
  EXPECT_FALSE(janela->alarme().ativo());
  EXPECT_EQ(caixa(QStringLiteral("1300000003")), kRecusada);
  ASSERT_TRUE(QTest::qWaitFor([&] { return janela->alarme().ativo(); }, 20000)) << status().toStdString();
  EXPECT_EQ(status(), QStringLiteral("Parado – impressora recusando as etiquetas"));
  // The whole text, the printer's own words included, is on hover.
  const QString dica = janela->findChild<QLineEdit*>(QStringLiteral("edtprogresso"))->toolTip();
  EXPECT_TRUE(dica.contains(impressora)) << dica.toStdString();
  EXPECT_EQ(janela->threadLeitura(), nullptr);
}

}  // namespace
}  // namespace pa::production::window::test

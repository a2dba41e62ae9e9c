// A printer that refuses every label, with nobody at the screen, on the demo plant's Torfresma
// line through the real window and the window's own way of showing the label job's messages: the
// controller, whose answer deadline is 3 s, hears "400: ERROR_9992" for each such box in time, the
// next box is answered too, the operator's message stays up without holding anything, the
// printer's dot turns red, and after [etiquetas] falhas_para_parar refusals in a row the line stops
// saying why, with the alarm.
#include "qt_app.h"
#include "common/sim_messages.h"
#include "label_printer_sim/label_printer.h"
#include "labels/configuracao.h"
#include "labels/mensagens.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "test_database.h"
#include "ui/labels/mensagem_padrao.h"
#include "ui/window/alarme_parada.h"
#include "ui/window/grade_producao.h"
#include "ui/window/tf_producao_automatizada.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pa::production::window::test {
namespace {

constexpr qint64 kLinha = 3;

QList<labels::TF_MensagemPadrao*> mensagensNaTela() {
  QList<labels::TF_MensagemPadrao*> l;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<labels::TF_MensagemPadrao*>(w); d && d->isVisible()) l << d;
  return l;
}

class ImpressoraRecusaTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ClientName", "ESTACAO-DEMO");
    configuracaoAntes_ = labels::configuracaoEtiquetas();
    mensagensAntes_ = labels::mensagensOperador();
    banco = std::make_unique<pa::test::TestDatabase>(true);
    // A port nothing listens on: the printer refuses every connection at once.
    quint16 recusa = 0;
    {
      equipment::ImpressoraVirtual p({});
      ASSERT_TRUE(p.iniciar(nullptr));
      recusa = p.porta();
    }
    porta = QStringLiteral("tcp://127.0.0.1:%1").arg(recusa);
    ASSERT_TRUE(pasta.isValid());
    // Error labels asked for: the printer that just refused a box's label gets none for that box.
    banco->exec(QStringLiteral(
                    "update tovra_pcp.linha_producao set port_automatizacao = %1, imprime_etiqueta_erro = 1"
                    " where id_linha_producao = 3;"
                    "update tovra_pcp.parametro_balanca set porta_impressora_1 = '%2';"
                    "insert into tovra_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, sequencial_produto, id_linha_producao,"
                    "  id_tabela_pcp, amostra, amostra_automatica, peso_liquido, data_impressao)"
                    " select 1300000000 + g, 'C' || g, 102, 3, 1003, 'N', 0, 20, current_date"
                    "   from generate_series(0, 9) g;")
                    .arg(pa::test::portaLivre())
                    .arg(porta)
                    .toStdString());
    labels::configuracaoEtiquetas().pastaEtiquetas = pasta.filePath(QStringLiteral("etiquetas"));
    labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 800;
    labels::configuracaoEtiquetas().arquivoSomErro = QStringLiteral("/nao/existe/Erro.wav");
    // What library start installs: the window shows the label job's messages.
    labels::definirMensagensOperador(std::make_shared<labels::MensagensJanela>());
  }
  void TearDown() override {
    controlador.reset();
    if (janela) janela->close();
    janela.reset();
    module::liberarDataModule();
    labels::definirMensagensOperador(mensagensAntes_);
    labels::configuracaoEtiquetas() = configuracaoAntes_;
  }

  // Opens the window on line 3 with the controller's 3 s answer deadline, starts the line and
  // connects the controller.
  void iniciaLinha() {
    module::ConfiguracaoModulo c;
    c.link.answerDeadlineMs = 3000;
    c.login.conninfo = QString::fromStdString(banco->conninfo());
    module::criarDataModule(c);
    janela = std::make_unique<TF_ProducaoAutomatizada>(module::dataModule().Database1);
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    auto* lista = janela->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    ASSERT_NE(lista, nullptr);
    lista->setCurrentIndex(lista->findData(kLinha));
    janela->findChild<QPushButton*>(QStringLiteral("btnInicio"))->click();
    ASSERT_NE(janela->threadLeitura(), nullptr);
    controlador = std::make_unique<QTcpSocket>();
    controlador->connectToHost(QHostAddress::LocalHost, janela->threadLeitura()->portaServidor());
    ASSERT_TRUE(controlador->waitForConnected(5000));
  }

  // One box and its answer. A box its controller gave up on is never answered: an answer at all
  // is one within the deadline.
  QString caixa(const QString& preEtiqueta) {
    const qint64 antes = janela->grade().ultimoId();
    controlador->write(peripherals::paraCodigoSistema(
        equipment::torfresmaReading(QStringLiteral("100102"), preEtiqueta, 8, QStringLiteral("20800"))));
    controlador->flush();
    QByteArray resposta;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      resposta += controlador->readAll();
      return !resposta.isEmpty() && janela->grade().ultimoId() > antes;
    }, 30000)) << preEtiqueta.toStdString();
    return peripherals::deCodigoSistema(resposta);
  }

  QString status() const { return janela->findChild<QLineEdit*>(QStringLiteral("edtprogresso"))->text(); }
  QLabel* saudeImpressora() const { return janela->findChild<QLabel*>(QStringLiteral("saudeImpressora")); }

  const QString kRecusada = QStringLiteral("400: ") + erros::ERROR_9992;

  std::unique_ptr<pa::test::TestDatabase> banco;
  QString porta;
  QTemporaryDir pasta;
  std::unique_ptr<TF_ProducaoAutomatizada> janela;
  std::unique_ptr<QTcpSocket> controlador;
  labels::ConfiguracaoEtiquetas configuracaoAntes_;
  std::shared_ptr<labels::MensagensOperador> mensagensAntes_;
  // Nobody is at the screen: a modal window would hold the line, and fails the test.
  pa::test::VigiaModal vigia{[](QWidget* w) {
    QString textos;
    for (const QLabel* l : w->findChildren<QLabel*>()) textos += l->text() + QLatin1Char(' ');
    ADD_FAILURE() << "modal: " << w->windowTitle().toStdString() << ": " << textos.toStdString();
    w->close();
  }};
};

TEST_F(ImpressoraRecusaTest, CaixaRespondidaNoPrazoEAProximaTambem) {
  iniciaLinha();
  EXPECT_EQ(caixa(QStringLiteral("1300000000")), kRecusada);
  // The operator's message is up, and stays: nobody pressed Ok.
  ASSERT_TRUE(QTest::qWaitFor([] { return !mensagensNaTela().isEmpty(); }, 20000));
  labels::TF_MensagemPadrao* mensagem = mensagensNaTela().value(0);
  EXPECT_TRUE(mensagem->lblMsg->text().contains(porta)) << mensagem->lblMsg->text().toStdString();
  // The printer's dot is red with the reason.
  ASSERT_TRUE(QTest::qWaitFor([&] { return saudeImpressora()->property("estado").toByteArray() == "falha"; }, 20000));
  EXPECT_TRUE(saudeImpressora()->toolTip().contains(porta)) << saudeImpressora()->toolTip().toStdString();

  EXPECT_EQ(caixa(QStringLiteral("1300000001")), kRecusada);
  // Still the one message, and the line goes on.
  EXPECT_EQ(mensagensNaTela(), QList<labels::TF_MensagemPadrao*>{mensagem});
  EXPECT_FALSE(janela->threadLeitura()->Terminated());
  EXPECT_FALSE(janela->alarme().ativo());
}

TEST_F(ImpressoraRecusaTest, LinhaParaNaEnesimaRecusaSeguidaDizendoPorQue) {
  labels::configuracaoEtiquetas().falhasParaParar = 2;
  iniciaLinha();
  EXPECT_EQ(caixa(QStringLiteral("1300000002")), kRecusada);
  EXPECT_FALSE(janela->alarme().ativo());
  EXPECT_EQ(caixa(QStringLiteral("1300000003")), kRecusada);
  ASSERT_TRUE(QTest::qWaitFor([&] { return janela->alarme().ativo(); }, 20000)) << status().toStdString();
  EXPECT_EQ(status(), QStringLiteral("Parado – impressora recusando as etiquetas"));
  // The whole text, the printer's own words included, is on hover.
  const QString dica = janela->findChild<QLineEdit*>(QStringLiteral("edtprogresso"))->toolTip();
  EXPECT_TRUE(dica.contains(porta)) << dica.toStdString();
}

}  // namespace
}  // namespace pa::production::window::test

// Why the line stopped, as the operator reads it: the status line leads with the reason in plain
// words, the technical text behind it on hover, and flashes until someone acknowledges it.
#include "db/query.h"
#include "janela_fixture.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/alarme_parada.h"
#include "ui/window/cores.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace pa::production::window::test {
namespace {

constexpr qint64 kLinhaAplipack = 40;

class ParadaDaLinhaTest : public JanelaFixture {
protected:
  // An Aplipack line whose controller is this test's listener.
  void antesDaJanela() override {
    ASSERT_TRUE(controlador.listen(QHostAddress::LocalHost, 0));
    banco->exec(QStringLiteral("insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
                               "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro,"
                               "  host_automatizacao, port_automatizacao, timeout_pesagem) values"
                               " (40, 1, 'LINHA D APLIPACK', 1, 1, 'Aplipack', 0, '127.0.0.1', %1, 7000);"
                               "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values ('erp_operador', 40);")
                    .arg(controlador.serverPort())
                    .toStdString());
  }

  quint16 portaTorfresma() {
    db::Query q(module::dataModule().Database1,
                QStringLiteral("select port_automatizacao from tovra_pcp.linha_producao where id_linha_producao = 10"));
    q.open();
    return static_cast<quint16>(q.field(QStringLiteral("port_automatizacao")).asInteger());
  }

  QLineEdit* status() const { return componente<QLineEdit>("edtprogresso"); }

  QTcpServer controlador;
};

TEST_F(ParadaDaLinhaTest, PortaOcupadaDizQualPortaEOStatusDizPorQueParou) {
  const quint16 porta = portaTorfresma();
  QTcpServer ocupante;
  ASSERT_TRUE(ocupante.listen(QHostAddress::Any, porta));
  selecionaLinha(kLinhaTorfresma);
  QStringList avisos;
  pa::test::VigiaModal vigia([&](QWidget* modal) {
    if (auto* caixa = qobject_cast<QMessageBox*>(modal)) avisos << caixa->text();
    modal->close();
  });
  componente<QPushButton>("btnInicio")->click();
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));

  ASSERT_EQ(avisos.size(), 1);
  const QString aviso = avisos.first();
  const QString nomeada = QStringLiteral("Não foi possível abrir a porta de comunicação \"%1\": ").arg(porta);
  EXPECT_TRUE(aviso.startsWith(nomeada) && aviso.size() > nomeada.size()) << aviso.toStdString();
  EXPECT_EQ(aviso.count(QLatin1Char('"')) % 2, 0) << aviso.toStdString();

  // The reason first, in the operator's words; the library's text only on hover.
  EXPECT_EQ(status()->text(), QStringLiteral("Parado – Não foi possível abrir a porta de comunicação \"%1\"").arg(porta));
  EXPECT_TRUE(status()->toolTip().contains(aviso)) << status()->toolTip().toStdString();

  // The alarm flashes until a key acknowledges it.
  ASSERT_TRUE(janela->alarme().ativo());
  QTest::keyClick(componente<QWidget>("cxGrid1"), Qt::Key_Escape);
  EXPECT_FALSE(janela->alarme().ativo());
}

TEST_F(ParadaDaLinhaTest, EsteiraQueCaiParaALinhaComOMotivoPrimeiro) {
  selecionaLinha(kLinhaAplipack);
  componente<QPushButton>("btnInicio")->click();
  ASSERT_TRUE(controlador.waitForNewConnection(5000));
  QTcpSocket* cliente = controlador.nextPendingConnection();
  ASSERT_TRUE(esperar([&] { return janela->threadLeitura() && janela->threadLeitura()->Started(); }));
  cliente->abort();  // the controller restarts

  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));
  EXPECT_EQ(status()->text(), QStringLiteral("Parado – conexão com a esteira perdida"));
  EXPECT_TRUE(status()->toolTip().contains(QStringLiteral("Conexão com o equipamento perdida: ")))
      << status()->toolTip().toStdString();
  EXPECT_EQ(status()->palette().color(QPalette::Text), QColor(Qt::red));

  // The alarm flashes the status line until the operator clicks it.
  ASSERT_TRUE(janela->alarme().ativo());
  const QColor normal = QApplication::palette(status()).color(QPalette::Base);
  const auto fundo = [&] { return status()->palette().color(QPalette::Base); };
  EXPECT_TRUE(esperar([&] { return fundo() == cores::errosGerais(); }));
  EXPECT_TRUE(esperar([&] { return fundo() == normal; }));  // and back: it flashes
  EXPECT_TRUE(esperar([&] { return fundo() == cores::errosGerais(); }));
  QTest::mouseClick(status(), Qt::LeftButton);
  EXPECT_FALSE(janela->alarme().ativo());
  EXPECT_EQ(fundo(), normal);

  // A stop by hand is no fault: nothing is left on hover.
  componente<QPushButton>("btnInicio")->click();
  ASSERT_TRUE(controlador.waitForNewConnection(5000));
  componente<QPushButton>("btnInicio")->click();
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));
  EXPECT_EQ(status()->text(), QStringLiteral("Parado"));
  EXPECT_TRUE(status()->toolTip().isEmpty()) << status()->toolTip().toStdString();
  EXPECT_FALSE(janela->alarme().ativo());
}

}  // namespace
}  // namespace pa::production::window::test

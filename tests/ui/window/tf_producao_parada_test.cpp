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
#include <QSet>
#include <QTimer>
#include <cmath>

namespace pa::production::window::test {
namespace {

// WCAG 2 contrast ratio of two colours: 1 (the same) to 21 (black on white).
double contraste(const QColor& a, const QColor& b) {
  const auto luminancia = [](const QColor& c) {
    const auto canal = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
  };
  const double la = luminancia(a), lb = luminancia(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Counts the times a widget is hidden.
struct ContaOcultacoes : QObject {
  int vezes = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++vezes;
    return false;
  }
};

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

  // Another program holds the Torfresma line's port, and the operator picks that line.
  void linhaComPortaOcupada(QTcpServer& ocupante) {
    ASSERT_TRUE(ocupante.listen(QHostAddress::Any, portaTorfresma()));
    selecionaLinha(kLinhaTorfresma);
  }

  QTcpServer controlador;
};

TEST_F(ParadaDaLinhaTest, PortaOcupadaDizQualPortaEOStatusDizPorQueParou) {
  const quint16 porta = portaTorfresma();
  QTcpServer ocupante;
  linhaComPortaOcupada(ocupante);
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
  EXPECT_EQ(status()->palette().color(QPalette::Text), cores::parado());

  // The alarm flashes the status line until the operator clicks it.
  ASSERT_TRUE(janela->alarme().ativo());
  const QColor normal = QApplication::palette(status()).color(QPalette::Base);
  const auto fundo = [&] { return status()->palette().color(QPalette::Base); };
  EXPECT_TRUE(esperar([&] { return fundo() == cores::alarme(); }));
  EXPECT_TRUE(esperar([&] { return fundo() == normal; }));  // and back: it flashes
  EXPECT_TRUE(esperar([&] { return fundo() == cores::alarme(); }));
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

// A start refused because the port is taken: the status line says why while the warning is still
// up, shows the reason's beginning afterwards, and the window is never hidden on the way (the
// warning answered with Return, as the operator does).
TEST_F(ParadaDaLinhaTest, InicioRecusadoDizPorQueJaNoAvisoENuncaEscondeAJanela) {
  const quint16 porta = portaTorfresma();
  QTcpServer ocupante;
  linhaComPortaOcupada(ocupante);
  ContaOcultacoes ocultacoes;
  janela->installEventFilter(&ocultacoes);
  const QString motivo = QStringLiteral("Parado – Não foi possível abrir a porta de comunicação \"%1\"").arg(porta);
  QStringList noAviso;
  pa::test::VigiaModal vigia([&](QWidget* modal) {
    noAviso << status()->text();
    QTest::keyClick(modal, Qt::Key_Return);
  });
  componente<QPushButton>("btnInicio")->click();
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));

  EXPECT_EQ(noAviso, QStringList{motivo});
  EXPECT_EQ(status()->text(), motivo);
  // Longer than the line at its size: its beginning is in view, not its end.
  EXPECT_GT(status()->fontMetrics().horizontalAdvance(motivo), status()->width());
  EXPECT_EQ(status()->cursorPosition(), 0);
  EXPECT_TRUE(janela->isVisible());
  EXPECT_EQ(ocultacoes.vezes, 0);
  janela->removeEventFilter(&ocultacoes);
}

// Every phase of the status line reads at 4.5:1 or better, taken from the palette it is painted
// with: running, stopped by hand, and the fault alarm lit and dark.
TEST_F(ParadaDaLinhaTest, StatusLegivelEmCadaFaseDoAlarme) {
  const auto razao = [this] {
    const QPalette p = status()->palette();
    return contraste(p.color(QPalette::Text), p.color(QPalette::Base));
  };
  selecionaLinha(kLinhaAplipack);
  componente<QPushButton>("btnInicio")->click();
  ASSERT_TRUE(controlador.waitForNewConnection(5000));
  QTcpSocket* cliente = controlador.nextPendingConnection();
  ASSERT_TRUE(esperar([&] { return janela->threadLeitura() && janela->threadLeitura()->Started(); }));
  EXPECT_GE(razao(), 4.5) << "running";
  cliente->abort();
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));
  ASSERT_TRUE(janela->alarme().ativo());

  // The flashing timer's ticks, without waiting for them: lit, dark, lit again.
  auto* pisca = janela->findChild<QTimer*>(QStringLiteral("piscaAlarme"));
  ASSERT_NE(pisca, nullptr);
  QSet<QRgb> fundos;
  for (int fase = 0; fase < 3; ++fase) {
    fundos << status()->palette().color(QPalette::Base).rgb();
    EXPECT_GE(razao(), 4.5) << "alarm phase " << fase;
    ASSERT_TRUE(QMetaObject::invokeMethod(pisca, "timeout"));
  }
  EXPECT_EQ(fundos.size(), 2);  // it does flash
  QTest::mouseClick(status(), Qt::LeftButton);
  EXPECT_GE(razao(), 4.5) << "acknowledged";
}

}  // namespace
}  // namespace pa::production::window::test

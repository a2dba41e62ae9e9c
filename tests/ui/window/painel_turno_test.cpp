// The shift panel on the demo plant's Torfresma line: a run of mixed boxes through the real window,
// then the panel, once shown, against a count over the same day's rows, after a box and after a
// restart.
#include "qt_app.h"
#include "common/sim_messages.h"
#include "db/query.h"
#include "label_printer_sim/label_printer.h"
#include "labels/configuracao.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/worker/tthread_leitura.h"
#include "test_database.h"
#include "vigia_modal.h"
#include "ui/window/acompanhamento_turno.h"
#include "ui/window/grade_producao.h"
#include "ui/window/painel_turno.h"
#include "ui/window/tf_producao_automatizada.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>

namespace pa::production::window::test {
namespace {

constexpr qint64 kLinha = 3;

// The day's rows of the line as the grid selects them, counted by SQL alone.
const char* const kContagemDoDia =
    "with dia as (select btrim(pa.mensagem_erro) m, le.peso\n"
    "               from tovra_pcp.producao_automatica pa\n"
    "               left join tovra_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada\n"
    "              where pa.data_criacao >= current_date and pa.data_criacao < current_date + 1\n"
    "                and pa.id_linha_producao = 3 and pa.origem_automatica = 1)\n"
    "select 'R' chave, count(*) n, sum(peso) peso from dia where m = 'Gerado Lote Entrada'\n"
    "union all\n"
    "select left(m, 10), count(*), null from dia where m like 'ERROR%' group by left(m, 10)";

// Runs the real window against the demo database and a virtual printer that accepts labels.
// doPainel and doBanco give the same day in one shape, the first from the window's running summary
// and the second from SQL, so a test can compare them directly.
class PainelTurnoTest : public ::testing::Test {
protected:
  // The printer has to be listening before its port can be written to the scale's settings, and
  // the window opens last, on rows and settings already in place.
  void SetUp() override {
    qputenv("ClientName", "ESTACAO-DEMO");
    banco = std::make_unique<pa::test::TestDatabase>(true);
    QString erro;
    ASSERT_TRUE(impressora.iniciar(&erro)) << erro.toStdString();
    ASSERT_TRUE(pasta.isValid());
    porta = pa::test::portaLivre();
    // Pre-labels printed for the run's boxes, 20 kg of product 100102 each.
    banco->exec(QStringLiteral(
                    "update tovra_pcp.linha_producao set port_automatizacao = %1, imprime_etiqueta_erro = 0"
                    " where id_linha_producao = 3;"
                    "update tovra_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%2';"
                    "insert into tovra_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, sequencial_produto, id_linha_producao,"
                    "  id_tabela_pcp, amostra, amostra_automatica, peso_liquido, data_impressao)"
                    " select 1200000000 + g, 'B' || g, 102, 3, 1003, 'N', 0, 20, current_date"
                    "   from generate_series(0, 9) g;")
                    .arg(porta)
                    .arg(impressora.porta())
                    .toStdString());
    labels::configuracaoEtiquetas().pastaEtiquetas = pasta.filePath(QStringLiteral("etiquetas"));
    labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 0;
    abreJanela();
  }
  void TearDown() override { fechaJanela(); }

  // Can be called again after fechaJanela: the database stays, so the new window finds the rows
  // the previous one left.
  void abreJanela() {
    module::ConfiguracaoModulo c;
    // Ten minutes, far beyond the 20 s that caixa waits, so a slow machine meets that wait first
    // and not the controller's deadline.
    c.link.answerDeadlineMs = 600000;
    c.login.conninfo = QString::fromStdString(banco->conninfo());
    module::criarDataModule(c);
    janela = std::make_unique<TF_ProducaoAutomatizada>(module::dataModule().Database1);
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    auto* lista = janela->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    ASSERT_NE(lista, nullptr);
    lista->setCurrentIndex(lista->findData(kLinha));
    ASSERT_EQ(lista->currentData().toLongLong(), kLinha);
    // Refreshes the grid for the line just selected, before caixa takes its last id as a starting
    // point.
    janela->findChild<QToolButton*>(QStringLiteral("btnatualizar"))->click();
  }
  // The socket closes first, then the window, then the module whose connection the window holds.
  // The check on janela lets TearDown run even if SetUp stopped before a window existed.
  void fechaJanela() {
    controlador.reset();
    if (janela) janela->close();
    janela.reset();
    module::liberarDataModule();
  }

  void iniciaLinha() {
    janela->findChild<QPushButton*>(QStringLiteral("btnInicio"))->click();
    // Without a worker there is no port to connect to, so this is checked before the port is asked
    // for.
    ASSERT_NE(janela->threadLeitura(), nullptr);
    controlador = std::make_unique<QTcpSocket>();
    controlador->connectToHost(QHostAddress::LocalHost, janela->threadLeitura()->portaServidor());
    ASSERT_TRUE(controlador->waitForConnected(5000));
  }

  // One box and its answer; the grid's refresh after it comes through the event loop.
  QString caixa(const QString& preEtiqueta) {
    // Must be read before the box is sent. Read afterwards, it could already include the box's own
    // row, and the wait below would have nothing newer to see.
    const qint64 antes = janela->grade().ultimoId();
    controlador->write(peripherals::paraCodigoSistema(
        equipment::torfresmaReading(QStringLiteral("100102"), preEtiqueta, 8, QStringLiteral("20800"))));
    controlador->flush();
    QByteArray resposta;
    // The answer and the grid's refresh come in no fixed order, and the answer may arrive in
    // pieces, so each try appends what has come and both must be there. qWaitFor keeps the event
    // loop running, which the refresh depends on. On a timeout the failure is recorded and
    // whatever arrived is returned.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      resposta += controlador->readAll();
      return !resposta.isEmpty() && janela->grade().ultimoId() > antes;
    }, 20000)) << preEtiqueta.toStdString();
    return peripherals::deCodigoSistema(resposta);
  }

  // The panel's figures in the shape of kContagemDoDia.
  QList<QStringList> doPainel() const {
    const ResumoTurno& r = janela->turno().resumo();
    // Three fixed decimals on both sides let the weights be compared as text: 62.4 becomes
    // "62.400". The two lists are comparable only once the day has a registered box, since SQL's
    // sum over no rows is null and gives an empty weight, while zero here would read "0.000".
    QList<QStringList> linhas{{QStringLiteral("R"), QString::number(r.registradas()),
                               QString::number(r.pesoLiquido(), 'f', 3)}};
    // Refusals carry no weight, matching the null in the SQL. The code is the message's first ten
    // characters there, such as "ERROR_0004".
    for (const auto& [codigo, n] : r.recusas()) linhas.append({codigo, QString::number(n), QString()});
    std::sort(linhas.begin(), linhas.end());
    return linhas;
  }
  QList<QStringList> doBanco() const {
    db::Query q(module::dataModule().Database1, QString::fromLatin1(kContagemDoDia));
    QList<QStringList> linhas;
    for (q.open(); !q.eof(); q.next())
      linhas.append({q.value(QStringLiteral("chave")).toString(), q.value(QStringLiteral("n")).toString(),
                     q.field(QStringLiteral("peso")).isNull()
                         ? QString()
                         : QString::number(q.field(QStringLiteral("peso")).asFloat(), 'f', 3)});
    // The union has no order by, so both lists are sorted before they are compared.
    std::sort(linhas.begin(), linhas.end());
    return linhas;
  }
  // Reads the first column of the first row, so the query has to return one.
  double numero(const QString& sql) const {
    db::Query q(module::dataModule().Database1, sql);
    q.open();
    return q.field(0).asFloat();
  }
  qint64 contagem(const QString& sql) const {
    db::Query q(module::dataModule().Database1, sql);
    q.open();
    return q.field(0).asInteger();
  }

  std::unique_ptr<pa::test::TestDatabase> banco;
  // Declared before the window, so it is destroyed after it and the printer outlives the line that
  // prints to it.
  equipment::ImpressoraVirtual impressora{{}};
  QTemporaryDir pasta;
  quint16 porta = 0;
  std::unique_ptr<TF_ProducaoAutomatizada> janela;
  std::unique_ptr<QTcpSocket> controlador;
  // No message box belongs in this run: one that shows up fails the test and is closed.
  pa::test::VigiaModal vigia{[](QWidget* w) {
    QString textos;
    for (const QLabel* l : w->findChildren<QLabel*>()) textos += l->text() + QLatin1Char(' ');
    ADD_FAILURE() << "modal: " << w->windowTitle().toStdString() << ": " << textos.toStdString();
    w->close();
  }};
};

// Six boxes give three registered, two ERROR_0004 and one ERROR_0005. The figures are checked
// against SQL, then after a seventh box with the old rows altered, and again in a new window.
TEST_F(PainelTurnoTest, ContagensIguaisAsDoDiaDepoisDeCaixasMisturadasEDeReabrir) {
  iniciaLinha();
  const QString ok = QStringLiteral("200: Transação OK");
  EXPECT_EQ(caixa(QStringLiteral("1200000000")), ok);
  EXPECT_TRUE(caixa(QStringLiteral("9000000001")).startsWith(QStringLiteral("400: ERROR_0004")));
  EXPECT_EQ(caixa(QStringLiteral("1200000001")), ok);
  // The first box's pre-label sent again: its code is already used, so the answer changes from 200
  // to ERROR_0005.
  EXPECT_TRUE(caixa(QStringLiteral("1200000000")).startsWith(QStringLiteral("400: ERROR_0005")));
  EXPECT_TRUE(caixa(QStringLiteral("9000000002")).startsWith(QStringLiteral("400: ERROR_0004")));
  EXPECT_EQ(caixa(QStringLiteral("1200000002")), ok);
  // Three labels for six boxes, because error labels are switched off in SetUp and only registered
  // boxes print.
  ASSERT_TRUE(impressora.aguardarEtiquetas(3, 10000));

  // Hidden, the panel costs the shared session no read of the day.
  auto& painel = janela->painelTurno();
  EXPECT_FALSE(painel.isVisible());
  EXPECT_FALSE(janela->turno().iniciado());
  // F9 shows the panel, and from here on the shift's figures are available.
  QTest::keyClick(janela->findChild<QWidget*>(QStringLiteral("cxGrid1")), Qt::Key_F9);
  EXPECT_TRUE(painel.isVisible());

  const auto banco1 = doBanco();
  // One row for the registered boxes and one for each of the two refusal codes; without this, two
  // lists that both lack rows would still compare equal.
  ASSERT_GE(banco1.size(), 3);
  EXPECT_EQ(doPainel(), banco1);
  // A reference into the window's own summary: it follows the next box without being fetched
  // again, and must not be used after fechaJanela destroys that window.
  const ResumoTurno& r = janela->turno().resumo();
  EXPECT_EQ(r.recusas().front(), (std::pair<QString, qint64>(QStringLiteral("ERROR_0004"), 2)));
  // The day's registered boxes in the last minutes, by the rows' own times.
  qint64 noGrafico = 0;
  // The SQL counts from the start of the newest row's minute less nine, ten calendar minutes in
  // all: with a newest row at 14:37:20 it starts at 14:28:00.
  for (qint64 n : r.caixasPorMinuto()) noGrafico += n;
  EXPECT_EQ(noGrafico, contagem(QStringLiteral(
                           "select count(*) from tovra_pcp.producao_automatica where id_linha_producao = 3"
                           " and mensagem_erro = 'Gerado Lote Entrada' and data_criacao >= date_trunc('minute',"
                           " (select max(data_criacao) from tovra_pcp.producao_automatica where id_linha_producao = 3))"
                           " - interval '9 minutes'")));
  // The item the boxes went on: its boxes so far against its planned quantity.
  ASSERT_TRUE(r.item().has_value());
  EXPECT_FALSE(r.item()->pendente);
  const qint64 item = r.item()->item;
  // An item planned in units ('U') is measured in boxes and any other in weight, so the expected
  // figure is a count or a sum. The tolerance absorbs rounding in the summed weights.
  EXPECT_NEAR(r.item()->produzido,
                   numero(QStringLiteral("select case i.tipo_unidade_medida when 'U' then count(*) else sum(le.peso) end"
                                         "  from tovra_pcp.item_tabela_pcp i"
                                         "  join tovra_pcp.lote_entrada le on le.id_item_tabela_pcp = i.id_item_tabela_pcp"
                                         " where le.producao = 1 and i.id_item_tabela_pcp = %1 group by i.tipo_unidade_medida")
                              .arg(item)), 1e-6);
  EXPECT_DOUBLE_EQ(r.item()->planejado, numero(QStringLiteral("select quantidade_produzir from tovra_pcp.item_tabela_pcp"
                                                              " where id_item_tabela_pcp = %1")
                                                   .arg(item)));
  EXPECT_GT(r.item()->produzido, 0);

  // What the operator sees.
  EXPECT_TRUE(painel.textoRegistradas().endsWith(QStringLiteral(": 3")));
  // The checks above read the summary; these read what the panel displays, which could lag behind
  // it.
  EXPECT_EQ(painel.recusasMostradas().front(), (QPair<QString, qint64>(QStringLiteral("ERROR_0004"), 2)));
  const auto porMinuto = r.caixasPorMinuto();
  const QList<qint64> minutos(porMinuto.begin(), porMinuto.end());
  EXPECT_EQ(painel.caixasPorMinutoMostradas(), minutos);

  // An old row changed behind the window's back: the next box adds itself to the figures and
  // nothing of the day is read again.
  banco->exec("update tovra_pcp.producao_automatica set mensagem_erro = 'ERROR_0009: mudada'"
              " where mensagem_erro like 'ERROR_0004%' and id_linha_producao = 3");
  EXPECT_EQ(caixa(QStringLiteral("1200000003")), ok);
  EXPECT_EQ(r.registradas(), 4);
  EXPECT_EQ(r.recusas().front(), (std::pair<QString, qint64>(QStringLiteral("ERROR_0004"), 2)));
  EXPECT_TRUE(painel.textoRegistradas().endsWith(QStringLiteral(": 4")));
  // The rows now say ERROR_0009 while the panel still holds ERROR_0004, so the two must differ. If
  // they matched, the day would have been read again.
  EXPECT_NE(doPainel(), doBanco());

  // The host starts again: the panel, shown, reads the day as it now stands.
  fechaJanela();
  // The new window starts with no figures of its own, so what F9 shows can come only from the
  // rows: four registered boxes, and the two altered refusals under their new code.
  abreJanela();
  EXPECT_FALSE(janela->turno().iniciado());
  QTest::keyClick(janela->findChild<QWidget*>(QStringLiteral("cxGrid1")), Qt::Key_F9);
  EXPECT_EQ(doPainel(), doBanco());
  EXPECT_EQ(janela->turno().resumo().registradas(), 4);
  EXPECT_EQ(janela->turno().resumo().recusas().front(),
            (std::pair<QString, qint64>(QStringLiteral("ERROR_0009"), 2)));
}

// An error label the printer took is as much the printer's answer as a box label: the health row
// turns green on it, though no box was registered.
TEST_F(PainelTurnoTest, EtiquetaDeErroImpressaEARespostaDaImpressora) {
  banco->exec("update tovra_pcp.linha_producao set imprime_etiqueta_erro = 1 where id_linha_producao = 3");
  // SetUp already opened a window with error labels off. Reopening after the update means the line
  // starts with the new setting, without relying on the open window to notice it.
  fechaJanela();
  abreJanela();
  iniciaLinha();
  auto* saude = janela->findChild<QLabel*>(QStringLiteral("saudeImpressora"));
  ASSERT_NE(saude, nullptr);
  // Reads the property afresh at each call, so the same check serves before the box and inside the
  // wait.
  const auto estado = [saude] { return saude->property("estado").toByteArray(); };
  EXPECT_EQ(estado(), "desconhecido");

  // This code has no pre-label in the set-up and is refused, so the one label awaited next can
  // only be the error label.
  EXPECT_TRUE(caixa(QStringLiteral("9000000001")).startsWith(QStringLiteral("400: ERROR_0004")));
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, 20000));
  // The printer having the label does not mean the window has heard of it yet; the dot changes
  // through the event loop, hence a second wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return estado() == "ok"; }, 20000)) << saude->toolTip().toStdString();
  EXPECT_TRUE(saude->toolTip().contains(QStringLiteral("Última resposta: "))) << saude->toolTip().toStdString();
}

}  // namespace
}  // namespace pa::production::window::test

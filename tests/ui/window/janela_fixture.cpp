/*
 * Builds and tears down the world the window tests run in: a seeded database, the data module
 * connected to it, and the window opened on the module's connection. Each layer uses the one
 * before it, so set-up goes in that order and tear-down in reverse. The remaining helpers drive
 * the window through its own widgets, found by object name, so a test follows the operator's path
 * and not an internal call.
 */
#include "qt_app.h"
#include "janela_fixture.h"

#include "module/data_module.h"
#include "production/worker/tthread_leitura.h"

#include <QComboBox>
#include <QHostAddress>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

namespace pa::production::window::test {

namespace {

using pa::test::portaLivre;

}  // namespace

void JanelaFixture::SetUp() {
  banco = std::make_unique<pa::test::TestDatabase>();
  banco->exec(QStringLiteral(
      "insert into tovra_fis.empresa(codigo_empresa, razao_social) values (1, 'FRIGORIFICO TESTE');"
      "insert into tovra.empresa_usuario(codigo_empresa) values (1);"
      "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
      "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro,"
      "  host_automatizacao, port_automatizacao, timeout_pesagem) values"
      " (10, 1, 'LINHA A TORFRESMA', 1, 1, 'Torfresma', 0, '127.0.0.1', %1, 7000),"
      " (20, 1, 'LINHA B SERIAL', 1, 1, null, 0, null, null, 7000),"
      " (30, 1, 'LINHA C DE OUTRO USUARIO', 1, 1, null, 0, null, null, 7000);"
      "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values"
      " ('erp_operador', 10), ('erp_operador', 20), ('outro', 30);"
      "insert into tovra_ven.produto(sequencial_produto, codigo_produto, descricao, tara_producao)"
      " values (501, 123456, 'CORTE TESTE', 0);"
      "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, sequencial_produto, id_linha_producao, peso_liquido)"
      " values (1000000001, 501, 10, 9), (1000000002, 501, 10, 9), (1000000003, 501, 20, 9);"
      "insert into tovra_pcp.lote_entrada(id_lote_entrada, id_tabela_pcp, numero_caixa, peso, tara_total, quantidade)"
      " values (77, 4001, '0000123', 1234.5, 0.5, 12);"
      "insert into tovra_pcp.producao_automatica(id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
      "  id_lote_entrada, data_criacao, mensagem_erro) values"
      " (1, 10, 1000000001, 77, localtimestamp, 'Gerado Lote Entrada'),"
      " (2, 10, 1000000002, null, localtimestamp,"
      "  'ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)'),"
      " (3, 10, null, null, localtimestamp, 'ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)'),"
      " (4, 20, null, null, localtimestamp, 'ERROR_9994: Erro ao buscar nomes da tag''s na tabela de parâmetros'),"
      " (5, 20, 1000000003, null, localtimestamp, 'falha de comunicação qualquer'),"
      " (6, 20, null, null, localtimestamp - interval '2 days', 'ERROR_0001: de outro dia');"
      // The rows above took their ids by hand: the worker's next ids come after them.
      "select setval('tovra_pcp.sq_producao_automatica', 100);")
                 .arg(portaLivre())
                 .toStdString());

  // A loaded test machine must not make a box miss its answer; the deadline has its own tests.
  configuracao.link.answerDeadlineMs = 600000;
  // The suite's hook runs once the base rows exist and before the module receives the settings, so
  // it can change both. The connection string is assigned after it and replaces one set there.
  antesDaJanela();
  configuracao.login.conninfo = QString::fromStdString(banco->conninfo());
  module::criarDataModule(configuracao);
  abreJanela();
}

// Also serves to reopen: a test changes idioma and calls it again on the same database and data
// module. The old window is closed and destroyed first, and the language is set before the new one
// is constructed.
void JanelaFixture::abreJanela() {
  if (janela) janela->close();
  janela.reset();
  module::dataModule().siLangDispatcher_Main.setActiveLanguage(idioma);
  janela = std::make_unique<TF_ProducaoAutomatizada>(module::dataModule().Database1);
  janela->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
}

// The window goes before the data module whose connection it was given, and the database last,
// when neither needs it any more.
void JanelaFixture::TearDown() {
  if (janela) janela->close();
  janela.reset();
  module::liberarDataModule();
  banco.reset();
}

void JanelaFixture::selecionaLinha(qint64 id) {
  auto* lista = componente<QComboBox>("DBLookupComboBox1");
  for (int i = 0; i < lista->count(); ++i) {
    if (lista->itemData(i).toLongLong() == id) {
      lista->setCurrentIndex(i);
      return;
    }
  }
  // The list keeps its earlier selection here; the recorded failure is what tells the test that it
  // runs on the wrong line.
  ADD_FAILURE() << "line " << id << " is not in the list";
}

std::unique_ptr<QTcpSocket> JanelaFixture::iniciaEConecta() {
  selecionaLinha(kLinhaTorfresma);
  componente<QPushButton>("btnInicio")->click();
  auto* worker = janela->threadLeitura();
  // ASSERT macros need a void function, so the failure is recorded with EXPECT and the null is
  // returned by hand before the worker's port is read.
  EXPECT_NE(worker, nullptr);
  if (!worker) return nullptr;
  auto controlador = std::make_unique<QTcpSocket>();
  controlador->connectToHost(QHostAddress::LocalHost, worker->portaServidor());
  EXPECT_TRUE(controlador->waitForConnected(5000));
  return controlador;
}

void JanelaFixture::atualizaGrade() { componente<QToolButton>("btnatualizar")->click(); }

void JanelaFixture::teclaF10() {
  // Sent to a control: the window must see it first.
  QTest::keyClick(componente<QWidget>("cxGrid1"), Qt::Key_F10);
}

bool JanelaFixture::esperar(const std::function<bool()>& condicao, int ms) { return QTest::qWaitFor(condicao, ms); }

}  // namespace pa::production::window::test

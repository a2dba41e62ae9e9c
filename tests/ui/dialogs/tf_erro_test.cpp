/*
 * Checks how a raised error reaches the operator: Translate looks the text up through a test
 * database and shows the result in a modal dialog, keeping the raw text aside. Texts that carry
 * the accounting marker open a list of inconsistencies instead. Translate blocks while a dialog is
 * up, so each test queues a zero timer first, and that callback reads the widgets and closes the
 * window. The suite shares one database, while the rows, data module and dialog are set up anew
 * for each test. The last tests cover the inconsistency report and messages in the operator's
 * language.
 */
#include "ui/dialogs/tf_erro.h"
#include "ui/dialogs/tf_inconsistencia.h"
#include "ui/dialogs/tratador_excecoes.h"

#include "db/database_error.h"
#include "db/query.h"
#include "module/data_module.h"
#include "test_database.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace pa::dialogs {
namespace {

// Counts how often a widget is shown; `aoExibir`, when set, runs inside the dialog's loop after
// each show.
struct ContaExibicoes : QObject {
  int vezes = 0;
  std::function<void()> aoExibir;
  bool eventFilter(QObject* alvo, QEvent* e) override {
    // Returning false on both paths lets the event go on to the dialog, so counting does not alter
    // how it is shown.
    if (e->type() != QEvent::Show) return false;
    ++vezes;
    // The zero timer puts the callback off until the dialog's loop is running; called directly, it
    // would run in the middle of the show. Passing the widget as context drops the callback if the
    // widget is destroyed first.
    if (aoExibir) QTimer::singleShot(0, alvo, aoExibir);
    return false;
  }
};

class TF_ErroTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { banco = new pa::test::TestDatabase(); }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  void SetUp() override {
    // Clears what an earlier test may have left in the shared database, then loads two patterns: a
    // text containing "ORA-20001", for instance, becomes "Operação não permitida."
    banco->exec(
        "delete from tovra.mensagem_erro_traducao;"
        "insert into tovra.mensagem_erro_traducao(id_mensagem_erro_traducao, padrao, mensagem) values"
        " (1, '%violates foreign key%', 'Registro em uso por outro cadastro.'),"
        " (2, '%ORA-20001%', 'Operação não permitida.');"
        "delete from tovra_fis.inconsistencia_contabil_pendente;"
        "delete from tovra_fis.inconsistencia_contabilizacao;");
    module::ConfiguracaoModulo configuracao;
    configuracao.login.conninfo = QString::fromStdString(banco->conninfo());
    // The data module has to exist before any Translate, and it connects with the test database's
    // own conninfo.
    module::criarDataModule(configuracao);
    erro = std::make_unique<TF_Erro>();
    erro->installEventFilter(&exibicoes);
  }
  void TearDown() override {
    // Reverse order of SetUp: the dialog goes while the data module is still there.
    erro.reset();
    module::liberarDataModule();
  }

  // Runs Translate; `noDialogo` runs once the modal dialog is up, then OK closes it.
  void traduzir(const QString& texto, const std::function<void()>& noDialogo = {}) {
    QTimer::singleShot(0, erro.get(), [this, noDialogo] {
      // When Translate opens no dialog, the timer fires in some later loop and must not click a
      // button on a hidden window.
      if (!erro->isVisible()) return;
      if (noDialogo) noDialogo();
      erro->SpeedButton1->click();
    });
    erro->Translate(texto);
  }
  static qint64 contar(const char* tabela) {
    // A table name cannot be a query parameter, so it is pasted into the text; the callers pass
    // fixed names only.
    db::Query q(module::dataModule().Database1, QStringLiteral("select count(*) n from %1").arg(QLatin1String(tabela)));
    q.open();
    return q.field(QStringLiteral("n")).asInteger();
  }

  static pa::test::TestDatabase* banco;
  std::unique_ptr<TF_Erro> erro;
  ContaExibicoes exibicoes;
};

pa::test::TestDatabase* TF_ErroTest::banco = nullptr;

TEST_F(TF_ErroTest, MostraAMensagemDoBancoEGuardaOTextoTecnico) {
  QString memo;
  const QString tecnico = QStringLiteral("update or delete on table \"empresa\" violates foreign key constraint");
  traduzir(tecnico, [&] { memo = erro->Memo1->toPlainText(); });
  EXPECT_EQ(memo, QStringLiteral("Registro em uso por outro cadastro."));
  EXPECT_EQ(erro->sMensagemTecnica, tecnico);
  EXPECT_EQ(exibicoes.vezes, 1);
  EXPECT_FALSE(erro->isVisible());
  EXPECT_EQ(erro->windowTitle(), QStringLiteral("Mensagem"));
  EXPECT_EQ(erro->size(), QSize(479, 208));
}

TEST_F(TF_ErroTest, TextoDesconhecidoComoOBancoDevolve) {
  QString memo;
  // Neither pattern matches, and the quotes and the percent sign must survive the trip through the
  // database unchanged.
  traduzir(QStringLiteral("falha qualquer com 'aspas' e 100%"), [&] { memo = erro->Memo1->toPlainText(); });
  EXPECT_EQ(memo, QStringLiteral("falha qualquer com 'aspas' e 100%"));
}

TEST_F(TF_ErroTest, CopiaAsInformacoesTecnicasComCRLF) {
  // The lone line feed inside the technical text also has to become CRLF, so "gatilho\nlinha 2" is
  // expected as "gatilho\r\nlinha 2".
  traduzir(QStringLiteral("erro ORA-20001 no gatilho\nlinha 2"), [&] { erro->Copiarinformaestcnicas1->trigger(); });
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("****** Mensagem Exibida ******\r\nOperação não permitida.\r\n\r\n"
                           "****** Mensagem Técnica ******\r\nerro ORA-20001 no gatilho\r\nlinha 2\r\n"));
}

TEST_F(TF_ErroTest, FalhaDaTraducaoMostraOTextoOriginal) {
  // With its schema renamed the lookup fails, and the dialog must fall back to the raw text. The
  // name is put back before the checks, since later tests use the same database.
  banco->exec("alter schema pkg_erro rename to pkg_erro_fora");
  QString memo;
  traduzir(QStringLiteral("violates foreign key"), [&] { memo = erro->Memo1->toPlainText(); });
  banco->exec("alter schema pkg_erro_fora rename to pkg_erro");
  EXPECT_EQ(memo, QStringLiteral("violates foreign key"));
  EXPECT_EQ(erro->sMensagemTecnica, QStringLiteral("violates foreign key"));
}

// Errors raised while the dialog is open (an event its loop ran failed) are shown one after the
// other, each with its own message and technical text, in the order they came.
TEST_F(TF_ErroTest, ErrosComODialogoAbertoEsperamSuaVezEmOrdem) {
  const QString primeiro = QStringLiteral("A violates foreign key");
  const QStringList seguintes{QStringLiteral("B ORA-20001"), QStringLiteral("C desconhecido")};
  QStringList vistos;
  QString aindaNaTela;
  // Runs after each show. On the first one it calls Translate for B and C while A is still up;
  // both calls must return without touching the screen, which aindaNaTela records. Each click on
  // OK then lets the next error appear, so the single outer Translate leads to three shows.
  exibicoes.aoExibir = [&] {
    vistos << erro->sMensagemTecnica + QStringLiteral(" => ") + erro->Memo1->toPlainText();
    if (vistos.size() == 1) {
      for (const QString& t : seguintes) erro->Translate(t);
      aindaNaTela = erro->sMensagemTecnica + QStringLiteral(" => ") + erro->Memo1->toPlainText();
    }
    erro->SpeedButton1->click();
  };
  erro->Translate(primeiro);
  EXPECT_EQ(aindaNaTela, vistos.value(0));
  EXPECT_EQ(vistos, (QStringList{QStringLiteral("A violates foreign key => Registro em uso por outro cadastro."),
                                 QStringLiteral("B ORA-20001 => Operação não permitida."),
                                 QStringLiteral("C desconhecido => C desconhecido")}));
  EXPECT_EQ(exibicoes.vezes, 3);
  EXPECT_FALSE(erro->isVisible());

  // Once they are all closed, the next error is shown at once as usual.
  erro->Translate(QStringLiteral("D"));
  EXPECT_EQ(vistos.size(), 4);
}

TEST_F(TF_ErroTest, EnterFechaODialogo) {
  // The key goes to the memo, not the button: Enter there must still accept the dialog instead of
  // being swallowed by the text box.
  QTimer::singleShot(0, erro.get(), [this] { QTest::keyClick(erro->Memo1, Qt::Key_Return); });
  erro->Translate(QStringLiteral("qualquer"));
  EXPECT_FALSE(erro->isVisible());
  EXPECT_EQ(erro->result(), QDialog::Accepted);
}

TEST_F(TF_ErroTest, ContabilizacaoComInconsistenciasMostraAListaENuncaODialogo) {
  // The later date is inserted first, so the list has to sort by date to put K1 on top. Its
  // description is 300 characters long, to show the cut at 250.
  banco->exec(
      "insert into tovra_fis.inconsistencia_contabil_pendente(codigo_empresa, data, chave, especie, documento,"
      " descricao_erro) values (1, '2024-03-05', 'K2', 'NF', '123', 'conta sem par'),"
      " (1, '2024-03-04', 'K1', 'NF', '122', repeat('x', 300))");
  // A marker value: it must still be there at the end, because the list path leaves the technical
  // text of the previous error alone.
  erro->sMensagemTecnica = QStringLiteral("anterior");
  int linhas = -1;
  QString total, descricao;
  // The list window is created inside Translate and the test holds no pointer to it, so it is
  // searched for among the top-level widgets. Closing it is what lets Translate return.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* lista = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w);
      if (!lista || !lista->isVisible()) continue;
      linhas = lista->cxGrid1->model()->rowCount();
      total = lista->lbTotal->text();
      descricao = lista->cxGrid1->model()->index(0, 5).data().toString();
      lista->close();
    }
  });
  erro->Translate(QStringLiteral("ERROR: falha no lançamento CTB_ONLINE: lote 7"));
  EXPECT_EQ(linhas, 2);
  EXPECT_EQ(total, QStringLiteral("Total: 2"));
  EXPECT_EQ(descricao.size(), 250);  // ordered by date: the long description comes first
  EXPECT_EQ(exibicoes.vezes, 0);
  EXPECT_EQ(erro->sMensagemTecnica, QStringLiteral("anterior"));
  // Both tables must be empty once the list has been closed, so the same rows do not come up again
  // with the next error.
  EXPECT_EQ(contar("tovra_fis.inconsistencia_contabilizacao"), 0);
  EXPECT_EQ(contar("tovra_fis.inconsistencia_contabil_pendente"), 0);
}

TEST_F(TF_ErroTest, ContabilizacaoSemInconsistenciasNaoAbreNada) {
  int janelas = 0;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w) && w->isVisible()) {
        ++janelas;
        w->close();
      }
  });
  // The marker counts even inside a longer word. With no pending rows, neither the list nor the
  // error dialog may appear.
  erro->Translate(QStringLiteral("xCTB_ONLINEx"));
  QCoreApplication::processEvents();  // a list shown modally would have run the look already; else it runs now
  EXPECT_EQ(janelas, 0);
  EXPECT_EQ(exibicoes.vezes, 0);
}

TEST_F(TF_ErroTest, ListaQueFalhaAindaEsvaziaATabelaEMostraOErro) {
  // Without the select right the list cannot be read. The failure itself must then show in the
  // error dialog, once, and both tables must still end up empty.
  banco->exec(
      "insert into tovra_fis.inconsistencia_contabil_pendente(codigo_empresa, data, chave, especie, documento,"
      " descricao_erro) values (1, '2024-03-05', 'K1', 'NF', '1', 'x');"
      "revoke select on tovra_fis.inconsistencia_contabilizacao from tovra_user");
  QString memo;
  traduzir(QStringLiteral("CTB_ONLINE"), [&] { memo = erro->Memo1->toPlainText(); });
  // Granted again before the checks, since contar reads this very table and later tests share the
  // database.
  banco->exec("grant select on tovra_fis.inconsistencia_contabilizacao to tovra_user");
  EXPECT_EQ(exibicoes.vezes, 1);
  EXPECT_TRUE(memo.contains(QStringLiteral("permission denied"))) << memo.toStdString();
  EXPECT_EQ(contar("tovra_fis.inconsistencia_contabilizacao"), 0);
  EXPECT_EQ(contar("tovra_fis.inconsistencia_contabil_pendente"), 0);
}

TEST_F(TF_ErroTest, TratadorInstaladoRecebeAExcecaoDoBanco) {
  // The handler captures this fixture, so it is removed below before the dialog goes away.
  instalarTratadorExcecoes([this](QObject* s, const std::exception& e) { erro->Translate(s, e); });
  QString memo;
  QTimer::singleShot(0, erro.get(), [&] {
    memo = erro->Memo1->toPlainText();
    erro->SpeedButton1->click();
  });
  // The result tells whether a handler took the exception: true here, false at the end of the test
  // once it has been removed.
  EXPECT_TRUE(tratarExcecao(nullptr, db::DatabaseError(QStringLiteral("erro ORA-20001: ação"))));
  removerTratadorExcecoes();
  EXPECT_EQ(memo, QStringLiteral("Operação não permitida."));
  EXPECT_EQ(erro->sMensagemTecnica, QStringLiteral("erro ORA-20001: ação"));
  EXPECT_FALSE(tratarExcecao(nullptr, std::runtime_error("sem tratador")));
}

}  // namespace
}  // namespace pa::dialogs

namespace pa::dialogs {
namespace {

TEST_F(TF_ErroTest, RelatorioDeInconsistenciasTrazEmpresaEPeriodo) {
  banco->exec("insert into tovra_fis.empresa(codigo_empresa, razao_social) values (7, 'Frigorífico Sul')"
              " on conflict do nothing");
  // The company is chosen before gerar(), and its name is expected in capitals on the report.
  module::dataModule().SetEmpresa(7);
  RelatorioInconsistencias vazio({});
  vazio.gerar();
  EXPECT_EQ(vazio.empresa(), QStringLiteral("FRIGORÍFICO SUL"));
  // Without rows the period still has two dates, both the same, each 10 characters long as in
  // "05/03/2024", and the report still has one page.
  const QStringList datas = vazio.periodo().split(QStringLiteral(" a "));
  ASSERT_EQ(datas.size(), 2);
  EXPECT_EQ(datas[0], datas[1]);
  EXPECT_EQ(datas[0].size(), 10);
  EXPECT_EQ(vazio.paginas(), 1);
  // 120 rows are enough to spill past the first page; the last page is then drawn to prove that it
  // renders.
  std::vector<QStringList> muitas(120, QStringList{QStringLiteral("7"), QStringLiteral("05/03/2024"), QStringLiteral("K"),
                                                   QStringLiteral("NF"), QStringLiteral("1"), QStringLiteral("x")});
  RelatorioInconsistencias cheio(std::move(muitas));
  EXPECT_GT(cheio.paginas(), 1);
  EXPECT_FALSE(imagemPagina(cheio, cheio.paginas(), 50).isNull());
}

// A catalogue message the database passes through: the operator reads it in his language, the
// message as the database gave it on hover; in Portuguese it is shown as it is.
TEST_F(TF_ErroTest, CodigoDoCatalogoNoIdiomaDoOperador) {
  const QString armazenada = QStringLiteral("ERROR_0008: Peso abaixo do permitido");
  struct Caso {
    int idioma;
    QString memo, dica;
  };
  // Language 1 shows the stored text and leaves the tooltip empty. Language 3 shows the translated
  // text and moves the stored one to the tooltip.
  for (const Caso& c : {Caso{1, armazenada, QString()},
                        Caso{3, QStringLiteral("ERROR_0008: Weight below the allowed minimum"), armazenada}}) {
    module::dataModule().siLangDispatcher_Main.setActiveLanguage(c.idioma);
    QString memo, dica;
    traduzir(armazenada, [&] {
      memo = erro->Memo1->toPlainText();
      dica = erro->Memo1->toolTip();
    });
    EXPECT_EQ(memo, c.memo) << c.idioma;
    EXPECT_EQ(dica, c.dica) << c.idioma;
    // The technical text stays as the database gave it, whichever language is shown.
    EXPECT_EQ(erro->sMensagemTecnica, armazenada);
  }
  module::dataModule().siLangDispatcher_Main.setActiveLanguage(1);
}

}  // namespace
}  // namespace pa::dialogs

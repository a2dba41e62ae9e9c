/*
 * Runs the search dialogs against a real test database and checks the rows they find, their order
 * and the value they return. Open() blocks in the dialog's loop, so a test posts its steps with
 * quandoAberto first, gathers what it sees into locals and mostly checks them once Open() has
 * returned. The database and its five rows are created once and shared by the tests, which only
 * read them; the data module is created anew for each test.
 */
#include "ui/dialogs/pesquisa.h"

#include "db/query.h"
#include "module/data_module.h"
#include "test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace pa::dialogs {
namespace {

// A table of products with awkward descriptions: quotes, percent signs, underscores.
class PesquisaTest : public ::testing::Test {
protected:
  // Built once for the whole suite, so a test that changed these rows would alter the expected
  // codes of the others.
  static void SetUpTestSuite() {
    banco = new pa::test::TestDatabase();
    banco->exec(
        "create table tovra.pesquisa_teste(codigo numeric, descricao varchar, ativo numeric, sel numeric);"
        "grant select on tovra.pesquisa_teste to tovra_user;"
        "insert into tovra.pesquisa_teste values"
        " (1, 'ALCATRA', 1, 0), (2, 'PICANHA 100% BOVINA', 1, 0), (3, 'COSTELA D''AGUA', 0, 0),"
        " (4, 'PICANHA_SUINA', 1, 0), (5, 'picanha 10 kg', 0, 0)");
  }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  void SetUp() override {
    module::ConfiguracaoModulo configuracao;
    configuracao.login.conninfo = QString::fromStdString(banco->conninfo());
    module::criarDataModule(configuracao);
  }
  // Dialogs are locals of the test body, so they are already destroyed when the module is released
  // here.
  void TearDown() override { module::liberarDataModule(); }

  // Runs `acao` once the dialog is up; the dialog is closed with Cancel unless `acao` closed it.
  static void quandoAberto(QDialog* d, std::function<void()> acao) {
    // Must be called before Open(): the zero timer fires only once an event loop runs, which is
    // the dialog's own. With the dialog as context, the call is dropped if the dialog is destroyed
    // first. The visibility check keeps a result that `acao` has already accepted from being
    // followed by a reject.
    QTimer::singleShot(0, d, [d, acao] {
      acao();
      if (d->isVisible()) d->reject();
    });
  }
  static void buscar(TF_PesquisaGlobal2& d, const QString& coluna, const QString& operador, const QString& texto) {
    d.ComboBox1->setCurrentText(coluna);
    d.ComboBox2->setCurrentText(operador);
    d.Word_Search->setText(texto);
    d.pesquisar();
  }
  // `c` counts from 0, while the field number given to Open() counts from 1: for `sql`, column 0
  // and field 1 are both codigo.
  static QStringList coluna(const TF_PesquisaBase& d, int c) {
    QStringList v;
    for (int r = 0; r < d.Modelo->rowCount(); ++r) v << d.Modelo->valor(r, c).toString();
    return v;
  }

  static pa::test::TestDatabase* banco;
  const QString sql = QStringLiteral("select codigo, descricao, ativo from tovra.pesquisa_teste order by codigo");
};

pa::test::TestDatabase* PesquisaTest::banco = nullptr;

// "alca" matches only ALCATRA, so the search itself accepts the dialog and Open() returns field 1
// of that row, the value 1. The column named rowid is selected but must be missing from the column
// choice.
TEST_F(PesquisaTest, Variante5UmaLinhaFechaComElaENaoOfereceRowid) {
  TF_PesquisaGlobal5 d;
  QVariant resultado;
  QStringList colunas;
  quandoAberto(&d, [&] {
    for (int i = 0; i < d.ComboBox1->count(); ++i) colunas << d.ComboBox1->itemText(i);
    buscar(d, QStringLiteral("descricao"), QStringLiteral("Iniciado"), QStringLiteral("alca"));
  });
  EXPECT_TRUE(d.Open(QStringLiteral("select codigo, descricao, ctid rowid from tovra.pesquisa_teste"), 1, resultado));
  EXPECT_EQ(resultado.toInt(), 1);
  EXPECT_EQ(colunas, (QStringList{QStringLiteral("codigo"), QStringLiteral("descricao")}));
  EXPECT_FALSE(d.Query().isOpen());
}

TEST_F(PesquisaTest, TextoComAspasEPercentualEncontradoLiteralmente) {
  TF_PesquisaGlobal2 d;
  QVariant resultado;
  QStringList achados, aspas, sublinhado, nenhum;
  quandoAberto(&d, [&] {
    buscar(d, QStringLiteral("descricao"), QStringLiteral("Contendo"), QStringLiteral(" 100% "));
    achados = coluna(d, 0);
    buscar(d, QStringLiteral("descricao"), QStringLiteral("Contendo"), QStringLiteral("d'agua"));
    aspas = coluna(d, 0);
    buscar(d, QStringLiteral("descricao"), QStringLiteral("Contendo"), QStringLiteral("A_S"));
    sublinhado = coluna(d, 0);
    // The quotes must stay part of the compared value: no description equals this text, so the
    // list is empty, and the check on sql() confirms that it did not enter the statement as typed.
    buscar(d, QStringLiteral("descricao"), QStringLiteral("="), QStringLiteral("x' or '1'='1"));
    nenhum = coluna(d, 0);
  });
  d.Open(sql, 1, resultado);
  EXPECT_EQ(achados, QStringList{QStringLiteral("2")});     // not "picanha 10 kg": % is no wildcard
  EXPECT_EQ(aspas, QStringList{QStringLiteral("3")});
  EXPECT_EQ(sublinhado, QStringList{QStringLiteral("4")});  // nor is _
  EXPECT_TRUE(nenhum.isEmpty());
  EXPECT_FALSE(d.Query().sql().contains(QStringLiteral("or '1'")));
}

// The starting mode ignores case, so "picanha" finds rows 2, 4 and 5; the identical mode finds
// only row 5, the one written in lower case. The upper-case mode is chosen again before searching
// "kg", which ends that same row.
TEST_F(PesquisaTest, ModosDeCaixaEOperadores) {
  TF_PesquisaGlobal2 d;
  QVariant resultado;
  QStringList maiusculas, identico, maior, finalizado;
  quandoAberto(&d, [&] {
    buscar(d, QStringLiteral("descricao"), QStringLiteral("Iniciado"), QStringLiteral("picanha"));
    maiusculas = coluna(d, 0);
    d.RadioIdentico->setChecked(true);
    buscar(d, QStringLiteral("descricao"), QStringLiteral("Iniciado"), QStringLiteral("picanha"));
    identico = coluna(d, 0);
    buscar(d, QStringLiteral("codigo"), QStringLiteral(">"), QStringLiteral("3"));
    maior = coluna(d, 0);
    d.RadioMaiuscula->setChecked(true);
    buscar(d, QStringLiteral("descricao"), QStringLiteral("Finalizado"), QStringLiteral("kg"));
    finalizado = coluna(d, 0);
  });
  d.Open(sql, 1, resultado);
  EXPECT_EQ(maiusculas, (QStringList{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
  EXPECT_EQ(identico, QStringList{QStringLiteral("5")});
  EXPECT_EQ(maior, (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
  EXPECT_EQ(finalizado, QStringList{QStringLiteral("5")});
}

// Sorting by descricao puts COSTELA D'AGUA second, so the codes read 1, 3, 2, 4, 5. Model row 1 is
// therefore code 3, and field 2 of it is the description returned. Upper case sorts before lower
// case here, which leaves row 5 last.
TEST_F(PesquisaTest, Variante2OrdenaPeloTituloEDevolveOCampoPedido) {
  TF_PesquisaGlobal2 d;
  QVariant resultado;
  QStringList ordem;
  quandoAberto(&d, [&] {
    d.Grid->horizontalHeader()->sectionClicked(1);
    ordem = coluna(d, 0);
    d.Grid->setCurrentIndex(d.Modelo->index(1, 0));
    d.accept();
  });
  EXPECT_TRUE(d.Open(sql, 2, resultado));
  EXPECT_EQ(ordem, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("4"),
                                QStringLiteral("5")}));
  EXPECT_EQ(resultado.toString(), QStringLiteral("COSTELA D'AGUA"));
  EXPECT_TRUE(d.linhasSql().contains(QStringLiteral("ORDER BY \"descricao\"")));
}

// Each call on the same title flips the order: ascending, descending, ascending again. The dialog
// is then accepted on the first row, code 2, so ResultField 2 returns its description while
// GetResults(1) still gives its code.
TEST_F(PesquisaTest, PrimeiraVarianteTresCliquesAlternamAOrdem) {
  TF_PesquisaGlobal d;
  d.Query().setSql(QStringLiteral("select codigo, descricao from tovra.pesquisa_teste where upper(descricao) like :WordSearch"));
  d.ResultField = 2;
  std::vector<QStringList> ordens;
  QVariant resultado;
  quandoAberto(&d, [&] {
    d.Word_Search->setText(QStringLiteral("picanha"));
    d.RadioButton2->setChecked(true);
    d.pesquisar();
    for (int i = 0; i < 3; ++i) {
      d.ordenarPorTitulo(0);
      ordens.push_back(coluna(d, 0));
    }
    d.accept();
  });
  EXPECT_TRUE(d.Open(resultado));
  const QStringList asc{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")};
  const QStringList desc{QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("2")};
  ASSERT_EQ(ordens.size(), 3u);
  EXPECT_EQ(ordens[0], asc);
  EXPECT_EQ(ordens[1], desc);
  EXPECT_EQ(ordens[2], asc);
  EXPECT_EQ(resultado.toString(), QStringLiteral("PICANHA 100% BOVINA"));
  EXPECT_EQ(d.GetResults(1).toInt(), 2);
}

TEST_F(PesquisaTest, ReportFiltroAtivoEMensagemSemSituacao) {
  TF_PesquisaGlobal5Report& d = *new TF_PesquisaGlobal5Report;
  std::unique_ptr<TF_PesquisaGlobal5Report> dono(&d);
  d.parametrosPesquisa.Sql = sql;
  QStringList ativos, inativos, todos, semSituacao;
  QString mensagem;
  quandoAberto(&d, [&] {
    ativos = coluna(d, 0);  // the search ran on show with "Ativos" ticked
    // A click on a filter box searches again by itself, so the rows can be read right after it.
    d.chkInativos->click();
    todos = coluna(d, 0);
    d.chkAtivos->click();
    inativos = coluna(d, 0);
    // The message box blocks inside pesquisar(), so its answer has to be posted beforehand;
    // otherwise pesquisar() would not return.
    QTimer::singleShot(0, [&] {
      if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        mensagem = caixa->text();
        caixa->accept();
      }
    });
    d.chkAtivos->setChecked(false);
    d.chkInativos->setChecked(false);
    d.pesquisar();
    semSituacao = coluna(d, 0);
  });
  EXPECT_FALSE(d.Open().has_value());
  EXPECT_EQ(ativos, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
  EXPECT_EQ(inativos, (QStringList{QStringLiteral("3"), QStringLiteral("5")}));
  EXPECT_EQ(todos.size(), 5);
  EXPECT_EQ(mensagem, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
  EXPECT_EQ(semSituacao, inativos);  // nothing was searched
  EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());  // defaults back after Open
}

// The "Ativos" filter runs its search while the dialog is shown; when it leaves a single row the
// dialog takes it and returns, rather than hide itself before exec() waits.
TEST_F(PesquisaTest, ReportComUmaSoLinhaAtivaDevolveEla) {
  TF_PesquisaGlobal5Report d;
  // Row 3 is inactive, so the filter leaves only row 1. No quandoAberto is used, because the
  // dialog has to end Open() without help.
  d.parametrosPesquisa.Sql =
      QStringLiteral("select codigo, descricao, ativo from tovra.pesquisa_teste where codigo in (1, 3) order by codigo");
  d.parametrosPesquisa.ResultField = 1;
  bool pendurado = false;
  // Safety net only: a dialog still open after this long would otherwise hang the suite.
  QTimer::singleShot(30000, &d, [&] { pendurado = true; d.reject(); });
  EXPECT_EQ(d.Open(), std::optional<QStringList>(QStringList{QStringLiteral("1")}));
  EXPECT_FALSE(pendurado);
}

// Rows 1 and 3 of the model, counted from 0, are codes 2 and 4. The marks 0,1,0,1,0 become
// 1,0,1,0,1 and then return to the start. ResultField 2 is codigo, since sel comes first in this
// query; sel itself is not offered as a search column.
TEST_F(PesquisaTest, ReportSelecaoMultiplaInverterDuasVezes) {
  TF_PesquisaGlobal5Report d;
  d.parametrosPesquisa.Sql = QStringLiteral("select sel, codigo, descricao from tovra.pesquisa_teste order by codigo");
  d.parametrosPesquisa.ResultField = 2;
  d.parametrosPesquisa.utilizaMultiplasSelecao = true;
  QStringList antes, depois, colunas;
  quandoAberto(&d, [&] {
    for (int i = 0; i < d.ComboBox1->count(); ++i) colunas << d.ComboBox1->itemText(i);
    d.Modelo->definir(1, 0, 1);
    d.Modelo->definir(3, 0, 1);
    antes = coluna(d, 0);
    d.b_InverterSelecao->click();
    d.b_InverterSelecao->click();
    depois = coluna(d, 0);
    d.accept();
  });
  const auto r = d.Open();
  EXPECT_EQ(antes, depois);
  EXPECT_EQ(colunas, (QStringList{QStringLiteral("codigo"), QStringLiteral("descricao")}));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
}

// The grid's columns read whole: three or fewer fill it; more are each as wide as their title and
// their widest cell, the last one taking what is left.
TEST_F(PesquisaTest, ColunasCabemInteirasEPoucasPreenchemAGrade) {
  struct Caso {
    QString sql;
    int colunas;
  };
  // Covers both measures: the description cells are wider than their title, while the last title
  // is longer than its values, 1000 to 5000.
  const QString longa = QStringLiteral(
      "select codigo, descricao || ' - CORTE ESPECIAL EMBALADO A VACUO' descricao_completa_do_produto,"
      " ativo, codigo * 1000 codigo_de_barras_da_caixa from tovra.pesquisa_teste");
  for (const Caso& c : {Caso{sql, 3}, Caso{longa, 4}}) {
    TF_PesquisaGlobal5 d;
    QVariant resultado;
    quandoAberto(&d, [&] {
      QHeaderView* titulos = d.Grid->horizontalHeader();
      // A failed ASSERT leaves only this lambda; quandoAberto then still closes the dialog, so
      // Open() returns.
      ASSERT_EQ(d.Modelo->columnCount(), c.colunas);
      int soma = 0;
      for (int col = 0; col < c.colunas; ++col) {
        const int largura = titulos->sectionSize(col);
        soma += largura;
        const QString titulo = d.Modelo->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        // Strictly greater, because the advance is the bare text without the header's margins; the
        // cell hint below already includes its own.
        EXPECT_GT(largura, titulos->fontMetrics().horizontalAdvance(titulo)) << c.colunas << " title " << col;
        for (int r = 0; r < d.Modelo->rowCount(); ++r)
          EXPECT_GE(largura, d.Grid->sizeHintForIndex(d.Modelo->index(r, col)).width()) << c.colunas << " cell " << r << "," << col;
      }
      if (c.colunas <= 3) EXPECT_EQ(soma, d.Grid->viewport()->width());
      else EXPECT_GE(soma, d.Grid->viewport()->width());
    });
    d.Open(c.sql, 1, resultado);
  }
}

}  // namespace
}  // namespace pa::dialogs

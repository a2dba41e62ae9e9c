// The monitor window, shown offscreen on a real database, driven as the operator drives it.
#include "janela_fixture.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/cores.h"
#include "ui/window/grade_producao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

namespace pa::production::window::test {
namespace {

// Reads the palette and not painted pixels, so no repaint is needed before the check.
// QWidget::palette() answers for the widget's current state: with the panel disabled this is the
// colour of the Disabled group, so a colour set for the active group alone would not be seen here.
QColor corDoPainel(const QFrame* painel) { return painel->palette().color(QPalette::Window); }
QColor corDoTexto(const QLineEdit* edit) { return edit->palette().color(QPalette::Text); }

// Reads the last column from the top row down, so the list keeps the grid's order. It relies on
// the message being the last column, which ColunasDaGradeComPesosNoFormatoDoModulo pins.
QStringList mensagensDaGrade(const GradeProducaoModel& grade) {
  QStringList m;
  for (int i = 0; i < grade.rowCount(); ++i) m << grade.texto(i, grade.columnCount() - 1);
  return m;
}

using JanelaTest = JanelaFixture;

TEST_F(JanelaTest, AbreComCaptionListaDeLinhasEstacaoEDataDoServidor) {
  EXPECT_EQ(janela->objectName(), QStringLiteral("F_ProducaoAutomatizada"));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Produção Automática - Conexão Balança/Leitor Serial"));
  auto* lista = componente<QComboBox>("DBLookupComboBox1");
  QStringList linhas;
  // Items are gathered in display order because the comparison below checks order and count as
  // well as the texts.
  for (int i = 0; i < lista->count(); ++i) linhas << lista->itemText(i);
  // Only the operator's lines, with "TODAS", in description order.
  EXPECT_EQ(linhas, (QStringList{QStringLiteral("LINHA A TORFRESMA"), QStringLiteral("LINHA B SERIAL"), QStringLiteral("TODAS")}));
  EXPECT_FALSE(componente<QLineEdit>("edtestacao")->text().isEmpty());
  // Holds while the test machine's clock and the database server's are on the same day.
  EXPECT_EQ(componente<QDateEdit>("cxDateEdit1")->date(), QDate::currentDate());
  auto* status = componente<QLineEdit>("edtprogresso");
  EXPECT_EQ(status->text(), QStringLiteral("Aguardando iniciar o processo..."));
  EXPECT_EQ(corDoTexto(status), QColor(Qt::black));
}

TEST_F(JanelaTest, BotaoInicioSoFicaProntoComEstacaoLinhaEData) {
  auto* painel = componente<QFrame>("pnInicio");
  // No line chosen yet: not ready.
  EXPECT_FALSE(painel->isEnabled());
  EXPECT_EQ(corDoPainel(painel), cores::indisponivel());

  selecionaLinha(kLinhaTorfresma);
  EXPECT_TRUE(painel->isEnabled());
  EXPECT_EQ(corDoPainel(painel), cores::pronto());

  // Without a station name the panel goes grey again and F10 does nothing.
  componente<QLineEdit>("edtestacao")->clear();
  // The line stays chosen and the new date is still a valid one, so the empty station is the only
  // condition left to keep the panel grey. The state is checked after the date change, not
  // straight after clear().
  auto* data = componente<QDateEdit>("cxDateEdit1");
  data->setDate(data->date().addDays(-1));
  EXPECT_FALSE(painel->isEnabled());
  EXPECT_EQ(corDoPainel(painel), cores::indisponivel());
  teclaF10();
  EXPECT_EQ(janela->threadLeitura(), nullptr);
  EXPECT_EQ(componente<QPushButton>("btnInicio")->text(), QStringLiteral("Iniciar"));
}

TEST_F(JanelaTest, F10DuasVezesIniciaEParaALinha) {
  selecionaLinha(kLinhaTorfresma);
  auto* painel = componente<QFrame>("pnInicio");
  auto* botao = componente<QPushButton>("btnInicio");
  auto* status = componente<QLineEdit>("edtprogresso");
  auto* lista = componente<QComboBox>("DBLookupComboBox1");

  teclaF10();
  // An ASSERT, because the next line dereferences the worker. There is no wait here: the worker
  // must exist and report itself started by the time teclaF10 returns.
  ASSERT_NE(janela->threadLeitura(), nullptr);
  EXPECT_TRUE(janela->threadLeitura()->Started());
  EXPECT_EQ(botao->text(), QStringLiteral("Parar"));
  EXPECT_EQ(corDoPainel(painel), cores::executando());
  EXPECT_FALSE(lista->isEnabled());
  EXPECT_FALSE(componente<QDateEdit>("cxDateEdit1")->isEnabled());
  EXPECT_FALSE(janela->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  // The worker's own status texts follow.
  EXPECT_TRUE(esperar([&] { return status->text() == QStringLiteral("ERP Disponível - Aguardando..."); }))
      << status->text().toStdString();
  EXPECT_EQ(corDoTexto(status), QColor(Qt::black));

  // Button, status and colours are checked at once, while the end of the worker is waited for
  // further down: the window shows the stop without depending on when the run finishes.
  teclaF10();
  EXPECT_EQ(botao->text(), QStringLiteral("Iniciar"));
  EXPECT_EQ(status->text(), QStringLiteral("Parado"));
  EXPECT_EQ(corDoTexto(status), cores::parado());
  EXPECT_EQ(corDoPainel(painel), cores::pronto());
  EXPECT_TRUE(lista->isEnabled());
  EXPECT_TRUE(janela->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  // The worker ends its run and the window lets it go.
  EXPECT_TRUE(esperar([&] { return janela->threadLeitura() == nullptr; }));
  // Checked again after the worker is gone: none of its late status texts may have replaced
  // "Parado". A stop asked for by the operator must not be recorded as a worker error either.
  EXPECT_EQ(status->text(), QStringLiteral("Parado"));
  EXPECT_FALSE(janela->erroThread());
}

TEST_F(JanelaTest, FecharComLinhaRodandoEsperaOFimDoWorker) {
  selecionaLinha(kLinhaTorfresma);
  componente<QPushButton>("btnInicio")->click();
  ASSERT_NE(janela->threadLeitura(), nullptr);
  // Nothing waits between close() and the next check, so close() itself must not return before the
  // worker has ended and been let go.
  janela->close();
  EXPECT_EQ(janela->threadLeitura(), nullptr);
  janela.reset();  // no worker can call it any more
}

TEST_F(JanelaTest, GradeMostraOsRegistrosDoDiaDaLinhaOuDeTodas) {
  auto& grade = janela->grade();
  EXPECT_EQ(grade.rowCount(), 0);  // empty until the first refresh

  selecionaLinha(kLinhaTorfresma);
  atualizaGrade();
  EXPECT_EQ(grade.rowCount(), 3);

  // The key 0 stands for every line. The count goes from 3 to 5, so two of the day's rows belong
  // to other lines.
  selecionaLinha(0);  // TODAS
  atualizaGrade();
  // The size is asserted before first() and last(), which need a list that is not empty.
  const QStringList mensagens = mensagensDaGrade(grade);
  // Every line of the day, newest first; the row of another day stays out.
  ASSERT_EQ(mensagens.size(), 5);
  EXPECT_EQ(mensagens.first(), QStringLiteral("falha de comunicação qualquer"));
  EXPECT_EQ(mensagens.last(), QStringLiteral("Gerado Lote Entrada"));
}

// The operator sees what F10 does (it starts and stops any line: F10DuasVezesIniciaEParaALinha).
TEST_F(JanelaTest, F10MostraSuaDica) {
  auto* tecla = componente<QLabel>("lblTituloAtalho");
  auto* dica = componente<QLabel>("Label4");
  EXPECT_TRUE(tecla->isVisible());
  EXPECT_TRUE(dica->isVisible());
  EXPECT_EQ(tecla->text(), QStringLiteral("F10"));
  EXPECT_EQ(dica->text(), QStringLiteral("- Iniciar / Parar a linha"));
  const QString dicaDoBotao = componente<QPushButton>("btnInicio")->toolTip();
  EXPECT_TRUE(dicaDoBotao.contains(QStringLiteral("F10"))) << dicaDoBotao.toStdString();
}

// Every column as wide as its header and its widest cell, the new rows' included; at a small
// window size the scroll bar reaches the last column.
TEST_F(JanelaTest, ColunasCabemNoConteudoEUmaBarraAlcancaTodas) {
  // A maximised or full-screen window would not settle at the size asked for, so the state is
  // reset before the resize.
  janela->setWindowState(Qt::WindowNoState);
  janela->resize(480, 360);
  auto* grid = componente<QTableView>("cxGrid1");
  auto& grade = janela->grade();
  // Returns the columns that are too narrow, or an empty string when all fit, so a failure prints
  // the culprits. The width needed is the larger of the header's size hint and the widest cell
  // text plus 6 pixels: with a hint of 60 and a text of 200, a column 180 wide is reported as "180
  // < 206".
  const auto cabem = [&] {
    QStringList cortadas;
    for (int c = 0; c < grade.columnCount(); ++c) {
      int precisa = grid->horizontalHeader()->sectionSizeHint(c);
      for (int l = 0; l < grade.rowCount(); ++l)
        precisa = std::max(precisa, grid->fontMetrics().horizontalAdvance(grade.texto(l, c)) + 6);
      if (grid->columnWidth(c) < precisa)
        cortadas << QStringLiteral("%1: %2 < %3").arg(grade.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString())
                        .arg(grid->columnWidth(c)).arg(precisa);
    }
    return cortadas.join(QStringLiteral(" | ")).toStdString();
  };

  selecionaLinha(0);  // TODAS
  atualizaGrade();
  ASSERT_EQ(grade.rowCount(), 5);
  EXPECT_EQ(cabem(), "") << "after the day's rows";

  // The long message forces the last column to grow after its first sizing. With all lines
  // selected, the row shows whatever line it belongs to.
  banco->exec("insert into tovra_pcp.producao_automatica(id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
              "  data_criacao, mensagem_erro) values (7, 20, 1000000003, localtimestamp,"
              "  'ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação a"
              " matéria prima que entrou na produção!')");
  janela->btnatualizarClick();  // as after a box: the new row only
  ASSERT_EQ(grade.rowCount(), 6);
  EXPECT_EQ(cabem(), "") << "after a new row";

  QScrollBar* barra = grid->horizontalScrollBar();
  // The view lays out its new widths on its next turn.
  EXPECT_TRUE(esperar([&] {
    // The last column's right edge is reachable when the furthest scroll offset plus the visible
    // width covers the header: 1400 pixels of columns in a 460 pixel viewport need a maximum of at
    // least 940. The sum is in pixels, so it rests on per-pixel horizontal scrolling; in Qt's
    // per-item mode the maximum counts columns.
    return barra->isVisible() && barra->maximum() + grid->viewport()->width() >= grid->horizontalHeader()->length();
  })) << barra->maximum() << " + " << grid->viewport()->width() << " < " << grid->horizontalHeader()->length();
}

TEST_F(JanelaTest, LinhasColoridasPeloCodigoDaMensagem) {
  selecionaLinha(0);
  atualizaGrade();
  const auto& grade = janela->grade();
  // The prefix picks the row and cor is the background expected. An invalid QVariant means the
  // model must give no colour at all, leaving the view's own background.
  struct Caso { QString inicio; QVariant cor; };
  const Caso casos[] = {
      {QStringLiteral("ERROR_0005"), cores::caixaUtilizada()},
      {QStringLiteral("ERROR_0004"), cores::errosGerais()},
      {QStringLiteral("ERROR_9994"), cores::errosGerais()},
      {QStringLiteral("Gerado Lote Entrada"), QVariant()},
      {QStringLiteral("falha de comunicação"), QVariant()},
  };
  for (const Caso& c : casos) {
    // Stays at -1 when no row has the prefix, which the ASSERT below turns into a failure naming
    // the missing message. If several rows match, the last one is checked.
    int linha = -1;
    for (int i = 0; i < grade.rowCount(); ++i)
      if (grade.texto(i, grade.columnCount() - 1).startsWith(c.inicio)) linha = i;
    ASSERT_GE(linha, 0) << c.inicio.toStdString();
    // The whole row carries the colour, not only the message cell.
    for (int col = 0; col < grade.columnCount(); ++col) {
      EXPECT_EQ(grade.index(linha, col).data(Qt::BackgroundRole), c.cor) << c.inicio.toStdString() << " col " << col;
    }
  }
}

TEST_F(JanelaTest, ColunasDaGradeComPesosNoFormatoDoModulo) {
  selecionaLinha(kLinhaTorfresma);
  atualizaGrade();
  const auto& grade = janela->grade();
  QStringList titulos;
  for (int c = 0; c < grade.columnCount(); ++c) titulos << grade.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  EXPECT_EQ(titulos, (QStringList{"Registro", "Serial", "Produto", "Descrição", "Peso Bruto", "Tara", "Peso Liquido",
                                  "Qtd", "OP", "Número", "Mensagem"}));
  // The role holds combined alignment flags, so only the right-align bit is compared and any
  // vertical flag is left free.
  EXPECT_EQ(grade.headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

  const int registrada = grade.rowCount() - 1;  // the oldest row: the registered box
  QStringList celulas;
  // Starts at column 1: column 0 is the record's timestamp, which changes with each run and is
  // matched by pattern below.
  for (int c = 1; c < grade.columnCount(); ++c) celulas << grade.texto(registrada, c);
  // Weights have three decimals, a comma before them and a dot for thousands. The net weight
  // agrees with the other two: 1.235,000 - 0,500 = 1.234,500.
  EXPECT_EQ(celulas, (QStringList{"1000000001", "123456", "CORTE TESTE", "1.235,000", "0,500", "1.234,500", "12",
                                  "4001", "0000123", "Gerado Lote Entrada"}));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                  .match(grade.texto(registrada, 0)).hasMatch()) << grade.texto(registrada, 0).toStdString();
  // A used pre-label without a box: the pre-label's net weight, no gross weight.
  EXPECT_EQ(grade.texto(registrada - 1, 4), QString());
  // The grid runs newest first, so with three rows the registered box is at index 2 and this one,
  // the next newer, at index 1.
  EXPECT_EQ(grade.texto(registrada - 1, 6), QStringLiteral("9,000"));
}

TEST_F(JanelaTest, MonitoragemSoComMonitorarMarcado) {
  auto* memo = componente<QPlainTextEdit>("mmMonitorar");
  auto* faixa = componente<QFrame>("pnlLog");
  // Sent with the box unticked, this line must be dropped and not kept for later: the anchored
  // pattern further down accepts a memo holding "uma linha" and nothing else.
  janela->Monitoragem(QStringLiteral("antes"));
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_FALSE(faixa->isVisible());

  componente<QCheckBox>("cbMonitorar")->setChecked(true);
  EXPECT_TRUE(faixa->isVisible());
  janela->Monitoragem(QStringLiteral("uma linha"));
  // The stamp ends in three digits of milliseconds after a colon, not a dot.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}: uma linha$"))
                  .match(memo->toPlainText()).hasMatch()) << memo->toPlainText().toStdString();

  componente<QCheckBox>("cbMonitorar")->setChecked(false);
  EXPECT_FALSE(faixa->isVisible());
  janela->Monitoragem(QStringLiteral("depois"));
  // Only the absence of the new text is checked, so the memo is free to keep or clear its earlier
  // lines when monitoring is switched off.
  EXPECT_FALSE(memo->toPlainText().contains(QStringLiteral("depois")));
}

}  // namespace
}  // namespace pa::production::window::test

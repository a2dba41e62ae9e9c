// The monitor window's error-code table and its errors reaching the module's error dialog.
#include "janela_fixture.h"

#include "ui/dialogs/dialogos.h"
#include "ui/dialogs/relatorio_lista_erros.h"
#include "ui/dialogs/tf_erro.h"
#include "ui/dialogs/tf_preview.h"
#include "leitor_data_matrix.h"
#include "module/data_module.h"
#include "ui/window/tabela_erros.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace pa::production::window::test {
namespace {

using TabelaErrosTest = JanelaFixture;

// Codes 1 to 22 padded to four digits, then 9992 to 9999: 30 in all, in the ascending order the
// report must keep.
QStringList codigosEsperados() {
  QStringList c;
  for (int i = 1; i <= 22; ++i) c << QStringLiteral("ERROR_%1").arg(i, 4, 10, QLatin1Char('0'));
  for (int i = 9992; i <= 9999; ++i) c << QStringLiteral("ERROR_%1").arg(i);
  return c;
}

TEST_F(TabelaErrosTest, ListaTrintaCodigosComAsDescricoesDaTabela) {
  dialogs::TppRListError relatorio(module::dataModule().Database1, sqlListError());
  relatorio.gerar();
  QStringList codigos;
  for (const auto& l : relatorio.linhas()) codigos << l.codigo;
  EXPECT_EQ(codigos, codigosEsperados());
  const auto& l = relatorio.linhas();
  // Stops the test before the fixed indexes below could run past the end. Up to l[21] the index is
  // the code less one; l[22] is ERROR_9992, so l[23] is ERROR_9993.
  ASSERT_EQ(l.size(), 30u);
  EXPECT_EQ(l[0].descricao, QStringLiteral("Não leitura de pré-etiqueta na balança"));
  EXPECT_EQ(l[0].label1, QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g"));
  EXPECT_EQ(l[0].label2, QStringLiteral("0000000000000000000000%12345g"));
  EXPECT_EQ(l[5].label2, QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP"));
  EXPECT_EQ(l[9].descricao, QStringLiteral("ERROR_0010: Não leitura de quantidade de peças"));
  EXPECT_EQ(l[9].label2, QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g"));
  // QString() compares equal to any empty string, so this accepts a null or an empty label.
  EXPECT_EQ(l[10].label1, QString());
  EXPECT_EQ(l[19].descricao, QStringLiteral("Caixa selecionada para Coleta de Amostra."));
  EXPECT_EQ(l[20].descricao, QStringLiteral("O.P já atingiu a quantidade de peso programada para este produto."));
  EXPECT_EQ(l[21].descricao, QStringLiteral("Falta pesar o restante da O.P"));
  EXPECT_EQ(l[23].descricao, QStringLiteral("Erro ao montar estrutura de leitura: Quantidade de tag's divergente"));
}

TEST_F(TabelaErrosTest, BotaoAbreAPreviaEOsSimbolosLemOsCodigos) {
  int paginas = 0;
  QStringList lidos;
  bool aberta = false;
  // Queued before the click because the click returns only after the preview has closed; the timer
  // fires while it is open, inspects it and closes it. If no preview is found, aberta stays false
  // and the test fails.
  QTimer::singleShot(0, [&] {
    auto* previa = janela->findChild<dialogs::TF_Preview*>(QStringLiteral("F_Preview"));
    if (!previa) return;
    aberta = previa->isVisible() && previa->Executed;
    dialogs::Relatorio* r = previa->ppViewer1->report();
    paginas = r->paginas();
    // Pages are numbered from 1. Each is rendered to an image and its symbols decoded, so the
    // check covers what is drawn and not just the report's rows.
    for (int p = 1; p <= paginas; ++p) lidos << pa::test::lerDataMatrix(dialogs::imagemPagina(*r, p, 150));
    previa->close();
  });
  componente<QToolButton>("btnTabelaErros")->click();
  EXPECT_TRUE(aberta);
  EXPECT_EQ(paginas, 3);
  // Symbols may be decoded in another order than the list's. The codes all have the same width, so
  // sorting them as text gives the numeric order of codigosEsperados.
  lidos.sort();
  EXPECT_EQ(lidos.join(QLatin1Char(' ')).toStdString(), codigosEsperados().join(QLatin1Char(' ')).toStdString());
  // The preview is released with the click; the report stays with the window.
  EXPECT_EQ(janela->findChild<dialogs::TF_Preview*>(), nullptr);
}

TEST_F(TabelaErrosTest, ExcecaoDeUmTratadorDaJanelaVaiAoDialogoDeErro) {
  // The translation row matches the server's error by pattern, and the revoke makes the grid's
  // query raise that error for tovra_user.
  banco->exec(
      "insert into tovra.mensagem_erro_traducao(id_mensagem_erro_traducao, padrao, mensagem)"
      " values (1, '%permission denied%', 'Usuário sem permissão para esta operação.');"
      "revoke select on tovra_pcp.producao_automatica from tovra_user");
  dialogs::criarDialogos();
  dialogs::instalarTranslate();
  QString memo, tecnico;
  // Must be queued before atualizaGrade, since the error dialog is handled while that call is
  // still running. If the dialog isn't visible, memo stays empty and the comparison below fails.
  QTimer::singleShot(0, [&] {
    dialogs::TF_Erro& erro = dialogs::F_Erro();
    if (!erro.isVisible()) return;
    memo = erro.Memo1->toPlainText();
    erro.Copiarinformaestcnicas1Click();
    erro.SpeedButton1Click();
  });
  atualizaGrade();
  dialogs::liberarDialogos();
  // The privilege is given back before the first check, so a failed expectation can't leave the
  // table unreadable.
  banco->exec("grant select on tovra_pcp.producao_automatica to tovra_user");
  EXPECT_EQ(memo, QStringLiteral("Usuário sem permissão para esta operação."));
  const QString copia = QGuiApplication::clipboard()->text();
  // The copied text has two sections: the translated message the operator saw, then the server's
  // own words, which the translation must not replace.
  EXPECT_TRUE(copia.startsWith(QStringLiteral("****** Mensagem Exibida ******\r\nUsuário sem permissão")));
  EXPECT_TRUE(copia.contains(QStringLiteral("****** Mensagem Técnica ******\r\npermission denied for table producao_automatica")))
      << copia.toStdString();
}

}  // namespace
}  // namespace pa::production::window::test

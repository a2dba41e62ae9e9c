// What the operator reads, in his own language and numbers: weights, counts and dates in the
// session language's conventions, the outcomes the module knows in his words with the stored text
// on hover, and the start button's caption inside its panel. The stored rows never change.
#include "janela_fixture.h"
#include "module/data_module.h"
#include "production/erros_producao.h"
#include "ui/window/cores.h"
#include "ui/window/grade_producao.h"
#include "ui/window/painel_turno.h"
#include "ui/window/resumo_turno.h"

#include <QDateEdit>
#include <QFrame>
#include <QPushButton>
#include <QScreen>

namespace pa::production::window::test {
namespace {

struct Caso {
  int idioma;
  // Row 1 of the fixture: 1234.5 kg net in a box with a 0.5 kg tare.
  QString pesoBruto, tara, pesoLiquido;
  QString data;  // 5 March 2026
  bool traduz;   // the catalogue has this language's texts
};

class TelaDoLeitorTest : public JanelaFixture, public ::testing::WithParamInterface<Caso> {
protected:
  void SetUp() override {
    idioma = GetParam().idioma;
    JanelaFixture::SetUp();
    selecionaLinha(kLinhaTorfresma);
    atualizaGrade();
  }
  QString celula(qint64 id, int coluna) const { return janela->grade().texto(janela->grade().linhaDoId(id), coluna); }
  QVariant dica(qint64 id, int coluna) const {
    return janela->grade().data(janela->grade().index(janela->grade().linhaDoId(id), coluna), Qt::ToolTipRole);
  }
  static constexpr int kMensagem = 10;
};

TEST_P(TelaDoLeitorTest, PesosContagensEDatasNoFormatoDoIdioma) {
  const Caso& c = GetParam();
  EXPECT_EQ(celula(1, 4), c.pesoBruto);
  EXPECT_EQ(celula(1, 5), c.tara);
  EXPECT_EQ(celula(1, 6), c.pesoLiquido);
  EXPECT_EQ(celula(1, 7), QStringLiteral("12"));

  janela->alternarPainelTurno();
  EXPECT_EQ(janela->painelTurno().textoPesoLiquido().section(QLatin1Char(' '), -2), c.pesoLiquido + QStringLiteral(" kg"));

  auto* data = componente<QDateEdit>("cxDateEdit1");
  data->setDate(QDate(2026, 3, 5));
  EXPECT_EQ(data->text(), c.data);
  // The grid's own time of logging is written the same way.
  data->setDate(QDate::currentDate());
  EXPECT_TRUE(celula(1, 0).startsWith(data->text() + QLatin1Char(' '))) << celula(1, 0).toStdString();
}

TEST_P(TelaDoLeitorTest, DesfechosConhecidosNoIdiomaDoOperadorEOArmazenadoNaDica) {
  const Caso& c = GetParam();
  const QString recusa = erros::ERROR_0004;
  if (!c.traduz) {
    EXPECT_EQ(celula(3, kMensagem), recusa);
    EXPECT_FALSE(dica(3, kMensagem).isValid());
    EXPECT_EQ(celula(1, kMensagem), QStringLiteral("Gerado Lote Entrada"));
  } else {
    EXPECT_TRUE(celula(3, kMensagem).startsWith(QStringLiteral("ERROR_0004: "))) << celula(3, kMensagem).toStdString();
    EXPECT_NE(celula(3, kMensagem), recusa);
    EXPECT_EQ(dica(3, kMensagem).toString(), recusa);
    EXPECT_NE(celula(1, kMensagem), QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(dica(1, kMensagem).toString(), QStringLiteral("Gerado Lote Entrada"));
  }
  // The colour still comes from the stored code.
  EXPECT_EQ(janela->grade().data(janela->grade().index(janela->grade().linhaDoId(3), 0), Qt::BackgroundRole).value<QColor>(),
            cores::errosGerais());

  // The shift panel: each refusal is its code and the code's text; the chart names its minutes.
  janela->alternarPainelTurno();
  const QStringList recusas = janela->painelTurno().textosRecusas();
  ASSERT_EQ(recusas.size(), 2);
  for (const QString& r : recusas) {
    const QString catalogo = mensagemDoCodigo(codigoDaMensagem(r));
    ASSERT_FALSE(catalogo.isEmpty()) << r.toStdString();
    EXPECT_EQ(r == catalogo, !c.traduz) << r.toStdString();
  }
  const QStringList minutos = janela->painelTurno().minutosNoEixo();
  ASSERT_EQ(minutos.size(), ResumoTurno::kMinutos);
  // Minutes of the hour, one after the other (the title names their hours).
  for (int i = 1; i < minutos.size(); ++i)
    EXPECT_EQ((minutos[i - 1].toInt() + 1) % 60, minutos[i].toInt()) << minutos.join(QLatin1Char(' ')).toStdString();
}

TEST_P(TelaDoLeitorTest, LegendaDoBotaoIniciarCabeNoPainelEAJanelaAbreDoTamanhoDaTela) {
  // Before any window manager could maximise it: as large as the screen's free area, not its
  // size hint with the fields cut.
  TF_ProducaoAutomatizada outra(module::dataModule().Database1);
  ASSERT_NE(outra.screen(), nullptr);
  EXPECT_EQ(outra.size(), outra.screen()->availableGeometry().size());

  auto* painel = componente<QFrame>("pnInicio");
  auto* botao = componente<QPushButton>("btnInicio");
  const auto folga = [&] { return painel->width() - botao->fontMetrics().horizontalAdvance(botao->text()); };
  EXPECT_GE(folga(), 16) << botao->text().toStdString();
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  EXPECT_GE(folga(), 16) << botao->text().toStdString();
  teclaF10();
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));
}

INSTANTIATE_TEST_SUITE_P(
    TresIdiomas, TelaDoLeitorTest,
    ::testing::Values(Caso{1, QStringLiteral("1.235,000"), QStringLiteral("0,500"), QStringLiteral("1.234,500"),
                           QStringLiteral("05/03/2026"), false},
                      // Spanish groups thousands from five digits on.
                      Caso{2, QStringLiteral("1235,000"), QStringLiteral("0,500"), QStringLiteral("1234,500"),
                           QStringLiteral("5/3/2026"), true},
                      Caso{3, QStringLiteral("1,235.000"), QStringLiteral("0.500"), QStringLiteral("1,234.500"),
                           QStringLiteral("3/5/2026"), true}));

}  // namespace
}  // namespace pa::production::window::test

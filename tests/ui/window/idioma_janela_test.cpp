// The monitor in Spanish and English: every text a person reads on it, and in the boxes it raises,
// is in that language. Each text is compared with the same widget's text in Portuguese; only data
// (the station, the lines, the date) and the few words the two languages share may stay the same.
#include "janela_fixture.h"
#include "module/data_module.h"
#include "ui/window/motivo_parada.h"
#include "textos_visiveis.h"
#include "vigia_modal.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace pa::production::window::test {
namespace {

// Data, not captions: the operator's lines (the list's items) and the station's name.
QStringList dadosDaJanela(QWidget* janela) {
  QStringList dados;
  if (auto* linhas = janela->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1")))
    for (int i = 0; i < linhas->count(); ++i) dados << linhas->itemText(i);
  if (auto* estacao = janela->findChild<QLineEdit*>(QStringLiteral("edtestacao"))) dados << estacao->text();
  return dados;
}

// Words the language writes as Portuguese does, and the key's name.
QStringList mesmasPalavras(int idioma) {
  // "Ping" and "Button2" caption the hidden port check, which no operator ever sees.
  QStringList comuns = {QStringLiteral("F10"), QStringLiteral("Ping"), QStringLiteral("Button2")};
  if (idioma == module::TsiLangDispatcher::kEspanhol)
    comuns += {QStringLiteral("Iniciar"), QStringLiteral("Registro"), QStringLiteral("Tara"), QStringLiteral("OP"),
               QStringLiteral("Turno"), QStringLiteral("Código")};
  else
    comuns += {QStringLiteral("CLP")};  // English "PLC" differs; Spanish writes "PLC" as well
  return comuns;
}

// What the walk of widgets cannot see: the status line's own text and the shift chart's title.
QStringList textosFora(QWidget* janela) {
  QStringList t{janela->findChild<QLineEdit*>(QStringLiteral("edtprogresso"))->text()};
  for (auto* vista : janela->findChildren<QChartView*>()) t << vista->chart()->title();
  return t;
}

class IdiomaJanelaTest : public JanelaFixture, public ::testing::WithParamInterface<int> {
protected:
  // The first set-up warning's caption and text when "Iniciar" is refused (a station without
  // scales), and the status line after it.
  struct Recusa {
    QString titulo, texto, status;
  };
  Recusa iniciarLinhaSerial() {
    selecionaLinha(kLinhaSerial);
    Recusa r;
    pa::test::VigiaModal vigia([&](QWidget* modal) {
      if (auto* caixa = qobject_cast<QMessageBox*>(modal); caixa && r.texto.isEmpty()) {
        r.titulo = caixa->windowTitle();
        r.texto = caixa->text();
      }
      modal->close();
    });
    componente<QPushButton>("btnInicio")->click();
    r.status = componente<QLineEdit>("edtprogresso")->text();
    return r;
  }
  QStringList saudeDaLinhaRodando() {
    selecionaLinha(kLinhaTorfresma);
    auto controlador = iniciaEConecta();
    QStringList textos;
    esperar([&] {
      textos.clear();
      for (auto* l : janela->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("saude")) && l->isVisibleTo(janela.get()))
          textos << l->text() << l->toolTip();
      return textos.size() >= 4 && janela->property("temWorker").toBool();
    });
    teclaF10();
    esperar([&] { return !janela->property("temWorker").toBool(); });
    return textos;
  }
};

TEST_P(IdiomaJanelaTest, NenhumTextoDaJanelaFicaEmPortugues) {
  selecionaLinha(kLinhaTorfresma);  // the fixture opened the window in Portuguese
  // Hidden parts count too (the shift panel, the health row's hints): the walk sees them all.
  const QList<pa::test::TextoVisivel> portugues = pa::test::textosVisiveis(janela.get());
  const QStringList forasPt = textosFora(janela.get());
  const Recusa recusaPt = iniciarLinhaSerial();
  const QStringList saudePt = saudeDaLinhaRodando();
  ASSERT_GE(saudePt.size(), 4);  // at least the database and the conveyor link

  idioma = GetParam();
  abreJanela();
  selecionaLinha(kLinhaTorfresma);
  const QList<pa::test::TextoVisivel> traduzidos = pa::test::textosVisiveis(janela.get());
  ASSERT_EQ(traduzidos.size(), portugues.size());
  const QStringList restantes =
      pa::test::naoTraduzidos(portugues, traduzidos, mesmasPalavras(idioma) + dadosDaJanela(janela.get()));
  EXPECT_TRUE(restantes.isEmpty()) << "still Portuguese in language " << idioma << ":\n"
                                   << restantes.join(QLatin1Char('\n')).toStdString();
  // The walk did see the window: captions, buttons, hints, grid titles, the shift panel, the health row.
  EXPECT_GE(portugues.size(), 40);
  const QStringList foras = textosFora(janela.get());
  ASSERT_EQ(foras.size(), forasPt.size());
  ASSERT_GE(foras.size(), 2);
  for (int i = 0; i < foras.size(); ++i) EXPECT_NE(foras[i].toStdString(), forasPt[i].toStdString());

  // A box the window raises, and the reason the status line then gives.
  const Recusa recusa = iniciarLinhaSerial();
  ASSERT_FALSE(recusaPt.texto.isEmpty());
  EXPECT_NE(recusa.titulo.toStdString(), recusaPt.titulo.toStdString());
  EXPECT_NE(recusa.texto.toStdString(), recusaPt.texto.toStdString());
  EXPECT_FALSE(recusa.texto.isEmpty());
  EXPECT_TRUE(recusa.status.startsWith(textoParado() + QStringLiteral(" – "))) << recusa.status.toStdString();
  EXPECT_FALSE(recusa.status.startsWith(QStringLiteral("Parado"))) << recusa.status.toStdString();

  // The health row of a running line: each piece's name and hint.
  const QStringList saude = saudeDaLinhaRodando();
  ASSERT_EQ(saude.size(), saudePt.size());
  for (int i = 0; i < saude.size(); ++i) EXPECT_NE(saude[i].toStdString(), saudePt[i].toStdString());
}

INSTANTIATE_TEST_SUITE_P(EspanholEIngles, IdiomaJanelaTest,
                         ::testing::Values(module::TsiLangDispatcher::kEspanhol, module::TsiLangDispatcher::kIngles));

}  // namespace
}  // namespace pa::production::window::test

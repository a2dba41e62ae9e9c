// The monitor in Spanish and English: every text a person reads on it, and in the boxes it raises,
// is in that language. Each text is compared with the same widget's text in Portuguese; only data
// (the station, the lines, the date) and the few words the two languages share may stay the same.
#include "janela_fixture.h"
#include "module/data_module.h"
#include "ui/window/motivo_parada.h"
#include "vigia_modal.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>

namespace pa::production::window::test {
namespace {

// Where a text sits, by the widgets' names (or kind and position where a widget has none), and
// which of its texts it is.
QString caminho(const QWidget* w, const QWidget* raiz) {
  QStringList partes;
  for (const QWidget* p = w; p && p != raiz; p = p->parentWidget()) {
    QString nome = p->objectName();
    if (nome.isEmpty() && p->parentWidget())
      nome = QString::fromLatin1(p->metaObject()->className()) + QLatin1Char('#') +
             QString::number(p->parentWidget()->children().indexOf(const_cast<QWidget*>(p)));
    partes.prepend(nome);
  }
  return partes.join(QLatin1Char('/'));
}

QMap<QString, QString> textosVisiveis(QWidget* janela) {
  QMap<QString, QString> textos;
  textos.insert(QStringLiteral("windowTitle"), janela->windowTitle());
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(janela)) continue;
    const QString k = caminho(w, janela);
    textos.insert(k + QStringLiteral(":toolTip"), w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) textos.insert(k + QStringLiteral(":text"), l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) textos.insert(k + QStringLiteral(":text"), b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) textos.insert(k + QStringLiteral(":title"), g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) textos.insert(k + QStringLiteral(":text"), e->text());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) textos.insert(k + QStringLiteral(":item%1").arg(i), c->itemText(i));
    if (auto* t = qobject_cast<QTableView*>(w))
      for (int i = 0; i < t->model()->columnCount(); ++i)
        textos.insert(k + QStringLiteral(":header%1").arg(i), t->model()->headerData(i, Qt::Horizontal).toString());
    const auto acoes = w->actions();
    for (int i = 0; i < acoes.size(); ++i) textos.insert(k + QStringLiteral(":action%1").arg(i), acoes[i]->text());
  }
  return textos;
}

// Data, not captions: the station's name, the operator's lines, the date (and its editor's field).
bool ehDado(const QString& chave) {
  static const QStringList dados = {QStringLiteral("edtestacao:"), QStringLiteral("DBLookupComboBox1"),
                                    QStringLiteral("cxDateEdit1")};
  return std::any_of(dados.begin(), dados.end(), [&](const QString& d) { return chave.contains(d); });
}

// Words the language writes as Portuguese does, and the key's name.
QSet<QString> mesmasPalavras(int idioma) {
  QSet<QString> comuns = {QStringLiteral("F10")};
  if (idioma == module::TsiLangDispatcher::kEspanhol)
    comuns += {QStringLiteral("Iniciar"), QStringLiteral("Registro"), QStringLiteral("Tara"), QStringLiteral("OP")};
  return comuns;
}

bool semLetras(const QString& texto) {
  static const QRegularExpression letra(QStringLiteral("\\p{L}"));
  return !texto.contains(letra);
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
};

TEST_P(IdiomaJanelaTest, NenhumTextoDaJanelaFicaEmPortugues) {
  selecionaLinha(kLinhaTorfresma);  // the fixture opened the window in Portuguese
  const QMap<QString, QString> portugues = textosVisiveis(janela.get());
  const Recusa recusaPt = iniciarLinhaSerial();

  idioma = GetParam();
  abreJanela();
  selecionaLinha(kLinhaTorfresma);
  const QMap<QString, QString> traduzidos = textosVisiveis(janela.get());
  ASSERT_EQ(traduzidos.keys(), portugues.keys());
  const QSet<QString> comuns = mesmasPalavras(idioma);
  int comparados = 0;
  for (auto it = traduzidos.cbegin(); it != traduzidos.cend(); ++it) {
    const QString& pt = portugues.value(it.key());
    if (pt.isEmpty() || semLetras(pt) || ehDado(it.key())) continue;
    ++comparados;
    if (comuns.contains(pt)) continue;
    EXPECT_NE(it.value().toStdString(), pt.toStdString()) << "still Portuguese in language " << idioma << ": "
                                                          << it.key().toStdString();
  }
  // The walk did see the window: captions, buttons, hints, grid titles, the status line.
  EXPECT_GE(comparados, 20);

  // A box the window raises, and the reason the status line then gives.
  const Recusa recusa = iniciarLinhaSerial();
  ASSERT_FALSE(recusaPt.texto.isEmpty());
  EXPECT_NE(recusa.titulo.toStdString(), recusaPt.titulo.toStdString());
  EXPECT_NE(recusa.texto.toStdString(), recusaPt.texto.toStdString());
  EXPECT_FALSE(recusa.texto.isEmpty());
  EXPECT_TRUE(recusa.status.startsWith(textoParado() + QStringLiteral(" – "))) << recusa.status.toStdString();
  EXPECT_FALSE(recusa.status.startsWith(QStringLiteral("Parado"))) << recusa.status.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EspanholEIngles, IdiomaJanelaTest,
                         ::testing::Values(module::TsiLangDispatcher::kEspanhol, module::TsiLangDispatcher::kIngles));

}  // namespace
}  // namespace pa::production::window::test

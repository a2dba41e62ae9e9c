/*
 * Drives a numeric edit control through real key, mouse and focus events and checks its text,
 * caret and selection. The fixture builds a fresh window for each test and waits until the edit
 * has the focus, since keys and focus changes depend on it. Parsing and drawn text are checked by
 * direct calls, and the range check by moving the focus to the second control.
 */
#include "ui/dialogs/num_edit.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace pa::dialogs {
namespace {

// A NumEdit with the focus in a shown window, and a second control to move the focus to.
class NumEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    janela = std::make_unique<QWidget>();
    auto* l = new QVBoxLayout(janela.get());
    edit = new TNumEdit(janela.get());
    outro = new QLineEdit(janela.get());
    l->addWidget(edit);
    l->addWidget(outro);
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    janela->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }));
  }
  // The text being edited, caret at `cursor` with nothing selected.
  void editando(const QString& texto, int cursor) {
    // setText moves the caret to the end, so the wanted position is set after it.
    edit->setText(texto);
    edit->setCursorPosition(cursor);
    edit->deselect();
  }

  // Owns both controls below as their parent; they must not be deleted separately.
  std::unique_ptr<QWidget> janela;
  TNumEdit* edit = nullptr;
  QLineEdit* outro = nullptr;
};

struct CasoTecla {
  const char* nome;
  int decimais;
  QString texto;
  int cursor;
  char tecla;
  QString esperado;
  int cursorEsperado;  // -1: not checked
};

TEST_F(NumEditTest, FiltraCadaTeclaDigitada) {
  // With two decimals, a digit typed among full decimals pushes the last one out: '7' at caret 3
  // of "12,50" gives "12,750", cut to "12,75". A comma typed into "1234" at caret 1 gives "1,234",
  // cut to "1,23".
  const CasoTecla casos[] = {
      {"ultima decimal cheia recusa", 2, "12,50", 5, '7', "12,50", 5},
      {"entre decimais troca a ultima", 2, "12,50", 4, '7', "12,57", 5},
      {"logo apos a virgula", 2, "12,50", 3, '7', "12,75", 4},
      {"menos em positivo", 2, "15", 2, '-', "-15", 3},
      {"menos em negativo", 2, "-15", 3, '-', "15", 2},
      {"menos em zero", 2, "0", 1, '-', "0", 1},
      {"ponto vira virgula", 2, "12", 2, '.', "12,", 3},
      {"virgula sem decimais", 0, "12", 2, ',', "12", 2},
      {"letra", 2, "12", 2, 'a', "12", 2},
      {"digito antes do sinal", 2, "-15", 0, '3', "-15", 0},
      {"segunda virgula so move o cursor", 2, "12,5", 1, ',', "12,5", 3},
      {"virgula corta o excesso de decimais", 2, "1234", 1, ',', "1,23", 2},
      {"digito na parte inteira", 2, "12,50", 1, '9', "192,50", 2},
  };
  for (const CasoTecla& c : casos) {
    SCOPED_TRACE(c.nome);
    // Set before the text, because changing the decimals can rewrite what the edit already holds.
    edit->setDecimals(c.decimais);
    editando(c.texto, c.cursor);
    QTest::keyClick(edit, c.tecla);
    EXPECT_EQ(edit->text(), c.esperado);
    if (c.cursorEsperado >= 0) {
      EXPECT_EQ(edit->cursorPosition(), c.cursorEsperado);
    }
  }
}

// At this same caret a digit is refused because the decimals are full; deleting must still work.
TEST_F(NumEditTest, BackspaceNoFimDasDecimaisPassa) {
  editando(QStringLiteral("12,50"), 5);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("12,5"));
}

// A selection turns off the sign toggle that makes "15" into "-15": the minus replaces the text
// and starts a new negative number.
TEST_F(NumEditTest, MenosComTudoSelecionadoSubstituiOTexto) {
  edit->setText(QStringLiteral("15"));
  edit->selectAll();
  QTest::keyClick(edit, '-');
  EXPECT_EQ(edit->text(), QStringLiteral("-"));
}

TEST_F(NumEditTest, LeValorDoTexto) {
  EXPECT_DOUBLE_EQ(TNumEdit::lerValor(QStringLiteral("1.234,56")), 1234.56);
  EXPECT_DOUBLE_EQ(TNumEdit::lerValor(QStringLiteral("abc")), 0);
  EXPECT_DOUBLE_EQ(TNumEdit::lerValor(QStringLiteral("-12,5")), -12.5);
  EXPECT_DOUBLE_EQ(TNumEdit::lerValor(QStringLiteral("-0")), 0);
  EXPECT_DOUBLE_EQ(TNumEdit::lerValor(QStringLiteral("1,2,3")), 1.23);  // only the first separator counts
}

TEST_F(NumEditTest, DesenhaAgrupadoEEditaFixo) {
  edit->setValue(1234.5);
  EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
  EXPECT_EQ(edit->textoDesenhado(), QStringLiteral("1.234,50"));
  edit->setShowSeparator(false);
  EXPECT_EQ(edit->textoDesenhado(), QStringLiteral("1234,50"));
  // 1234.5 rounds half up to 1235; rounding half to even would give 1234.
  edit->setDecimals(0);
  EXPECT_EQ(edit->text(), QStringLiteral("1235"));
}

TEST_F(NumEditTest, GanharFocoSelecionaTudo) {
  edit->setValue(42);
  // Focus has to leave first, so that the click is what brings it back.
  outro->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return outro->hasFocus(); }));
  QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("42,00"));
}

TEST_F(NumEditTest, ForaDoIntervaloChamaOEventoEGuardaOFoco) {
  int chamadas = 0;
  edit->OnOutOfRange = [&](TNumEdit*) { ++chamadas; };
  edit->setMinValue(1);
  edit->setMaxValue(10);
  edit->setValue(11);
  outro->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }));
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("11,00"));

  // The limits are inclusive: 10 equals the maximum, so the focus may leave and the count stays at
  // 1.
  edit->setValue(10);
  outro->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([this] { return outro->hasFocus(); }));
  QCoreApplication::processEvents();  // the focus is taken back by a posted call, when it is
  EXPECT_TRUE(outro->hasFocus());
  EXPECT_EQ(chamadas, 1);
}

}  // namespace
}  // namespace pa::dialogs

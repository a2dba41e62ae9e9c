/*
 * Drives the print preview dialog through real key presses, button clicks and combo changes, with
 * a small report that only draws page numbers. The fixture attaches the report, shows the window
 * and waits until the page edit has focus, because the tests send their keys to that edit. They
 * then check that the viewer's page, zoom and scroll bar and the edit's number agree. The last
 * test runs without the fixture, since Execute blocks until the dialog closes.
 */
#include "ui/dialogs/num_edit.h"
#include "ui/dialogs/relatorio.h"
#include "ui/dialogs/tf_preview.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace pa::dialogs {
namespace {

// A report of numbered pages, no data behind it.
class PaginasNumeradas : public Relatorio {
public:
  explicit PaginasNumeradas(int n) : n_(n) {}
  QString titulo() const override { return QStringLiteral("Páginas"); }
  QPageLayout layoutPagina() const override { return layoutCarta(); }
  void gerar() override { ++geracoes; }
  int paginas() const override { return n_; }
  void desenharPagina(QPainter& p, int pagina) const override {
    p.setFont(fontePagina(QStringLiteral("Arial"), 40));
    p.drawText(QRectF(0, 0, 612, 792), Qt::AlignCenter, QString::number(pagina));
  }
  // Counts calls to gerar(), so a test can tell one generation from a repeated one.
  int geracoes = 0;

private:
  int n_;
};

class PreviewTest : public ::testing::Test {
protected:
  // The report is attached before show(), which is expected to generate it. A failed ASSERT here
  // keeps the test body from running, so no test types into an unfocused edit.
  void SetUp() override {
    preview = std::make_unique<TF_Preview>();
    preview->ppViewer1->setReport(&relatorio);
    preview->resize(800, 600);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview->NumEdit1->hasFocus(); }));
  }
  int pagina() const { return preview->ppViewer1->absolutePageNo(); }
  QScrollBar* vertical() const { return preview->ppViewer1->verticalScrollBar(); }
  void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(preview->NumEdit1, k, m); }

  // Declared before preview and so destroyed after it: the viewer is given a bare pointer to this
  // report.
  PaginasNumeradas relatorio{4};
  std::unique_ptr<TF_Preview> preview;
};

TEST_F(PreviewTest, AoMostrarGeraUmaVezEFicaNaPrimeiraPagina) {
  EXPECT_TRUE(preview->Executed);
  EXPECT_EQ(relatorio.geracoes, 1);
  EXPECT_EQ(pagina(), 1);
  EXPECT_EQ(preview->NumEdit1->Value(), 1);
  EXPECT_EQ(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
  EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página 1 de 4"));
  preview->AdrockComboBox1->setFocus();
  preview->NumEdit1->setFocus();
  QCoreApplication::processEvents();  // whatever the focus change posted has run
  EXPECT_EQ(relatorio.geracoes, 1);  // the focus coming back does not generate again
}

TEST_F(PreviewTest, TamanhoNormalE100PorCentoDaoOMesmoZoom) {
  // Entries 2 and 7 must end at the same scale, entry 5 at half of it; entry 1 switches from a
  // percentage to fitting the whole page.
  preview->AdrockComboBox1Change(2);
  const double normal = preview->ppViewer1->escala();
  EXPECT_EQ(preview->ppViewer1->zoomSetting(), TppViewer::ZoomSetting::Percentage);
  preview->AdrockComboBox1Change(7);
  EXPECT_DOUBLE_EQ(preview->ppViewer1->escala(), normal);
  EXPECT_EQ(preview->ppViewer1->zoomPercentage(), 100);
  preview->AdrockComboBox1Change(5);
  EXPECT_DOUBLE_EQ(preview->ppViewer1->escala(), normal / 2);
  preview->AdrockComboBox1Change(1);
  EXPECT_EQ(preview->ppViewer1->zoomSetting(), TppViewer::ZoomSetting::WholePage);
  EXPECT_EQ(vertical()->maximum(), 0);  // the whole page fits
  EXPECT_TRUE(preview->NumEdit1->hasFocus());
}

TEST_F(PreviewTest, PageDownEPageUpNasPontas) {
  // With a maximum of 0 the top and bottom of a page would be the same position, and the scroll
  // checks below would prove nothing.
  ASSERT_GT(vertical()->maximum(), 0) << "page width zoom must overflow the 600-pixel window";
  tecla(Qt::Key_PageDown);
  EXPECT_EQ(pagina(), 1);
  // One press scrolls ten single steps, or less when the bottom is nearer.
  EXPECT_EQ(vertical()->value(), std::min(vertical()->maximum(), 10 * vertical()->singleStep()));

  tecla(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(pagina(), 4);
  vertical()->setValue(vertical()->maximum());
  tecla(Qt::Key_PageDown);  // bottom of the last page: stays, back to its top
  EXPECT_EQ(pagina(), 4);
  EXPECT_EQ(vertical()->value(), 0);

  tecla(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(pagina(), 1);
  vertical()->setValue(0);
  tecla(Qt::Key_PageUp);  // top of the first page: stays, down to its bottom
  EXPECT_EQ(pagina(), 1);
  EXPECT_EQ(vertical()->value(), vertical()->maximum());

  tecla(Qt::Key_PageDown);  // at the bottom of page 1: the top of page 2
  EXPECT_EQ(pagina(), 2);
  EXPECT_EQ(vertical()->value(), 0);
  EXPECT_EQ(preview->NumEdit1->Value(), 2);
}

// Ctrl+End changes page, but with Shift added End only scrolls to the bottom of the current page,
// as Home alone only scrolls to its top.
TEST_F(PreviewTest, SoCtrlSozinhoMudaDePagina) {
  vertical()->setValue(0);
  tecla(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pagina(), 1);
  EXPECT_EQ(vertical()->value(), vertical()->maximum());
  tecla(Qt::Key_Home);
  EXPECT_EQ(pagina(), 1);
  EXPECT_EQ(vertical()->value(), 0);
  tecla(Qt::Key_Down);
  EXPECT_EQ(vertical()->value(), vertical()->singleStep());
  tecla(Qt::Key_Up);
  EXPECT_EQ(vertical()->value(), 0);
}

TEST_F(PreviewTest, EnterVaiParaAPaginaDigitada) {
  // Selecting first makes the typed digit replace the 1 already in the edit instead of joining it.
  preview->NumEdit1->selectAll();
  QTest::keyClick(preview->NumEdit1, '3');
  tecla(Qt::Key_Return);
  EXPECT_EQ(pagina(), 3);
  preview->NumEdit1->selectAll();
  QTest::keyClicks(preview->NumEdit1, QStringLiteral("99"));
  tecla(Qt::Key_Enter);
  EXPECT_EQ(pagina(), 4);  // the viewer stops at the last page
  EXPECT_EQ(preview->NumEdit1->Value(), 4);
}

TEST_F(PreviewTest, BotoesDePaginaESairFecha) {
  // From page 1 the four clicks go to 4, 3, 1 and 2: last, previous, first, next.
  preview->SpeedButton6->click();
  EXPECT_EQ(pagina(), 4);
  preview->SpeedButton4->click();
  EXPECT_EQ(pagina(), 3);
  preview->SpeedButton3->click();
  EXPECT_EQ(pagina(), 1);
  preview->SpeedButton5->click();
  EXPECT_EQ(pagina(), 2);
  preview->B_Sair->click();
  EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewTest, SalvaTodasAsPaginasEmPdf) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("p.pdf"));
  ASSERT_TRUE(preview->salvarPdf(arquivo));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // "/Type /Page" also matches the start of "/Type /Pages", so the page tree nodes are subtracted:
  // 5 matches less 1 node leaves 4 pages.
  EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 4);
}

TEST(PreviewExecute, ModalAteFechar) {
  PaginasNumeradas relatorio(2);
  TF_Preview preview;
  bool visto = false;
  // Queued before Execute because that call does not return until the dialog closes; the dialog's
  // own loop runs this check and then presses Escape.
  QTimer::singleShot(0, &preview, [&] {
    visto = preview.isVisible() && preview.windowTitle() == QStringLiteral("Visualização") && preview.Executed;
    QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
  });
  preview.Execute(relatorio);
  EXPECT_TRUE(visto);
  EXPECT_EQ(preview.ppViewer1->report(), nullptr);
}

}  // namespace
}  // namespace pa::dialogs

#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace pa::dialogs {

class Relatorio;
class TNumEdit;

// The report viewer: one page at a time on a grey desk, 30 pixels of dead space around it,
// zoomed to the page width, the whole page or a percentage of its real size.
class TppViewer : public QAbstractScrollArea {
  Q_OBJECT
public:
  enum class ZoomSetting { PageWidth, WholePage, Percentage };

  explicit TppViewer(QWidget* parent = nullptr);

  void setReport(Relatorio* relatorio);  // not owned
  Relatorio* report() const { return relatorio_; }
  // Generates the report for the screen and shows its first page.
  void generate();
  bool generated() const { return gerado_; }

  int absolutePageNo() const { return pagina_; }  // from 1; 0 before generation
  int pageCount() const;
  void firstPage() { gotoPage(1); }
  void priorPage() { gotoPage(pagina_ - 1); }
  void nextPage() { gotoPage(pagina_ + 1); }
  void lastPage() { gotoPage(pageCount()); }
  // A number beyond the report stops at its first or last page.
  void gotoPage(int pagina);

  ZoomSetting zoomSetting() const { return zoom_; }
  void setZoomSetting(ZoomSetting z);
  int zoomPercentage() const { return percentual_; }
  void setZoomPercentage(int percentual);
  // Screen pixels per point of paper, as the current zoom works it out.
  double escala() const;

  QString status() const { return status_; }
  // Through the platform's print dialog, on the chosen printer (CUPS here).
  void print();

  static constexpr int kEspacoMorto = 30;

signals:
  void pageChanged(int pagina);
  void statusChanged(const QString& status);

protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  QSize tamanhoPaginaPx() const;
  void ajustarBarras();
  void definirStatus(const QString& s);

  Relatorio* relatorio_ = nullptr;
  bool gerado_ = false;
  int pagina_ = 0;
  ZoomSetting zoom_ = ZoomSetting::PageWidth;
  int percentual_ = 100;
  QString status_;
  mutable QImage cache_;
  mutable int cachePagina_ = 0;
  mutable double cacheEscala_ = 0;
};

// The module's report preview: page navigation, zoom and printing around the viewer.
class TF_Preview : public QDialog {
  Q_OBJECT
public:
  explicit TF_Preview(QWidget* parent = nullptr);

  // Binds the report and shows the window modally; returns when the operator closes it.
  void Execute(Relatorio& relatorio);

  // For robots and tests: every page of the bound report to a PDF file.
  Q_INVOKABLE bool salvarPdf(const QString& arquivo);

  void FormShow();
  void AdrockComboBox1Change(int indice);
  void NumEdit1Enter();
  void NumEdit1Exit();
  // The keys of the page number edit; true when the key was used.
  bool NumEdit1KeyDown(int tecla, Qt::KeyboardModifiers modificadores);
  void ppViewer1PageChange();
  void ppViewer1StatusChange();
  void B_ImprimeClick();

  TppViewer* ppViewer1 = nullptr;
  QToolButton* B_Sair = nullptr;
  QToolButton* B_Imprime = nullptr;
  QToolButton *SpeedButton3 = nullptr, *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
  TNumEdit* NumEdit1 = nullptr;
  QComboBox* AdrockComboBox1 = nullptr;
  QLabel* L_Status = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  bool Executed = false;

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;
};

}  // namespace pa::dialogs

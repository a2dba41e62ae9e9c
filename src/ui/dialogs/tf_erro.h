#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace pa::dialogs {

// The error dialog: the operator sees the ERP's own message for an error, never the raw text,
// which stays one click away as technical information. One instance lives from library start to
// LibExit and is reused, hidden between errors.
class TF_Erro : public QDialog {
  Q_OBJECT
public:
  // The translation runs on the module's shared connection, reached when an error arrives (the
  // dialog is created before the data module).
  explicit TF_Erro(QWidget* parent = nullptr);

  // The application-wide exception handler: accounting-posting errors list their inconsistencies,
  // every other error is shown translated in this dialog (modal). One error at a time: an error
  // raised while one is being handled (an event run by the open dialog's loop) waits until it closes.
  void Translate(QObject* Sender, const std::exception& E);
  void Translate(const QString& texto);

  void SpeedButton1Click();
  void Copiarinformaestcnicas1Click();

  // The two clipboard sections, lines ended by CR LF.
  QString informacoesTecnicas() const;

  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Copiarinformaestcnicas1 = nullptr;
  QAction* Fechar1 = nullptr;
  QString sMensagemTecnica;

protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void construir();
  void retraduzir();
  void tratar(const QString& texto);
  void mostrar(const QString& texto);
  QString traduzir(const QString& texto) const;
  void processarContabilizacao();

  QStringList pendentes_;  // raw texts of errors waiting for the one on screen, oldest first
  bool tratando_ = false;
};

// The raw text of an exception: a database error's own message, or what() read as UTF-8.
QString textoExcecao(const std::exception& e);

}  // namespace pa::dialogs

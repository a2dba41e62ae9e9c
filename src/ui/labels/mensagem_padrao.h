#pragma once

#include "labels/mensagens.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QFrame;

namespace pa::labels {

// The operator message dialog of the label job: a red, bold, centred text and an "Ok" button.
class TF_MensagemPadrao : public QDialog {
  Q_OBJECT
public:
  explicit TF_MensagemPadrao(QWidget* parent = nullptr);

  QFrame* pnlMsg;
  QLabel* lblMsg;
  QPushButton* btnOk;
  QPushButton* btnSim;
  QPushButton* btnNao;
  bool DisparaSomErro = false;

protected:
  void showEvent(QShowEvent* event) override;
};

// Plays the error sound: the wave file of the label settings when it exists (played by the
// system's player, without waiting), else the system beep. Failures are ignored.
void tocarSomErro();

// Shows the dialog modally with the text (trimmed, its carriage returns shown as line breaks), font size and sound; returns when the operator
// closes it. User-interface thread only.
void ExibirMensagemPadrao(const QString& texto, int tamanhoFonte, bool som);

// The window's way for label job messages. A message never holds the job, nor so the box waiting
// for its label: it is shown on the user-interface thread (with its sound) while the job goes on.
// One dialog at a time, not modal, so the operator can still stop the line: it stays until he
// presses Ok, and a message that comes while it is up replaces its text and sounds again instead
// of stacking another dialog.
class MensagensJanela : public MensagensOperador {
public:
  MensagensJanela();
  ~MensagensJanela() override;
  // -- any thread; returns at once.
  void mostrar(const MensagemOperador& mensagem) override;

private:
  struct Estado;  // the dialog, touched on the user-interface thread only
  std::shared_ptr<Estado> estado_;
};

}  // namespace pa::labels

#pragma once

#include "labels/mensagens.h"

#include <QDialog>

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

// The window's way for label job messages: each is shown on the user-interface thread while the
// job's thread waits.
class MensagensJanela : public MensagensOperador {
public:
  void mostrar(const MensagemOperador& mensagem) override;
};

}  // namespace pa::labels

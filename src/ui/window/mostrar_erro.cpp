#include "ui/window/mostrar_erro.h"

#include "ui/dialogs/tratador_excecoes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

namespace pa::production::window {

void mostrarErro(QWidget* janela, const std::exception& erro) {
  // The application's handler (the error dialog, once DBSync installed it) takes it; before that,
  // or in a program without the module's start, the raw text in a plain box.
  if (dialogs::tratarExcecao(janela, erro)) return;
  QMessageBox::critical(janela, QCoreApplication::translate("MostrarErro", "Erro"), QString::fromUtf8(erro.what()));
}

}  // namespace pa::production::window

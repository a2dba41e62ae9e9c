/*
 * Shows an exception's text, read as UTF-8, in a modal box that blocks until closed.
 */
#include "production/window/mostrar_erro.h"

#include <QMessageBox>
#include <QString>

namespace pa::production::window {

void mostrarErro(QWidget* janela, const std::exception& erro) {
  QMessageBox::critical(janela, QStringLiteral("Erro"), QString::fromUtf8(erro.what()));
}

}  // namespace pa::production::window

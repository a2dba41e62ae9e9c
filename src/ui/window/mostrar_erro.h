#pragma once

#include "db/database_error.h"

#include <exception>

class QWidget;

namespace pa::production::window {

// Where an error of a window handler is shown to the operator. One place, so the module's error
// dialog can take over without touching the handlers.
void mostrarErro(QWidget* janela, const std::exception& erro);

// Runs a handler and shows whatever it throws, except a lost database session (see below).
template <typename F>
void protegido(QWidget* janela, F&& handler) {
  try {
    handler();
  } catch (const db::SessaoPerdida&) {
    // No dialog: the window tells the operator on its status line and log when the session breaks
    // and when it is back, and a dialog for every refresh in between would only pile up.
  } catch (const std::exception& e) {
    mostrarErro(janela, e);
  }
}

}  // namespace pa::production::window

#pragma once

#include <exception>

class QWidget;

namespace pa::production::window {

// Where an error of a window handler is shown to the operator. One place, so the module's error
// dialog can take over without touching the handlers.
void mostrarErro(QWidget* janela, const std::exception& erro);

// Runs a handler and shows whatever it throws.
template <typename F>
void protegido(QWidget* janela, F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    mostrarErro(janela, e);
  }
}

}  // namespace pa::production::window

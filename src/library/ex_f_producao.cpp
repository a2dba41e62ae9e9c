#include "library/export.h"
#include "library/library_start.h"

#include "ui/window/abrir_monitor.h"

// Opens the automated production monitor. The first argument is the host's and is not used.
PA_EXPORT void Ex_F_ProducaoAutomatizada(void* /*aplicacao*/, bool modal) {
  pa::library::iniciarBiblioteca();
  pa::production::window::abrirMonitor(modal);
}

#include "library/library_start.h"

#include "library/shared_objects.h"

#include <mutex>

namespace pa::library {

namespace {
std::once_flag g_inicio;
bool g_iniciada = false;
}  // namespace

// Not from a static object while the library loads: the order in which the other files' constants
// are built at load time is the linker's, and a dialog made before its file's texts exist keeps
// empty ones (the search operators came out blank and their statements broke).
void iniciarBiblioteca() {
  std::call_once(g_inicio, [] {
    module::criarObjetosCompartilhados();
    g_iniciada = true;
  });
}

bool bibliotecaIniciada() { return g_iniciada; }

}  // namespace pa::library

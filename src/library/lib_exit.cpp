#include "library/export.h"
#include "library/library_start.h"
#include "library/shared_objects.h"

// Frees what the library created; the host calls it once before it unloads the library.
PA_EXPORT int LibExit() {
  if (pa::library::bibliotecaIniciada()) pa::module::liberarObjetosCompartilhados();
  return 0;
}

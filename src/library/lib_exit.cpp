#include "library/export.h"
#include "library/shared_objects.h"

// Frees what the library created; the host calls it once before it unloads the library.
PA_EXPORT int LibExit() {
  pa::module::liberarObjetosCompartilhados();
  return 0;
}

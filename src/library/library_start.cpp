#include "library/shared_objects.h"

namespace {

// Runs once, when the host loads the library (after the host made its application object), before
// any export can be called.
struct InicioBiblioteca {
  InicioBiblioteca() { pa::module::criarObjetosCompartilhados(); }
};

const InicioBiblioteca g_inicio;

}  // namespace

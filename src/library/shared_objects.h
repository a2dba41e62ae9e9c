#pragma once

namespace pa::module {

// The objects the library creates when it is loaded and frees in LibExit, each reached through a
// module-wide reference.
void criarObjetosCompartilhados();
// Frees them in the reverse of the host's expectations: dialogs first, the data module last,
// each reference cleared before its object goes.
void liberarObjetosCompartilhados();

}  // namespace pa::module

#pragma once

namespace pa::library {

// Creates the library's shared objects once, on the host's first call into the library (every
// export but LibExit calls it first); later calls do nothing. Main thread.
void iniciarBiblioteca();
// Whether they were created (LibExit frees only what exists).
bool bibliotecaIniciada();

}  // namespace pa::library

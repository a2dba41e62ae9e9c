#pragma once

#include <QString>

namespace pa::production::window {

// A text the worker, a reading source or a peripheral handed to the screen (in Portuguese, as its
// log keeps it), in the interface language. Catalogue messages and data come back as they are.
QString textoTela(const QString& texto);

}  // namespace pa::production::window

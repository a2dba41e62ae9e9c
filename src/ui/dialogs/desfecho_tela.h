#pragma once

#include <QString>

namespace pa::dialogs {

// A box's outcome as stored (a log row's message, the catalogue's text the database returns) in
// the operator's language: a catalogue code the module knows gets the catalogue's text in that
// language, what the stored message adds after the catalogue's text (a cause) stays as it is,
// and anything else is shown as stored. The stored rows never change; whoever shows this shows
// the stored text on hover.
QString desfechoNaTela(const QString& armazenada);

}  // namespace pa::dialogs

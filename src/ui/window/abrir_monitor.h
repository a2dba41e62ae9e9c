#pragma once

namespace pa::production::window {

// Opens the automated production monitor on the module's session, the way the host asks for it:
// modal (returns when the operator closes it, and the window is freed) or not (the window frees
// itself on close). A server clock far from the local one is refused with a warning; whatever
// fails is shown to the operator, never thrown to the host.
void abrirMonitor(bool modal);

}  // namespace pa::production::window

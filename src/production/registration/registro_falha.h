#pragma once

#include "db/connection.h"
#include "production/registration/registro_producao.h"

namespace pa::production {

// Writes the fault row of a run. When the session is lost, the row cannot be written now: it is
// kept, in order, and written as soon as the session is back, before any other statement. True when
// it was written now; false when it waits for the session. Other database errors propagate.
//
// A row whose insert broke with the session may already be in: it is looked up by its id before
// it is written again, so that it is neither lost nor doubled.
bool gravarRegistroFalha(db::Connection& conexao, const RegistroProducao& registro);

}  // namespace pa::production

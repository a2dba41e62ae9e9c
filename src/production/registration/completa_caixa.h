#pragma once

#include "db/query.h"
#include "production/caixa.h"
#include "production/registration/conclusao_caixa.h"
#include "production/registration/registro_caixa.h"

namespace pa::production {

// Step 8 found the pre-label used. When its box still owes something (its end-of-box record says
// so), this reading completes it, at whichever station and after whatever restart: a box owing
// its label gets it (etiquetaReimpressa), a box labelled but never answered is answered again
// (respostaReenviada); either way the box takes the registered box's line, order and date for its
// rows, one row says what was done, and the worker answers "200" as for a new box. A label that
// fails again sets vERRO (9992), one past its deadline kLeituraExpirada.
// Returns false when the box owes nothing, or another station is completing it right now: the
// reading is then refused as a used pre-label.
bool completaCaixa(Caixa& c, RegistroCaixa& registro, ConclusaoCaixa& conclusao, db::Query& Q_LinhaProducao);

}  // namespace pa::production

#pragma once

#include "production/caixa.h"
#include "production/registration/registro_producao.h"

#include <QString>

namespace pa::production {

// The outcome row of a box: its line, pre-label, box record, date and order as far as it got,
// its reading as received and the message.
RegistroProducao registroDaCaixa(const Caixa& c, const QString& mensagem);

// The row of a rejected box: a box that never reached its pre-label's line counts on the
// station's line (linhaEstacao), and a pre-label that does not exist (0004), or one read out of a
// piece of a message, is not stored as one.
// Returns the row's id as text (the error label's box number).
QString inserirRegistroErro(LogProducao& log, const Caixa& c, qint64 linhaEstacao, const QString& mensagem);

}  // namespace pa::production

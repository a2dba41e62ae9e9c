#pragma once

#include "db/connection.h"
#include "db/query.h"
#include "production/caixa.h"
#include "production/registration/registro_caixa.h"

#include <QString>
#include <optional>

namespace pa::production {

// The id of the box of the pre-label read (FNumeroCaixa) that still owes its label, if any.
std::optional<double> caixaSemEtiqueta(db::Connection& conexao, const QString& FNumeroCaixa);

// Step 8 found the pre-label used: when its box still owes its label, prints it and logs the
// reprint (etiquetaReimpressa), or sets vERRO (9992 when it failed again), and returns true; false
// when the box has its label (or another station is printing it now). The box takes the
// registered box's line, order and date for its label and rows.
bool reimprimeEtiquetaPendente(Caixa& c, RegistroCaixa& registro, db::Query& Q_LinhaProducao);

}  // namespace pa::production

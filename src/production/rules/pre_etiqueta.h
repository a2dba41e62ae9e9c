#pragma once

#include "db/query.h"
#include "production/caixa.h"

namespace pa::production {

// The box takes line idLinha: Q_LinhaProducao is opened on it and its row (with the error-label
// flag) goes into the box. False when the line is not one the station may run (no row).
bool abreLinhaDaCaixa(Caixa& c, db::Query& Q_LinhaProducao, qint64 idLinha);

// Step 8: the pre-label read (FNumeroCaixa) already produced a box.
bool preEtiquetaUtilizada(db::Query& Q_Aux, const Caixa& c);

// Step 9: the pre-label exists (0004), its line may run here (0014), and no sample of it is still
// owed (0018); the box takes the pre-label's line and company.
void verificaPreEtiqueta(Caixa& c, db::Query& Q_Aux, db::Query& Q_LinhaProducao);

}  // namespace pa::production

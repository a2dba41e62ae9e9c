#pragma once

#include <QString>

#include "peripherals/parametrizacao_periferico.h"

namespace pa::db {
class Connection;
}

namespace pa::peripherals {

// The station's peripheral parameters for `empresa` and `estacao`: scale item `itemBalanca`, or the
// station's default item when it is 0. No row: the initial record, Parametrizado false. Database
// errors propagate.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(db::Connection& conexao, qint64 empresa,
                                                           const QString& estacao, qint64 itemBalanca);

// Stores `porta` as the port of the record's scale item (a blank name stores nothing). Database
// errors propagate.
void SalvarPortaSerialBalanca(db::Connection& conexao, const TParametrizacaoPeriferico& p, const QString& porta);

}  // namespace pa::peripherals

#pragma once

#include <QString>

// Statements of the line's box cycle, ported to PostgreSQL with their structure, aliases and binds.
namespace pa::production::sql {

// Columns of a production line row, shared by the window's line list and the worker's line query.
const QString& colunasLinha();

// Q_LinhaProducao: the line when it is active and automated, its company permitted, and the
// database user has at least one line assignment (not necessarily this one).
const QString& linhaProducao();

// Next id of an automatic-production row.
const QString& proximoIdProducaoAutomatica();
// Q_InsereProducao_Automatica: one log row per outcome; origem_automatica comes from the database.
const QString& insereProducaoAutomatica();

// Box cycle: a pre-label that already produced a box.
const QString& preEtiquetaUtilizada();
// Box cycle: the pre-label with its line's company.
const QString& preEtiquetaComEmpresa();

}  // namespace pa::production::sql

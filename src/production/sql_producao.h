#pragma once

#include <QString>

// Statements of the line's box cycle, ported to PostgreSQL with their structure, aliases and binds.
namespace pa::production::sql {

// Columns of a production line row, shared by the window's line list and the worker's line query.
extern const QString kColunasLinha;

// Q_LinhaProducao: the line when it is active and automated, its company permitted, and the
// database user has at least one line assignment (not necessarily this one).
extern const QString kLinhaProducao;

// Next id of an automatic-production row (through the worker's Q_Aux).
extern const QString kProximoIdProducaoAutomatica;
// Q_InsereProducao_Automatica: one log row per outcome; origem_automatica comes from the database.
extern const QString kInsereProducaoAutomatica;

// Box cycle: a pre-label that already produced a box.
extern const QString kPreEtiquetaUtilizada;
// Box cycle: the pre-label with its line's company.
extern const QString kPreEtiquetaComEmpresa;

}  // namespace pa::production::sql

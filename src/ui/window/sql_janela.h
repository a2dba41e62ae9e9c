#pragma once

#include <QString>

// The monitor window's own statements, ported to PostgreSQL with their structure, aliases and binds.
// Each is built on first use.
namespace pa::production::window::sql {

// Q_Empresa: the pseudo-line "TODAS" (id 0) and the user's active automated lines, by description.
const QString& kEmpresa();
// MainTable: the day's automatic-production rows of the line (0: every line) newer than :ultimo,
// newest first, at most :limite of them.
const QString& kMainTable();
// The :ultimo that makes MainTable bring the day's newest :limite rows of the line.
const QString& kInicioGrade();
// Q_Processo: the line's processes with manual output weighing, in sequence order.
const QString& kProcesso();
// Q_Parametros: the company's production parameters, with the server's time of day.
const QString& kParametros();
// Q_ParametrosProducao: the station's peripheral parameters for the company.
const QString& kParametrosProducao();
// Q_ValidaTodasLinhasAplipack / Q_ValidaTodasLinhasTorfresma: the user's active automated lines
// of that conveyor kind, with their link settings.
const QString& kValidaTodasLinhasAplipack();
const QString& kValidaTodasLinhasTorfresma();

}  // namespace pa::production::window::sql

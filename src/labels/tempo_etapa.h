#pragma once

#include <chrono>

namespace pa::labels {

// What a printer took to accept a label (connection, bytes, close), as the job's outputs measured
// it. Only labels it took count: a refused or timed-out send says nothing of the printer's pace,
// and counting it would make every later box look too slow to label. Any thread.
void registrarTempoImpressora(std::chrono::milliseconds tempo);

// The longest of the last sends recorded in this process (at most 20); 0 before the first.
std::chrono::milliseconds tempoImpressoraRecente();

// Forgets the record (a test's fresh start).
void esquecerTemposImpressora();

// How long the label step of a box with `copias` copies takes as this line runs it: the pause
// after each copy and the printer's time (the setting tempo_impressora_ms when set, else the
// measured one) for each copy. Before COMMIT, a box whose answer deadline leaves less than this is not
// registered: it could not be labelled and answered in time.
std::chrono::milliseconds tempoEtapaEtiqueta(int copias);

}  // namespace pa::labels

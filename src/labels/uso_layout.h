#pragma once

namespace pa::db {
class Connection;
}

namespace pa::labels {

// Marks a layout as used (AtualizaDataUtilizacaoLayout) after a label of it went out. The mark is
// bookkeeping: once the printer took the label, nothing that fails here may count the label as
// failed (the box would be refused and a second label printed for it). A mark that fails (the
// session just died, the call was refused) is logged and kept, and tried again before the next
// mark, on the session that one is given. Never throws. Label job's thread.
void marcarUsoLayout(db::Connection& conexao, double idLayout);

}  // namespace pa::labels

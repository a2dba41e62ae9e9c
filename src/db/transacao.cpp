#include "db/transacao.h"

namespace pa::db {

Transacao::Transacao(Connection& conexao) : conexao_(conexao), lock_(conexao.statementLock_) {
  conexao_.execute(QStringLiteral("BEGIN"), {});
  aberta_ = true;
  ++conexao_.transacoes_;
}

Transacao::~Transacao() {
  if (!aberta_) return;
  try {
    conexao_.execute(QStringLiteral("ROLLBACK"), {});
  } catch (...) {
    // A broken session has no transaction left to undo.
  }
  --conexao_.transacoes_;
}

void Transacao::commit() {
  aberta_ = false;
  // Counted out before COMMIT: whatever its outcome, the transaction is over.
  --conexao_.transacoes_;
  try {
    conexao_.execute(QStringLiteral("COMMIT"), {});
  } catch (const SessaoPerdida& e) {
    if (!e.emDuvida()) throw;
    // The server may have written everything before the session broke, or nothing: whoever reads
    // this (the fault row, the status line) must not take the work for undone. Only a look at the
    // data on the next session tells which.
    throw SessaoPerdida(QStringLiteral("Sessão perdida durante o COMMIT: a transação pode ter sido gravada. ") + e.message(), true);
  }
}

}  // namespace pa::db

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
  conexao_.execute(QStringLiteral("COMMIT"), {});
}

}  // namespace pa::db

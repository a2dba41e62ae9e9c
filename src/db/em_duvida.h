#pragma once

#include <QString>

namespace pa::db {

// The error text of a statement the session broke under after it was sent, outside a transaction,
// so that it may have committed. Whoever reads it (a fault row, the status line) must not take the
// work for undone: only a look at the data on the next session tells. The server's own message
// follows. A plain read or transaction control claims nothing and keeps the message as it is.
QString mensagemEmDuvida(const QString& sql, const QString& mensagem);

}  // namespace pa::db

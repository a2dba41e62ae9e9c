#pragma once

#include "db/connection.h"

#include <QString>
#include <mutex>

namespace pa::db {

// One transaction on the shared connection, kept whole: from BEGIN to COMMIT or ROLLBACK the
// connection runs the statements of this thread only, so no statement of another thread can land
// inside it or see it half done. The other threads wait for the end (the work inside must be short).
// Without commit(), the destructor rolls back and never throws.
class Transacao {
public:
  explicit Transacao(Connection& conexao);
  ~Transacao();
  Transacao(const Transacao&) = delete;
  Transacao& operator=(const Transacao&) = delete;

  // May throw; the transaction is over either way. A session lost while COMMIT was in flight
  // throws SessaoPerdida in doubt, whose text says the transaction may have been written
  // (mensagemEmDuvida).
  void commit();

private:
  Connection& conexao_;
  std::unique_lock<std::recursive_mutex> lock_;
  bool aberta_ = false;
};

}  // namespace pa::db

#pragma once

#include <QString>
#include <stdexcept>

namespace pa::db {

// A failed statement or connection. what() is the server's own message, untouched, because the
// ERP's error translation and the operator's log both work on that text.
class DatabaseError : public std::runtime_error {
public:
  explicit DatabaseError(const QString& message, QString sqlState = {})
      : std::runtime_error(message.toStdString()), message_(message), sqlState_(std::move(sqlState)) {}
  const QString& message() const { return message_; }
  const QString& sqlState() const { return sqlState_; }

private:
  QString message_;
  QString sqlState_;
};

// The session itself is gone (the server ended it, restarted, or cannot be reached), as opposed to
// a statement the server refused. The statement is never sent again by the connection: the caller
// decides. emDuvida() tells whether this statement may have committed: it reached the server before
// the session broke, outside a transaction (or it was the COMMIT). False: it was never sent, or the
// transaction it belonged to died with the session.
class SessaoPerdida : public DatabaseError {
public:
  SessaoPerdida(const QString& message, bool emDuvida) : DatabaseError(message), emDuvida_(emDuvida) {}
  bool emDuvida() const { return emDuvida_; }

private:
  bool emDuvida_;
};

}  // namespace pa::db

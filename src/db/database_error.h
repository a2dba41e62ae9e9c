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

}  // namespace pa::db

#pragma once

#include "host_options.h"

#include <QLibrary>
#include <QString>
#include <memory>

struct pg_conn;

namespace erp::host {

// The ERP client's side of the module contract: its own database session, the session parameters
// it leaves for the module, and the module library with its entry points. Steps throw
// std::runtime_error with the reason; the destructor releases whatever is still held, the module
// before the session.
class HostSession {
public:
  explicit HostSession(HostOptions options);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  void openSession();            // libpq, client_encoding UTF8
  void writeSessionParameters(); // *BDE*LANGUAGE, *BDE*DEFAULT COMPANY; current company
  void loadModule();
  void syncModule();             // DBSync(nullptr, session, nullptr)
  void releaseModule();          // LibExit, then unload
  void closeSession();

  const HostOptions& options() const { return options_; }
  pg_conn* session() const { return conn_; }
  QLibrary& library() { return library_; }

private:
  void exec(const char* sql, std::initializer_list<QByteArray> params);

  HostOptions options_;
  pg_conn* conn_ = nullptr;
  QLibrary library_;
  bool loaded_ = false;
};

}  // namespace erp::host

/*
 * Connects to PostgreSQL through libpq, stores the session's settings through SQL, then loads a
 * shared library and passes it that same connection. Every statement and DBSync use conn_, so
 * openSession must come first, and loadModule must precede syncModule. Release runs the other way:
 * the library is let go before the connection it was given is finished.
 */
#include "host_session.h"

#include <libpq-fe.h>
#include <stdexcept>
#include <vector>

namespace erp::host {
namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using LibExitFn = int (*)();

struct ResultFree { void operator()(PGresult* r) const { PQclear(r); } };

}  // namespace

HostSession::HostSession(HostOptions options) : options_(std::move(options)) {}

HostSession::~HostSession() {
  try {
    releaseModule();
  } catch (...) {
    // Tearing down: the module's own failure must not keep the session open.
  }
  closeSession();
}

void HostSession::openSession() {
  const QByteArray info = options_.conninfo.toUtf8();
  const char* keys[] = {"dbname", "client_encoding", nullptr};
  const char* values[] = {info.constData(), "UTF8", nullptr};
  // expand_dbname: the first dbname is a whole connection string.
  conn_ = PQconnectdbParams(keys, values, 1);
  if (PQstatus(conn_) != CONNECTION_OK) {
    // Copied before PQfinish, which frees the buffer that PQerrorMessage points into.
    const std::string msg = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw std::runtime_error("cannot open the ERP session: " + msg);
  }
}

void HostSession::exec(const char* sql, std::initializer_list<QByteArray> params) {
  std::vector<const char*> v;
  // Only pointers are kept; the byte arrays in params outlive the call. With no lengths or formats
  // passed, each value travels as zero-terminated text, so language 3 is sent as "3" and the
  // server infers its type.
  for (const QByteArray& p : params) v.push_back(p.constData());
  std::unique_ptr<PGresult, ResultFree> r(
      PQexecParams(conn_, sql, static_cast<int>(v.size()), nullptr, v.data(), nullptr, nullptr, 0));
  const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string("statement failed: ") + PQerrorMessage(conn_));
}

void HostSession::writeSessionParameters() {
  const char* insere = "insert into tovra.tovra_session (name, c_value, n_value) values ($1, $2, $3)";
  exec(insere, {"*BDE*LANGUAGE", QByteArray::number(options_.language), "1"});
  exec(insere, {"*BDE*DEFAULT COMPANY", QByteArray::number(options_.company), "2"});
  exec("CALL pkg_tovra.set_empresa($1)", {QByteArray::number(options_.company)});
}

void HostSession::loadModule() {
  library_.setFileName(options_.modulePath);
  if (!library_.load()) throw std::runtime_error("cannot load the module: " + library_.errorString().toStdString());
  loaded_ = true;
}

void HostSession::syncModule() {
  auto dbSync = reinterpret_cast<DBSyncFn>(library_.resolve("DBSync"));
  if (!dbSync) throw std::runtime_error("the module has no DBSync");
  dbSync(nullptr, conn_, nullptr);
}

void HostSession::releaseModule() {
  if (!loaded_) return;
  // Cleared before LibExit runs, so if that throws, the destructor's second call returns at once
  // instead of repeating it.
  loaded_ = false;
  auto libExit = reinterpret_cast<LibExitFn>(library_.resolve("LibExit"));
  if (libExit) libExit();
  library_.unload();
}

void HostSession::closeSession() {
  if (conn_) PQfinish(conn_);
  // Reset so that the destructor's call after an explicit close does not finish the connection
  // twice.
  conn_ = nullptr;
}

}  // namespace erp::host

#include "db/connection.h"

#include "db/named_params.h"
#include "db/query.h"
#include "db/value_codec.h"

#include <QRegularExpression>
#include <algorithm>
#include <libpq-fe.h>

namespace pa::db {

void ResultDeleter::operator()(PGresult* r) const { PQclear(r); }

namespace {

struct ConnInfoDeleter { void operator()(PQconninfoOption* o) const { PQconninfoFree(o); } };

QString mensagemDoResultado(PGconn* conn, PGresult* r) {
  if (r) {
    if (const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) return QString::fromUtf8(primary);
  }
  return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

}  // namespace

Connection::Connection(QString databaseName) : databaseName_(std::move(databaseName)) {}

Connection::~Connection() { close(); }

void Connection::adopt(PGconn* handle) {
  std::lock_guard lock(statementLock_);
  if (owned_ && conn_) PQfinish(conn_);
  conn_ = handle;
  owned_ = false;
}

void Connection::open() {
  std::lock_guard lock(statementLock_);
  if (isOpen()) return;
  char* erro = nullptr;
  std::unique_ptr<PQconninfoOption, ConnInfoDeleter> opts(PQconninfoParse(login_.conninfo.toUtf8().constData(), &erro));
  if (!opts) {
    const QString msg = erro ? QString::fromUtf8(erro).trimmed() : QStringLiteral("invalid connection string");
    PQfreemem(erro);
    throw DatabaseError(msg);
  }
  std::vector<QByteArray> keys, values;
  // The password setting, when there is one, replaces any password of the connection string.
  const bool senhaPropria = !login_.password.isEmpty();
  for (PQconninfoOption* o = opts.get(); o->keyword; ++o) {
    if (o->val && *o->val && !(senhaPropria && qstrcmp(o->keyword, "password") == 0)) {
      keys.emplace_back(o->keyword);
      values.emplace_back(o->val);
    }
  }
  if (senhaPropria) {
    keys.emplace_back("password");
    values.emplace_back(login_.password.toUtf8());
  }
  keys.emplace_back("client_encoding");
  values.emplace_back("UTF8");
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].constData());
    v.push_back(values[i].constData());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn* c = PQconnectdbParams(k.data(), v.data(), 0);
  if (PQstatus(c) != CONNECTION_OK) {
    // libpq's message never carries the password.
    const QString msg = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQfinish(c);
    throw DatabaseError(msg);
  }
  conn_ = c;
  owned_ = true;
  if (!afterConnect_) return;
  try {
    afterConnect_(*this);
  } catch (...) {
    // A session without its role and company would run the module's statements with the wrong
    // rights and on the wrong company: drop it, so that the next statement logs in afresh.
    PQfinish(conn_);
    conn_ = nullptr;
    owned_ = false;
    throw;
  }
}

void Connection::enableRole() {
  if (login_.role.trimmed().isEmpty()) return;
  std::lock_guard lock(statementLock_);
  ensureOpen();
  // A plain name is folded to lower case as the server folds an unquoted identifier, so the ERP's
  // TOVRA_USER names the role tovra_user; any other name is taken exactly as written.
  QString papel = login_.role.trimmed();
  static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  if (simples.match(papel).hasMatch()) papel = papel.toLower();
  const QByteArray nome = papel.toUtf8();
  std::unique_ptr<char, decltype(&PQfreemem)> ident(PQescapeIdentifier(conn_, nome.constData(), static_cast<size_t>(nome.size())), &PQfreemem);
  if (!ident) throw DatabaseError(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
  execute(QStringLiteral("SET ROLE ") + QString::fromUtf8(ident.get()), {});
}

void Connection::closeDatasets() {
  std::lock_guard lock(queriesLock_);
  for (Query* q : queries_) q->close();
}

void Connection::close() {
  closeDatasets();
  std::lock_guard lock(statementLock_);
  if (owned_ && conn_) PQfinish(conn_);
  conn_ = nullptr;
  owned_ = false;
}

bool Connection::isOpen() const { return conn_ != nullptr; }

QString Connection::paramValue(const QString& name) const {
  for (const QString& linha : params_) {
    const qsizetype eq = linha.indexOf(QLatin1Char('='));
    if (eq >= 0 && linha.left(eq).compare(name, Qt::CaseInsensitive) == 0) return linha.mid(eq + 1);
  }
  return {};
}

void Connection::ensureOpen() {
  if (!isOpen()) open();
}

ResultPtr Connection::execute(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params) {
  const NamedSql named = parseNamedParams(sql);
  std::vector<EncodedParam> encoded;
  encoded.reserve(static_cast<size_t>(named.names.size()));
  for (const QString& nome : named.names) {
    auto it = std::find_if(params.begin(), params.end(),
                           [&](const auto& p) { return p.first.compare(nome, Qt::CaseInsensitive) == 0; });
    if (it == params.end()) throw DatabaseError(QStringLiteral("Parâmetro sem valor: %1").arg(nome));
    encoded.push_back(encodeParam(it->second));
  }
  std::vector<Oid> types;
  std::vector<const char*> values;
  for (const EncodedParam& e : encoded) {
    types.push_back(e.type);
    values.push_back(e.null ? nullptr : e.text.constData());
  }
  const QByteArray texto = named.positional.toUtf8();

  std::lock_guard lock(statementLock_);
  ensureOpen();
  ResultPtr r(PQexecParams(conn_, texto.constData(), static_cast<int>(values.size()), types.data(), values.data(),
                           nullptr, nullptr, 0));
  const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    throw DatabaseError(mensagemDoResultado(conn_, r.get()), state ? QString::fromLatin1(state) : QString());
  }
  return r;
}

void Connection::registerQuery(Query* q) {
  std::lock_guard lock(queriesLock_);
  queries_.push_back(q);
}

void Connection::unregisterQuery(Query* q) {
  std::lock_guard lock(queriesLock_);
  std::erase(queries_, q);
}

}  // namespace pa::db

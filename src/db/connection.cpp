#include "db/connection.h"

#include "db/em_duvida.h"
#include "db/named_params.h"
#include "db/query.h"
#include "db/value_codec.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>

namespace pa::db {

void ResultDeleter::operator()(PGresult* r) const { PQclear(r); }

void Connection::CancelDeleter::operator()(PGcancel* c) const { PQfreeCancel(c); }

namespace {

using Relogio = std::chrono::steady_clock;

struct ConnInfoDeleter { void operator()(PQconninfoOption* o) const { PQconninfoFree(o); } };

QString mensagemDoResultado(PGconn* conn, PGresult* r) {
  if (r) {
    if (const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) return QString::fromUtf8(primary);
  }
  return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

QString mensagemDaConexao(PGconn* conn) {
  const QString m = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
  return m.isEmpty() ? QStringLiteral("sessão com o banco de dados perdida") : m;
}

// A handle that names more than one server and gives each a time limit of its own. Only libpq's
// blocking reset keeps that limit and then goes on to the next server; its non-blocking reset
// stays on a server that takes the connection and never answers (a primary whose machine is gone)
// until our own limit, and starts there again at the next attempt, never reaching the standby.
bool variosServidoresComLimite(PGconn* conn) {
  std::unique_ptr<PQconninfoOption, ConnInfoDeleter> opts(PQconninfo(conn));
  bool varios = false;
  bool limite = false;
  for (PQconninfoOption* o = opts.get(); o && o->keyword; ++o) {
    if (!o->val || !*o->val) continue;
    if (qstrcmp(o->keyword, "host") == 0 || qstrcmp(o->keyword, "hostaddr") == 0) varios = varios || std::strchr(o->val, ',');
    if (qstrcmp(o->keyword, "connect_timeout") == 0) limite = std::atoi(o->val) > 0;
  }
  return varios && limite;
}

// Marks a region in which statements of the same thread run without recovering the session.
class Marca {
public:
  explicit Marca(bool& flag) : flag_(flag), antes_(flag) { flag_ = true; }
  ~Marca() { flag_ = antes_; }
  Marca(const Marca&) = delete;
  Marca& operator=(const Marca&) = delete;

private:
  bool& flag_;
  bool antes_;
};

}  // namespace

Connection::Connection(QString databaseName) : databaseName_(std::move(databaseName)) {}

Connection::~Connection() { close(); }

void Connection::adopt(PGconn* handle) {
  std::lock_guard lock(statementLock_);
  if (owned_ && conn_ && conn_ != handle) PQfinish(conn_);
  conn_ = handle;
  owned_ = false;
  perdida_.store(false);
  proximaEspera_ = std::chrono::milliseconds(0);
  renovarCancelamento();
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
  bool temLimite = false;
  for (PQconninfoOption* o = opts.get(); o->keyword; ++o) {
    if (o->val && *o->val && !(senhaPropria && qstrcmp(o->keyword, "password") == 0)) {
      keys.emplace_back(o->keyword);
      values.emplace_back(o->val);
      if (qstrcmp(o->keyword, "connect_timeout") == 0) temLimite = true;
    }
  }
  if (senhaPropria) {
    keys.emplace_back("password");
    values.emplace_back(login_.password.toUtf8());
  }
  if (!temLimite) {
    // A login may run on the user-interface thread: an unreachable server must not hold it.
    const auto segundos = std::max<qint64>(2, (espera_.limiteConexao.count() + 999) / 1000);
    keys.emplace_back("connect_timeout");
    values.emplace_back(QByteArray::number(segundos));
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
  renovarCancelamento();
  if (!afterConnect_) return;
  try {
    afterConnect_(*this);
  } catch (...) {
    // A session without its role and company would run the module's statements with the wrong
    // rights and on the wrong company: drop it, so that the next statement logs in afresh.
    PQfinish(conn_);
    conn_ = nullptr;
    owned_ = false;
    renovarCancelamento();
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
  perdida_.store(false);
  renovarCancelamento();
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

// ---- statements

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
  prepararSessao();
  ResultPtr r(PQexecParams(conn_, texto.constData(), static_cast<int>(values.size()), types.data(), values.data(),
                           nullptr, nullptr, 0));
  const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    const QString msg = mensagemDoResultado(conn_, r.get());
    if (PQstatus(conn_) == CONNECTION_BAD) {
      // The session broke under this statement: it may or may not have committed, unless it ran
      // inside a transaction, which the server rolls back with the session. Nothing is sent again
      // here; the next statement brings the session back.
      marcarPerdida(msg);
      if (transacoes_ > 0) throw SessaoPerdida(msg, false);
      throw SessaoPerdida(mensagemEmDuvida(sql, msg), true);
    }
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    throw DatabaseError(msg, state ? QString::fromLatin1(state) : QString());
  }
  return r;
}

void Connection::prepararSessao() {
  if (restabelecendo_) {
    // A statement of the set-up that brings the session back: it runs on the new session as is.
    if (!conn_) throw SessaoPerdida(motivoPerda_, false);
    return;
  }
  if (!perdida_.load() && conn_ && PQstatus(conn_) == CONNECTION_BAD) marcarPerdida(mensagemDaConexao(conn_));
  // The rest of a transaction must not run on a new session, where each statement would commit
  // on its own: it fails too, and the session comes back after the transaction's end.
  if (perdida_.load() && transacoes_ > 0) throw SessaoPerdida(motivoPerda_, false);
  if (perdida_.load()) {
    tentarRestabelecer();
    return;
  }
  ensureOpen();
  if (pendentes_.empty() || executandoPendentes_) return;
  // Left over from a session that was dropped or replaced before it came back: they go first here.
  try {
    executarPendentes();
  } catch (const SessaoPerdida& e) {
    throw SessaoPerdida(e.message(), false);  // this statement itself was never sent
  }
}

// ---- session loss

bool Connection::sessaoPerdida() const { return perdida_.load(); }

int Connection::tentativasReconexao() const { return tentativas_.load(); }

void Connection::setEsperaReconexao(EsperaReconexao espera) {
  std::lock_guard lock(statementLock_);
  espera_ = espera;
}

void Connection::setRelogioEspera(std::function<std::chrono::steady_clock::time_point()> relogio) {
  std::lock_guard lock(statementLock_);
  relogioEspera_ = std::move(relogio);
}

void Connection::marcarPerdida(const QString& motivo) {
  motivoPerda_ = motivo;
  if (perdida_.exchange(true)) return;
  // The first attempt is due at once: a server that only ended this session answers right away.
  proximaTentativa_ = relogioEspera_();
  proximaEspera_ = espera_.primeira;
  avisar(true, motivo);
}

void Connection::tentarRestabelecer() {
  if (relogioEspera_() < proximaTentativa_) throw SessaoPerdida(motivoPerda_, false);
  ++tentativas_;
  try {
    const Marca marca(restabelecendo_);
    if (conn_ && !owned_) {
      // The host's handle: libpq reconnects it in place, so the host keeps a working handle too.
      if (!resetLimitado()) throw SessaoPerdida(mensagemDaConexao(conn_), false);
      renovarCancelamento();
      if (afterReset_) afterReset_(*this);
    } else {
      if (conn_) PQfinish(conn_);
      conn_ = nullptr;
      owned_ = false;
      renovarCancelamento();
      open();  // runs the after-connect actions again
    }
    executarPendentes();
  } catch (const DatabaseError& e) {
    motivoPerda_ = e.message();
    proximaTentativa_ = relogioEspera_() + proximaEspera_;
    proximaEspera_ = std::min(proximaEspera_ * 2, espera_.maxima);
    throw SessaoPerdida(e.message(), false);
  }
  perdida_.store(false);
  proximaEspera_ = espera_.primeira;
  avisar(false, {});
}

bool Connection::resetLimitado() {
  if (variosServidoresComLimite(conn_)) {
    // Bounded by libpq: each server's connect_timeout, one server after the other.
    PQreset(conn_);
    return PQstatus(conn_) == CONNECTION_OK;
  }
  const auto limite = Relogio::now() + espera_.limiteConexao;
  if (!PQresetStart(conn_)) return false;
  // libpq's non-blocking reset: wait for the socket as each step asks, never past the limit.
  PostgresPollingStatusType st = PGRES_POLLING_WRITING;
  for (;;) {
    if (st == PGRES_POLLING_OK) return PQstatus(conn_) == CONNECTION_OK;
    if (st == PGRES_POLLING_FAILED) return false;
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
    if (resta <= 0) return false;
    pollfd p{PQsocket(conn_), static_cast<short>(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    const int n = ::poll(&p, 1, static_cast<int>(resta));
    if (n == 0) return false;
    if (n < 0 && errno != EINTR) return false;
    st = PQresetPoll(conn_);
  }
}

void Connection::executarPendentes() {
  if (executandoPendentes_) return;
  const Marca marca(executandoPendentes_);
  while (!pendentes_.empty()) {
    const std::function<void(Connection&)> acao = pendentes_.front();
    try {
      acao(*this);
    } catch (const SessaoPerdida&) {
      throw;  // stays first in line for the next return of the session
    } catch (const std::exception& e) {
      qWarning("pendência descartada: %s", e.what());
    }
    pendentes_.pop_front();
  }
}

void Connection::adiarAteRestabelecer(std::function<void(Connection&)> acao) {
  std::lock_guard lock(statementLock_);
  pendentes_.push_back(std::move(acao));
  if (perdida_.load() || restabelecendo_) return;
  try {
    // The session is already back (another thread brought it back meanwhile).
    prepararSessao();
    executarPendentes();
  } catch (const DatabaseError&) {
    // Lost again: what is left runs on the next return.
  }
}

bool Connection::restabelecer() {
  std::lock_guard lock(statementLock_);
  try {
    prepararSessao();
    return true;
  } catch (const DatabaseError&) {
    return false;
  }
}

void Connection::adicionarObservador(ObservadorSessao* observador) {
  std::lock_guard lock(observadoresLock_);
  observadores_.push_back(observador);
}

void Connection::removerObservador(ObservadorSessao* observador) {
  std::lock_guard lock(observadoresLock_);
  std::erase(observadores_, observador);
}

void Connection::avisar(bool perdida, const QString& motivo) {
  // Under the observers' lock, so that an observer that removes itself is never called afterwards.
  std::lock_guard lock(observadoresLock_);
  for (ObservadorSessao* o : observadores_) {
    if (perdida) o->sessaoPerdida(motivo);
    else o->sessaoRestabelecida();
  }
}

void Connection::renovarCancelamento() {
  // The cancel key belongs to one server session: it is taken again after every (re)connection.
  std::lock_guard lock(cancelLock_);
  cancel_.reset(conn_ && PQstatus(conn_) == CONNECTION_OK ? PQgetCancel(conn_) : nullptr);
}

bool Connection::cancelarComando() {
  std::lock_guard lock(cancelLock_);
  if (!cancel_) return false;
  char erro[256];
  return PQcancel(cancel_.get(), erro, sizeof erro) == 1;
}

// ---- queries

void Connection::registerQuery(Query* q) {
  std::lock_guard lock(queriesLock_);
  queries_.push_back(q);
}

void Connection::unregisterQuery(Query* q) {
  std::lock_guard lock(queriesLock_);
  std::erase(queries_, q);
}

}  // namespace pa::db

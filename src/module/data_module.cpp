/*
 * Holds the module's single data module and brings its database session to the state the
 * statements expect. A connection that logs in by itself is prepared by Database1AfterConnect. An
 * adopted session has its state remembered in estado_, from which Database1AfterReset rebuilds a
 * new server session. estadoLock_ guards that state and is taken only to copy or change it, not
 * while a statement runs.
 */
#include "module/data_module.h"

#include "core/formato.h"
#include "db/query.h"
#include "module/pasta_executavel.h"
#include "module/rotinas.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <stdexcept>

namespace pa::module {
namespace {

// Null until criarDataModule and again from liberarDataModule on.
std::unique_ptr<TDataModule_Library> g_dataModule;

const QString& sqlSetEmpresa() {
  // A function-local static is built on first use, so it does not depend on the order in which
  // files are initialised.
  static const QString s = QStringLiteral("CALL PKG_TOVRA.SET_EMPRESA(:empresa)");
  return s;
}

const QString& sqlSetNlsParameters() {
  static const QString s = QStringLiteral("CALL TOVRA.SET_NLS_PARAMETERS()");
  return s;
}

// What an adopted session carries that a new server session would not.
const QString& sqlEstadoSessao() {
  // In PostgreSQL current_user follows a role change while session_user does not, which is how
  // lembrarEstadoSessao tells whether a role is in effect.
  static const QString s = QStringLiteral(
      "select current_user::text papel, session_user::text usuario, current_setting('DateStyle') datestyle,"
      " current_setting('IntervalStyle') intervalstyle, PKG_TOVRA.Get_Empresa() empresa");
  return s;
}

const QString& sqlSetRole() {
  // The false makes the setting last for the session instead of ending with the transaction.
  static const QString s = QStringLiteral("select set_config('role', :papel, false)");
  return s;
}

const QString& sqlSetFormatos() {
  static const QString s = QStringLiteral("select set_config('DateStyle', :datestyle, false), set_config('IntervalStyle', :intervalstyle, false)");
  return s;
}

}  // namespace

TDataModule_Library::TDataModule_Library() : TDataModule_Library(lerConfiguracao()) {}

TDataModule_Library::TDataModule_Library(const ConfiguracaoModulo& configuracao)
    : hostDiagnostico_(configuracao.hostDiagnostico), link_(configuracao.link), plc_(configuracao.plc),
      caixasSemPeso_(configuracao.caixasSemPeso), retornoZeroPercentual_(configuracao.retornoZeroPercentual) {
  Database1.setLoginSettings(configuracao.login);
  // The design parameter list: every statement commits on its own, company 1 until the host says.
  Database1.setParams({QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"), QStringLiteral("DEFAULT COMPANY=1")});
  // Both handlers capture this, which stays valid because the class cannot be copied and owns the
  // connection.
  Database1.setAfterConnect([this](db::Connection& c) { Database1AfterConnect(c); });
  Database1.setAfterReset([this](db::Connection& c) { Database1AfterReset(c); });
  DataModuleCreate();
}

void TDataModule_Library::DataModuleCreate() {
  const QString arquivo = QDir(pastaExecutavel()).filePath(QStringLiteral("traducaodevexpress.ini"));
  // Without the file the localizer keeps its defaults: inactive and with no texts loaded.
  if (!QFileInfo::exists(arquivo)) return;
  cxLocalizer.LoadFromFile(arquivo);
  // The index counts from 0, so 1 is the file's second language.
  cxLocalizer.setLanguage(1);
  cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Connection& conexao) {
  conexao.enableRole();
  {
    db::Query q(conexao, sqlSetNlsParameters());
    q.execute();
  }
  // A parameter that gives no number falls back to company 1 below.
  const std::optional<double> empresa = numeroDoTextoOpcional(conexao.paramValue(QStringLiteral("DEFAULT COMPANY")));
  db::Query q(conexao, sqlSetEmpresa());
  q.setParam(QStringLiteral("empresa"), empresa.value_or(1.0));
  q.execute();
}

void TDataModule_Library::SetEmpresa(double empresa) {
  db::Query q(Database1, sqlSetEmpresa());
  q.setParam(QStringLiteral("empresa"), empresa);
  q.execute();
  // Reached only when the call succeeded, so a failed change leaves the previous company
  // remembered for the next reset.
  std::lock_guard lock(estadoLock_);
  estado_.empresa = empresa;
}

// The order matters: the session must be adopted before LeParametrosSessao can read from it, and
// its state is read last, once the parameter list is in place. The lock is held until return.
void TDataModule_Library::AdotarSessao(PGconn* handle) {
  const auto trava = Database1.travarSessao();
  Database1.adopt(handle);
  const QString parametros = LeParametrosSessao();
  // Every line ends in a break, so "A=1\nB=2\n" would split into three parts; skipping empty ones
  // leaves the two entries.
  Database1.setParams(parametros.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
  Database1.adopt(handle);
  lembrarEstadoSessao();
}

void TDataModule_Library::lembrarEstadoSessao() {
  db::Query q(Database1, sqlEstadoSessao());
  q.open();
  EstadoSessao e;
  e.lido = true;
  const QString papel = q.field(QStringLiteral("papel")).asString();
  // Left empty when both names match, so a reset does not set a role that the login already has.
  if (papel != q.field(QStringLiteral("usuario")).asString()) e.papel = papel;
  e.dateStyle = q.field(QStringLiteral("datestyle")).asString();
  e.intervalStyle = q.field(QStringLiteral("intervalstyle")).asString();
  // Kept as a QVariant so that null, meaning no company set, stays distinct from a number.
  e.empresa = q.value(QStringLiteral("empresa"));
  std::lock_guard lock(estadoLock_);
  estado_ = e;
}

void TDataModule_Library::Database1AfterReset(db::Connection& conexao) {
  EstadoSessao e;
  {
    std::lock_guard lock(estadoLock_);
    // Works on a copy, so the lock is free while the statements below run.
    e = estado_;
  }
  if (!e.lido) {
    Database1AfterConnect(conexao);
    return;
  }
  // set_config takes the values as binds: nothing read from the session is spliced into SQL.
  db::Query q(conexao);
  // The role goes first, so the later statements run under it as they did in the host's session.
  if (!e.papel.isEmpty()) {
    q.setSql(sqlSetRole());
    q.setParam(QStringLiteral("papel"), e.papel);
    q.execute();
  }
  q.setSql(sqlSetFormatos());
  q.setParam(QStringLiteral("datestyle"), e.dateStyle);
  q.setParam(QStringLiteral("intervalstyle"), e.intervalStyle);
  q.execute();
  if (!e.empresa.isNull()) {
    q.setSql(sqlSetEmpresa());
    q.setParam(QStringLiteral("empresa"), e.empresa);
    q.execute();
  }
}

TDataModule_Library& dataModule() {
  if (!g_dataModule) throw std::logic_error("TDataModule_Library was not created");
  return *g_dataModule;
}

bool dataModuleExiste() { return g_dataModule != nullptr; }

TDataModule_Library& criarDataModule() {
  if (!g_dataModule) g_dataModule = std::make_unique<TDataModule_Library>();
  return *g_dataModule;
}

TDataModule_Library& criarDataModule(const ConfiguracaoModulo& configuracao) {
  // When an instance already exists it is returned and configuracao is ignored.
  if (!g_dataModule) g_dataModule = std::make_unique<TDataModule_Library>(configuracao);
  return *g_dataModule;
}

void liberarDataModule() {
  // The global is emptied before the object is destroyed, so dataModuleExiste is already false
  // while the destructor runs.
  std::unique_ptr<TDataModule_Library> antigo = std::move(g_dataModule);
  antigo.reset();
}

}  // namespace pa::module

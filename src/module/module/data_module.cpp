/*
 * Holds the module's single data module and prepares its database connection. The constructor only
 * stores settings, registers the after-connect handler and loads the optional translations. When
 * the connection later logs in, Database1AfterConnect sets the role, the NLS parameters and the
 * starting company, which SetEmpresa can change afterwards. The free functions create, hand out
 * and release the instance.
 */
#include "module/data_module.h"

#include "core/formato.h"
#include "db/query.h"
#include "module/pasta_executavel.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <stdexcept>

namespace pa::module {
namespace {

std::unique_ptr<TDataModule_Library> g_dataModule;

// Built during static initialisation, so code that runs earlier, in another file's initialisers,
// must not use it.
const QString kSetEmpresa = QStringLiteral("CALL PKG_TOVRA.SET_EMPRESA(:empresa)");

}  // namespace

TDataModule_Library::TDataModule_Library() : TDataModule_Library(lerConfiguracao()) {}

TDataModule_Library::TDataModule_Library(const ConfiguracaoModulo& configuracao)
    : hostDiagnostico_(configuracao.hostDiagnostico), link_(configuracao.link) {
  Database1.setLoginSettings(configuracao.login);
  // The design parameter list: every statement commits on its own, company 1 until the host says.
  Database1.setParams({QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"), QStringLiteral("DEFAULT COMPANY=1")});
  // The handler captures this, which holds because the class cannot be copied.
  Database1.setAfterConnect([this](db::Connection& c) { Database1AfterConnect(c); });
  DataModuleCreate();
}

void TDataModule_Library::DataModuleCreate() {
  const QString arquivo = QDir(pastaExecutavel()).filePath(QStringLiteral("traducaodevexpress.ini"));
  // Without the file the localizer stays inactive.
  if (!QFileInfo::exists(arquivo)) return;
  cxLocalizer.LoadFromFile(arquivo);
  cxLocalizer.setLanguage(1);
  cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Connection& conexao) {
  // The role comes first, so that both calls below run under it.
  conexao.enableRole();
  {
    db::Query q(conexao, QStringLiteral("CALL TOVRA.SET_NLS_PARAMETERS()"));
    q.execute();
  }
  // A value such as "2" selects company 2; one that gives no number falls back to 1.
  const std::optional<double> empresa = textoParaNumeroOpcional(conexao.paramValue(QStringLiteral("DEFAULT COMPANY")));
  db::Query q(conexao, kSetEmpresa);
  q.setParam(QStringLiteral("empresa"), empresa.value_or(1.0));
  q.execute();
}

void TDataModule_Library::SetEmpresa(double empresa) {
  db::Query q(Database1, kSetEmpresa);
  q.setParam(QStringLiteral("empresa"), empresa);
  q.execute();
}

TDataModule_Library& dataModule() {
  if (!g_dataModule) throw std::logic_error("TDataModule_Library was not created");
  return *g_dataModule;
}

bool dataModuleExiste() { return g_dataModule != nullptr; }

TDataModule_Library& criarDataModule() {
  // Creating twice is harmless to the first instance: it is kept and returned.
  if (!g_dataModule) g_dataModule = std::make_unique<TDataModule_Library>();
  return *g_dataModule;
}

TDataModule_Library& criarDataModule(const ConfiguracaoModulo& configuracao) {
  // An existing instance wins, and configuracao is then ignored.
  if (!g_dataModule) g_dataModule = std::make_unique<TDataModule_Library>(configuracao);
  return *g_dataModule;
}

void liberarDataModule() {
  // Moving the pointer out first means dataModule() already throws while the object is being
  // destroyed.
  std::unique_ptr<TDataModule_Library> antigo = std::move(g_dataModule);
  antigo.reset();
}

}  // namespace pa::module

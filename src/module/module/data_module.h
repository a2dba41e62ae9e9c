#pragma once

#include "db/connection.h"
#include "module/lang_dispatcher.h"
#include "module/localizer.h"
#include "module/settings.h"

namespace pa::module {

// The module's shared data module: the one database connection every part of the module uses,
// the interface language and the grid library's localizer. One instance lives from library start
// to LibExit.
class TDataModule_Library {
public:
  // Runs DataModuleCreate; the connection stays closed and takes its login settings from the
  // station's module settings.
  TDataModule_Library();
  explicit TDataModule_Library(const ConfiguracaoModulo& configuracao);
  TDataModule_Library(const TDataModule_Library&) = delete;
  TDataModule_Library& operator=(const TDataModule_Library&) = delete;

  db::Connection Database1{QStringLiteral("Data_Base")};
  TsiLangDispatcher siLangDispatcher_Main;
  TcxLocalizer cxLocalizer;

  void DataModuleCreate();
  // Runs only when the connection logs in by itself, never when a host session is adopted.
  void Database1AfterConnect(db::Connection& conexao);
  // Makes the company the session's current company for every stored package that asks for it.
  void SetEmpresa(double empresa);

  const QString& hostDiagnostico() const { return hostDiagnostico_; }
  const io::LinkSettings& link() const { return link_; }

private:
  QString hostDiagnostico_;
  io::LinkSettings link_;
};

// The module-wide data module; std::logic_error when it was not created.
TDataModule_Library& dataModule();
bool dataModuleExiste();
// Library start and tests create it; LibExit and tests free it (clearing the reference first).
TDataModule_Library& criarDataModule();
TDataModule_Library& criarDataModule(const ConfiguracaoModulo& configuracao);
void liberarDataModule();

}  // namespace pa::module

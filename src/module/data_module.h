#pragma once

#include "db/connection.h"
#include "module/lang_dispatcher.h"
#include "module/localizer.h"
#include "module/settings.h"

#include <QVariant>
#include <mutex>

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

  // DBSync's hand-over: adopts the host's session, consumes its session parameters into the
  // connection's parameter list, and remembers what the session carries (see EstadoSessao). The
  // statement in flight on another thread ends first, and no other statement runs until the
  // session is in place: the connection never logs in by itself in between, and the queries the
  // worker holds open stay readable (their results do not depend on the session).
  void AdotarSessao(PGconn* handle);
  // After libpq's reset brought an adopted session back: the new server session gets what the
  // host's session had; without a remembered state, the after-connect steps.
  void Database1AfterReset(db::Connection& conexao);

  const QString& hostDiagnostico() const { return hostDiagnostico_; }
  const io::LinkSettings& link() const { return link_; }
  const ConfiguracaoPlc& plc() const { return plc_; }
  int caixasSemPeso() const { return caixasSemPeso_; }
  int retornoZeroPercentual() const { return retornoZeroPercentual_; }

private:
  // What an adopted session carried that a new server session does not: the role in effect, the
  // date and interval formats, and the current company (as the host set it, or SetEmpresa since).
  struct EstadoSessao {
    bool lido = false;
    QString papel;           // empty when the role is the login itself
    QString dateStyle, intervalStyle;
    QVariant empresa;        // null: none set
  };
  void lembrarEstadoSessao();

  QString hostDiagnostico_;
  io::LinkSettings link_;
  ConfiguracaoPlc plc_;
  int caixasSemPeso_ = 3;
  int retornoZeroPercentual_ = 5;
  std::mutex estadoLock_;
  EstadoSessao estado_;
};

// The module-wide data module; std::logic_error when it was not created.
TDataModule_Library& dataModule();
bool dataModuleExiste();
// Library start and tests create it; LibExit and tests free it (clearing the reference first).
TDataModule_Library& criarDataModule();
TDataModule_Library& criarDataModule(const ConfiguracaoModulo& configuracao);
void liberarDataModule();

}  // namespace pa::module

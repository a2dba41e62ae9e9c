#include "library/export.h"
#include "library/library_start.h"

#include "core/formato.h"
#include "ui/dialogs/dialogos.h"
#include "module/data_module.h"
#include "module/rotinas.h"

#include <libpq-fe.h>

// Hands the host's open database session to the module. Errors while adopting the session or
// reading its parameters are not caught: they reach the host.
PA_EXPORT void DBSync(void* /*aplicacao*/, void* databaseHandle, void* /*reservado*/) {
  pa::library::iniciarBiblioteca();
  using namespace pa::module;
  // The host made the application object before it loaded the library: nothing to create for the
  // application's window here.

  // Every handler of the module's windows hands what it throws to this handler (Qt lets no
  // exception cross its event loop, so there is no loop-level hook to install into).
  pa::dialogs::instalarTranslate();

  // Adopt the handle, consume the session parameters, adopt it again with them. A
  // line may be running: its statement in flight ends first, its open queries stay readable, and
  // nothing of it runs (or logs in by itself) until the session is in place.
  TDataModule_Library& dm = dataModule();
  dm.AdotarSessao(static_cast<PGconn*>(databaseHandle));

  const std::optional<qint64> idioma = pa::textoParaInteiro(dm.Database1.paramValue(QStringLiteral("LANGUAGE")).trimmed());
  dm.siLangDispatcher_Main.setActiveLanguage(idioma ? static_cast<int>(*idioma) : TsiLangDispatcher::kPortugues);
}

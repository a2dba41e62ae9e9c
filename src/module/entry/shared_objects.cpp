#include "shared_objects.h"

#include "core/formato.h"
#include "dialogs/dialogos.h"
#include "module/data_module.h"

namespace pa::module {

void criarObjetosCompartilhados() {
  // The search dialogs and then the error dialog, before the data module.
  dialogs::criarDialogos();
  criarDataModule();
  formato().dataCurta = QStringLiteral("dd/mm/yyyy");
}

void liberarObjetosCompartilhados() {
  dialogs::liberarDialogos();
  liberarDataModule();
}

}  // namespace pa::module

#include "shared_objects.h"

#include "core/formato.h"
#include "module/data_module.h"

namespace pa::module {

void criarObjetosCompartilhados() {
  // PLACE FOR THE SHARED DIALOGS: the four search dialogs (TF_PesquisaGlobal, TF_PesquisaGlobal2,
  // TF_PesquisaGlobal5, TF_PesquisaGlobal5Report) and then the error dialog TF_Erro are created
  // here, in that order, before the data module.
  criarDataModule();
  formato().dataCurta = QStringLiteral("dd/mm/yyyy");
}

void liberarObjetosCompartilhados() {
  // PLACE FOR THE SHARED DIALOGS: free the four search dialogs and then TF_Erro here, in their
  // creation order, clearing each reference before its object is freed.
  liberarDataModule();
}

}  // namespace pa::module

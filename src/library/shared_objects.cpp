#include "library/shared_objects.h"

#include "core/formato.h"
#include "ui/dialogs/dialogos.h"
#include "labels/configuracao.h"
#include "labels/mensagens.h"
#include "ui/labels/mensagem_padrao.h"
#include "module/data_module.h"
#include "module/settings.h"

#include <memory>

namespace pa::module {

void criarObjetosCompartilhados() {
  // The search dialogs and then the error dialog, before the data module.
  dialogs::criarDialogos();
  criarDataModule();
  formato().dataCurta = QStringLiteral("dd/mm/yyyy");
  // Label jobs read their settings when they run and show their problems in the message window.
  labels::configuracaoEtiquetas() = labels::lerConfiguracaoEtiquetas(arquivoConfiguracao());
  labels::definirMensagensOperador(std::make_shared<labels::MensagensJanela>());
}

void liberarObjetosCompartilhados() {
  dialogs::liberarDialogos();
  // Jobs started after this only record their messages: no window is left to show them.
  labels::definirMensagensOperador(std::make_shared<labels::MensagensRegistradas>());
  liberarDataModule();
}

}  // namespace pa::module

/*
 * Lists the message templates in one static vector, built on the first call and shared by
 * reference with every caller.
 */
#include "labels/textos_mensagens.h"

namespace pa::labels::textos {

const std::vector<const char*>& modelos() {
  static const std::vector<const char*> todos = {
      kLayoutInexistente, kLayoutInativo, kErroLayout, kSemLinhas, kLerArquivo, kVaziaImpressora, kConexaoPorta,
      kAbrirPorta, kEnviar, kFechar, kSemPadrao, kTransferirFila, kVaziaFila, kAdicionarFila, kEscalonarFila,
  };
  return todos;
}

}  // namespace pa::labels::textos

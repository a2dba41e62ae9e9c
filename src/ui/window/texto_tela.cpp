/*
 * Builds the translation table once, on the first call, and passes every text through it.
 */
#include "ui/window/texto_tela.h"

#include "module/textos_tela.h"
#include "production/textos_tela.h"

namespace pa::production::window {

QString textoTela(const QString& texto) {
  static const module::TextosTela tabela(textos::modelos());
  return tabela.traduzir(texto);
}

}  // namespace pa::production::window

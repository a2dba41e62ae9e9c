/*
 * Gathers the text models of this namespace and those of the peripherals into one list, built on
 * the first call.
 */
#include "production/textos_tela.h"

#include "peripherals/mensagens_porta.h"

namespace pa::production::textos {

// A model missing here is not found through the list. Order counts: kErpAguardandoSemPeso begins
// with the whole text of kErpAguardando, so it has to come first.
const std::vector<const char*>& modelos() {
  static const std::vector<const char*> todos = {
      kErpAguardandoSemPeso, kPesoNaoLido, kBalancaSemPorta, kBalancaFalhaAbrir, kErpAguardando, kLendoPeso, kAguardandoAplipack, kExecutandoProcesso, kAguardandoRetorno, kProcessandoRetorno,
      kConectandoClp, kEquipamentoPerdido, kBalancaDesconectada, kBalancaReconectada, kBalancaRedeDesconectada,
      kSemBalancas, kSemPortaSerial, kBalancaNaoLocalizada, kRegraEstabilidadeImpossivel, kPortaNaoParametrizada,
      kHostPortaNaoParametrizados, kEnderecoBalancaInvalido, kTituloAsuan, kTituloSerial,
      peripherals::kModeloTituloAdvertencia, peripherals::kModeloPortaInexistente,
      peripherals::kModeloFalhaAbrirPorta, peripherals::kModeloFalhaAbrirPortaIp,
  };
  return todos;
}

}  // namespace pa::production::textos

// Steps 13 and 14 of the box cycle: pieces, weights and traceability, then lots and sampling.
#include "production/worker/tthread_leitura.h"

namespace pa::production {

void TThreadLeitura::regrasDaCaixa() {
  if (vERRO.isEmpty()) regraPecas();
  if (vERRO.isEmpty()) regraPesos();
  if (vERRO.isEmpty()) regraRastreabilidadePecas();
  if (vERRO.isEmpty()) separacaoLote();
}

}  // namespace pa::production

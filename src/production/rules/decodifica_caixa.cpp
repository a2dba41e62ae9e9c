#include "production/rules/decodifica_caixa.h"

#include "production/erros_producao.h"
#include "production/rules/leitura_caixa.h"

#include <stdexcept>

namespace pa::production {

void decodificaProduto(Caixa& c) {
  // Letters where digits belong (a stray fragment, noise) make an unreadable box, not a fault:
  // the line goes on with the next one.
  try {
    c.FCodigoProduto = leitura::normalizaCodigoProduto(leitura::codigoProduto(c.FRetorno()));
  } catch (const std::invalid_argument&) {
    c.FCodigoProduto.clear();
  }
  if (c.FCodigoProduto.isEmpty() || c.FCodigoProduto == QLatin1String("0")) c.vERRO = erros::ERROR_0001;
}

void decodificaPreEtiqueta(Caixa& c) {
  c.FNumeroCaixa = leitura::numeroCaixa(c.FRetorno());
  if (!leitura::preEtiquetaLegivel(c.FNumeroCaixa)) c.vERRO = erros::ERROR_0001;
}

void decodificaPeso(Caixa& c) {
  c.FPeso = leitura::peso(c.FRetorno());
  const auto kg = leitura::pesoEmKg(c.FPeso);
  c.Peso_Gravar = kg.value_or(0.0);
  if (!kg || c.Peso_Gravar <= 0) c.vERRO = erros::ERROR_0002;
}

void decodificaPecas(Caixa& c) {
  c.FPecas = leitura::pecas(c.FRetorno());
  if (leitura::faltaQuantidadePecas(c.fonte, c.FPecas)) c.vERRO = erros::ERROR_0010;
}

}  // namespace pa::production

// A label template filled with one data row: the template, the columns' names and values and the
// size limit all come from the input. Either the label is refused as too large, or it is no
// longer than the limit.

#include "fuzz_input.h"
#include "labels/erros.h"
#include "labels/expansao.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pa::fuzz::FuzzInput in(data, size);
  const bool utf8 = in.flag();
  const qsizetype limite = in.range(0, 255) * 64;
  std::vector<pa::labels::ColunaEtiqueta> colunas(in.range(0, 6));
  for (auto& c : colunas) {
    c.nome = pa::fuzz::FuzzInput::text(in.field(32), utf8);
    c.valor = pa::fuzz::FuzzInput::text(in.field(256), utf8);
  }
  const QString modelo = pa::fuzz::FuzzInput::text(in.rest().toByteArray(), utf8);
  try {
    const QString etiqueta = pa::labels::expandirModelo(modelo, colunas, limite);
    FUZZ_CHECK(etiqueta.size() <= limite);
  } catch (const pa::labels::ErroEtiqueta&) {
  }
  return 0;
}

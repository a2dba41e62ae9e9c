// A station's scale under a stream of strings: the field positions, stability rule and frame
// settings come from the input, then strings and network text follow. An accepted string gives
// a finite weight; the network text kept never grows past its bound.

#include "fuzz_input.h"
#include "peripherals/t_balanca.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pa::fuzz::FuzzInput in(data, size);
  pa::peripherals::TBalanca b;
  b.PosicaoCaracterEstabilizacao = in.range(-1, 40);
  b.CaracterPesoEstavel = QString(QLatin1Char(static_cast<char>(in.byte()))).left(in.range(0, 1));
  b.PosicaoInicioPeso = in.range(-1, 40);
  b.TamanhoPeso = in.range(-1, 40);
  b.CasasDecimaisPeso = in.range(-3, 12);
  b.UtilizaEstabilizacaoBalanca = in.range(-1, 2);
  b.QuantidadeVerificacoesPeso = in.range(0, 5);
  b.UtilizaProtocoloPrt1 = in.flag();
  b.CaracterInicioString = in.byte();
  b.TamanhoBuffer = in.range(0, 40);
  const bool utf8 = in.flag();
  (void)b.regraEstabilidadeImpossivel();

  while (!in.empty()) {
    const int what = in.range(0, 3);
    const QString s = pa::fuzz::FuzzInput::text(in.field(512), utf8);
    switch (what) {
      case 0:
      case 1:
        b.processarString(s);
        if (b.StringProcessada()) FUZZ_CHECK(std::isfinite(b.Peso()));
        break;
      case 2: {
        const QString frame = b.geraStringLeitura(s);
        FUZZ_CHECK(b.StringSerial().size() <= pa::peripherals::TBalanca::kMaxTextoRede + s.size());
        if (!frame.isEmpty()) b.processarString(frame);
        break;
      }
      case 3: b.iniciarPesagem(); break;
    }
  }
  return 0;
}

// Every kind's reading, from the bytes the equipment sends to the box's decoded fields: a
// Torfresma reading or error word, an Aplipack message (its fields, then the common reading made
// from them), the characters of a PLC's tags, a barcode of the serial station. The code page must
// give back every byte it read, and a decoded box is either refused or has its fields.

#include "core/formato.h"
#include "fuzz_input.h"
#include "peripherals/codepage.h"
#include "peripherals/conveyor_messages.h"
#include "production/caixa.h"
#include "production/rules/decodifica_caixa.h"
#include "production/rules/leitura_caixa.h"

#include <cmath>
#include <stdexcept>

namespace {

using namespace pa::production;

// Steps 3 to 7 on a box made from the reading, as the cycle runs them.
void decodifica(const QString& texto, bool contaPecas) {
  PerfilFonte perfil;
  perfil.exigeQuantidadePecas = contaPecas;
  Leitura lida;
  lida.texto = texto;
  Caixa c(std::move(lida), perfil);
  decodificaProduto(c);
  if (c.aceita()) decodificaPreEtiqueta(c);
  if (c.aceita()) decodificaPeso(c);
  if (c.aceita()) decodificaPecas(c);
  if (c.aceita()) {
    FUZZ_CHECK(!c.FCodigoProduto.isEmpty() && c.Peso_Gravar > 0 && std::isfinite(c.Peso_Gravar));
    FUZZ_CHECK(leitura::preEtiquetaLegivel(c.FNumeroCaixa));
  }
  (void)leitura::preEtiquetaParaRegistro(texto);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pa::fuzz::FuzzInput in(data, size);
  const int kind = in.range(0, 3);
  // Plants write numbers with either decimal mark.
  pa::formato().separadorDecimal = in.flag() ? QLatin1Char('.') : QLatin1Char(',');
  const bool contaPecas = in.flag();
  const QByteArray bytes = in.rest().toByteArray();

  const QString texto = pa::peripherals::deCodigoSistema(bytes);
  // Every byte comes back as it was, but the five the code page leaves undefined, which go out
  // as "?" like any character it cannot hold.
  const QByteArray deVolta = pa::peripherals::paraCodigoSistema(texto);
  FUZZ_CHECK(deVolta.size() == bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i)
    FUZZ_CHECK(deVolta[i] == bytes[i] || (deVolta[i] == '?' && QByteArrayView("\x81\x8D\x8F\x90\x9D").contains(bytes[i])));

  switch (kind) {
    case 0: {  // Torfresma: an error word, or the reading as it came
      const int codigo = pa::peripherals::codigoErroTorfresma(texto);
      FUZZ_CHECK(codigo == 0 || (codigo >= 24 && codigo <= 27));
      if (!codigo) decodifica(texto, contaPecas);
      break;
    }
    case 1: {  // Aplipack: the message's fields, then the reading made of them
      const QString mensagem = pa::peripherals::trimBlanksAndControls(texto);
      if (pa::peripherals::aplipackNaoLido(mensagem)) break;
      try {
        const auto a = pa::peripherals::decomporAplipack(mensagem);
        decodifica(pa::peripherals::montarLeituraAplipack(a, a.idAlfa), contaPecas);
      } catch (const std::invalid_argument&) {
      }
      break;
    }
    case 2: {  // a PLC's tags: one character code each, 0 standing for an empty character
      QString leitura;
      for (const char b : bytes)
        leitura += b == 0 ? QString(QChar(0)) : pa::peripherals::deCodigoSistema(QByteArray(1, b));
      decodifica(leitura, true);
      break;
    }
    case 3: {  // a barcode of the serial station (25 characters), then the scale's weight
      const QString codigo = pa::peripherals::trimBlanksAndControls(texto);
      (void)pa::peripherals::textoVisivel(texto);
      if (codigo.size() != 25 || !leitura::preEtiquetaLegivel(codigo.mid(9, 10))) break;
      const double kg = contaPecas ? 0.001 * bytes.size() : 0.0;
      decodifica(codigo + pa::numeroParaTexto(kg * 1000) + QLatin1Char('g'), false);
      break;
    }
  }
  return 0;
}

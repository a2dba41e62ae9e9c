// Port names and the outputs they make.
#include "labels/fabrica_saida.h"
#include "labels/porta_impressora.h"

#include <gtest/gtest.h>

namespace pa::labels {
namespace {

using Tipo = PortaImpressora::Tipo;

// Runs each port name through interpretarPorta and checks the kind, then only what that kind
// carries: a path for Caminho, host and port for Tcp, a reason for Invalida. For the remaining
// kinds alvo is not compared.
TEST(InterpretarPorta, NamesAndTheirOutputs) {
  // prnDispositivo decides what PRN means: false gives TextoCups, true gives /dev/lp0. Device
  // numbers start at zero, so COM1 becomes /dev/ttyS0 and LPT2 becomes /dev/lp1.
  struct Caso { const char* nome; bool prnDispositivo; Tipo tipo; const char* alvo; } casos[] = {
      {"GENERIC", true, Tipo::Generica, ""},
      {"generic", false, Tipo::Generica, ""},
      {"TSPRN", true, Tipo::TextoCups, ""},
      {"tsprn", true, Tipo::Invalida, ""},  // not the text device: a relative file name, refused
      {"PRN", false, Tipo::TextoCups, ""},
      {"PRN", true, Tipo::Caminho, "/dev/lp0"},
      {"COM1", true, Tipo::Caminho, "/dev/ttyS0"},
      {"com3:", true, Tipo::Caminho, "/dev/ttyS2"},
      {"LPT2", true, Tipo::Caminho, "/dev/lp1"},
      {"  /tmp/etq.prn  ", true, Tipo::Caminho, "/tmp/etq.prn"},
      {"tcp://127.0.0.1:9100", true, Tipo::Tcp, "127.0.0.1:9100"},
      {"TCP://printer.local:9100/", true, Tipo::Tcp, "printer.local:9100"},
      {"tcp://[::1]:9100", true, Tipo::Tcp, "::1:9100"},
      {"tcp://host:0", true, Tipo::Invalida, ""},
      {"tcp://host", true, Tipo::Invalida, ""},
      {"etq.prn", true, Tipo::Invalida, ""},
      {"/tmp/../etc/passwd", true, Tipo::Invalida, ""},
      {"   ", true, Tipo::Invalida, ""},
  };
  for (const auto& c : casos) {
    const PortaImpressora p = interpretarPorta(QString::fromLatin1(c.nome), c.prnDispositivo);
    EXPECT_EQ(p.tipo, c.tipo) << c.nome;
    if (c.tipo == Tipo::Caminho) {
      EXPECT_EQ(p.caminho, QString::fromLatin1(c.alvo)) << c.nome;
    }
    if (c.tipo == Tipo::Tcp) {
      // Host and port are joined again for one comparison. The brackets of [::1] are not part of
      // the host, hence "::1:9100".
      EXPECT_EQ(p.host + QLatin1Char(':') + QString::number(p.porta), QString::fromLatin1(c.alvo)) << c.nome;
    }
    if (c.tipo == Tipo::Invalida) {
      EXPECT_FALSE(p.motivo.isEmpty()) << c.nome;
      // No enviar follows, so abrirSaida itself must refuse the port.
      EXPECT_THROW(abrirSaida(p, 100), ErroSaida) << c.nome;
    }
  }
}

}  // namespace
}  // namespace pa::labels

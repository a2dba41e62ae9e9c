/*
 * Checks how a fault or a refused start becomes what the operator reads: a short status that
 * begins with "Parado – ", and a detail that keeps the full text.
 */
#include "production/erros_producao.h"
#include "production/falhas_impressora.h"
#include "ui/window/motivo_parada.h"

#include <gtest/gtest.h>

using namespace pa::production;
using namespace pa::production::window;

// The worker's fault texts as they reach the window, and the reason the operator reads first.
TEST(MotivoDaFalha, ORazaoEmPalavrasSimplesOTextoTodoNaDica) {
  struct Caso { QString falha; QString status; };
  // The same code can lead to different reasons: ERROR_9999 is a lost reader, a port that won't
  // open or the bare catalogue message, depending on the text after it. For port "7001" the status
  // ends at the closing quote and drops the system's own words.
  const Caso casos[] = {
      {erros::ERROR_9996 + QStringLiteral(" - BadConnectionClosed"), QStringLiteral("Parado – CLP sem resposta")},
      {erros::ERROR_9997 + QStringLiteral(" - timeout"), QStringLiteral("Parado – CLP sem resposta")},
      {erros::ERROR_9999 + QStringLiteral(" - Leitor de código de barras perdido: Input/output error"),
       QStringLiteral("Parado – leitor desconectado")},
      {erros::ERROR_0004 + QStringLiteral(" - Conexão com o equipamento perdida: The remote host closed the connection"),
       QStringLiteral("Parado – conexão com a esteira perdida")},
      {erros::ERROR_9999 + QStringLiteral(" - Não foi possível abrir a porta de comunicação \"7001\": The bound address is already in use"),
       QStringLiteral("Parado – Não foi possível abrir a porta de comunicação \"7001\"")},
      {erros::ERROR_9992 + QStringLiteral(" - ") + FalhasImpressora(1).contar(SinalSaude::falhou(QStringLiteral("Problemas ao abrir a porta x"))),
       QStringLiteral("Parado – impressora recusando as etiquetas")},
      // Any other fault: the catalogue message, never the library's tail.
      {erros::ERROR_9999 + QStringLiteral(" - column \"amostra\" does not exist - LINE 1"), QStringLiteral("Parado – ") + erros::ERROR_9999},
      {erros::ERROR_9999, QStringLiteral("Parado – ") + erros::ERROR_9999},
  };
  for (const Caso& c : casos) {
    const MotivoParada m = motivoDaFalha(c.falha);
    EXPECT_EQ(m.status.toStdString(), c.status.toStdString()) << c.falha.toStdString();
    // The detail is the fault exactly as it came, code and library text included.
    EXPECT_EQ(m.detalhe.toStdString(), c.falha.toStdString());
  }
}

TEST(MotivoSemInicio, OPrimeiroAvisoSemODetalheDaBiblioteca) {
  // The carriage return parts the warning from the library's text. The port name holds a colon
  // itself, so cutting at the first colon would lose ":4001". Later warnings appear only in the
  // detail.
  const MotivoParada m = motivoSemInicio({QStringLiteral("Não foi possível abrir a porta de comunicação \"10.0.0.9:4001\"\rConnection refused"),
                                          QStringLiteral("segundo aviso")});
  EXPECT_EQ(m.status.toStdString(), "Parado – Não foi possível abrir a porta de comunicação \"10.0.0.9:4001\"");
  EXPECT_TRUE(m.detalhe.contains(QStringLiteral("Connection refused")) && m.detalhe.contains(QStringLiteral("segundo aviso")));
  // With no warning at all, a general reason still fills the status.
  EXPECT_EQ(motivoSemInicio({}).status.toStdString(), "Parado – não foi possível iniciar");
}

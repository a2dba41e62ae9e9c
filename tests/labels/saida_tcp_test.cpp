// The raw TCP output against the virtual network printer on loopback.
#include "label_printer_sim/label_printer.h"
#include "labels/saida_tcp.h"

#include <gtest/gtest.h>

namespace pa::labels {
namespace {

TEST(SaidaTcp, SendsTheWholeLabelToAWellBehavedPrinter) {
  equipment::ImpressoraVirtual impressora({});
  QString erro;
  ASSERT_TRUE(impressora.iniciar(&erro)) << erro.toStdString();
  const QByteArray grande(3 << 20, 'L');  // several times any socket buffer: short sends repeat
  SaidaTcp(QStringLiteral("127.0.0.1"), impressora.porta(), 5000).enviar("^XA^FDum^XZ\r\n");
  SaidaTcp(QStringLiteral("localhost"), impressora.porta(), 5000).enviar(grande);
  ASSERT_TRUE(impressora.aguardarEtiquetas(2, 5000));
  const auto etiquetas = impressora.etiquetas();
  EXPECT_EQ(etiquetas[0], QByteArray("^XA^FDum^XZ\r\n"));
  EXPECT_EQ(etiquetas[1], grande);
}

TEST(SaidaTcp, PrintersThatMisbehaveFailTheLabelWithinTheTimeOut) {
  // Refused: nothing listens on a port we just had and closed.
  quint16 fechada = 0;
  {
    equipment::ImpressoraVirtual p({});
    ASSERT_TRUE(p.iniciar(nullptr));
    fechada = p.porta();
  }
  try {
    SaidaTcp(QStringLiteral("127.0.0.1"), fechada, 500).enviar("x");
    FAIL();
  } catch (const ErroSaida& e) {
    EXPECT_EQ(e.fase(), FaseSaida::Abrir);
  }

  // Accepts and never reads: a small label sits in buffers, yet is not reported printed.
  equipment::ImpressoraVirtual muda({0, {}, equipment::ComportamentoImpressora::NuncaLe});
  ASSERT_TRUE(muda.iniciar(nullptr));
  EXPECT_THROW(SaidaTcp(QStringLiteral("127.0.0.1"), muda.porta(), 300).enviar("^XA^XZ"), ErroSaida);
  try {
    SaidaTcp(QStringLiteral("127.0.0.1"), muda.porta(), 300).enviar(QByteArray(8 << 20, 'z'));
    FAIL();
  } catch (const ErroSaida& e) {
    EXPECT_EQ(e.fase(), FaseSaida::Enviar);
  }

  // Drops the connection mid-label.
  equipment::ImpressoraVirtual cai({0, {}, equipment::ComportamentoImpressora::CaiNoMeio, 16});
  ASSERT_TRUE(cai.iniciar(nullptr));
  EXPECT_THROW(SaidaTcp(QStringLiteral("127.0.0.1"), cai.porta(), 2000).enviar(QByteArray(4 << 20, 'z')), ErroSaida);
  EXPECT_THROW(SaidaTcp(QStringLiteral("127.0.0.1"), cai.porta(), 2000).enviar(QByteArray(64, 'z')), ErroSaida);
  EXPECT_TRUE(cai.etiquetas().empty());
}

}  // namespace
}  // namespace pa::labels

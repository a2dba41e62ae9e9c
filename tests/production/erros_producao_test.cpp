/*
 * Checks the catalogue of production errors: its size and layout, the lookup between code and
 * message in both directions, and the message built from an order number and a weight.
 */
#include "core/formato.h"
#include "production/erros_producao.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace pa::production;

TEST(ErrosProducao, CatalogoTem35CodigosUnicosNoFormato) {
  const QStringList& lista = catalogoErros();
  ASSERT_EQ(lista.size(), 35);
  QSet<int> codigos;
  for (const QString& m : lista) {
    EXPECT_TRUE(m.startsWith(QStringLiteral("ERROR_"))) << m.toStdString();
    // "ERROR_" fills indexes 0 to 5 and four digits 6 to 9, so the separator has to start at 10.
    EXPECT_EQ(m.mid(10, 2), ": ") << m.toStdString();
    codigos.insert(codigoDaMensagem(m));
  }
  // The set drops duplicates, so 35 entries mean that no two messages share a code.
  EXPECT_EQ(codigos.size(), 35);
  EXPECT_EQ(mensagemDoCodigo(26), erros::ERROR_0026);
  EXPECT_EQ(mensagemDoCodigo(28), QString());
}

TEST(ErrosProducao, CodigoNasPosicoes7a10DaMensagemAparada) {
  EXPECT_EQ(codigoDaMensagem(QStringLiteral("  ERROR_0005: Código com etiqueta")), 5);
  EXPECT_EQ(codigoDaMensagem(erros::ERROR_9994), 9994);
  EXPECT_EQ(codigoDaMensagem(QStringLiteral("Gerado Lote Entrada")), 0);
  EXPECT_EQ(codigoDaMensagem(QStringLiteral("duplicate key value violates")), 0);
  EXPECT_EQ(codigoDaMensagem(QString()), 0);
  EXPECT_EQ(codigoDaMensagem(QStringLiteral("ERROR_12")), 12);  // short: what stands there counts
  // The four characters after "ERROR_" are "12: " here, which is no number, hence 0.
  EXPECT_EQ(codigoDaMensagem(QStringLiteral("ERROR_12: x")), 0);
}

TEST(ErrosProducao, Mensagem0022ComPesoFormatado) {
  EXPECT_EQ(mensagemFaltaPesarOP(QStringLiteral("4711"), 2500.5),
            QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 4711 ), falta pesar 2.500,50 Kg, é necessário concluir a mesma!"));
  EXPECT_EQ(codigoDaMensagem(mensagemFaltaPesarOP(QStringLiteral("1"), 0)), 22);
}

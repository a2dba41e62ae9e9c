/*
 * Checks the conversion between QString and the single-byte system code page in both directions,
 * including characters and bytes that have no counterpart on the other side.
 */
#include "peripherals/codepage.h"

#include <gtest/gtest.h>

using namespace pa::peripherals;

TEST(CodePage, SuccessAnswerIsSeventeenSingleBytes) {
  const QByteArray bytes = paraCodigoSistema(QStringLiteral("200: Transação OK"));
  // Each accented letter takes one byte; in UTF-8 the same text would be 19 bytes long.
  EXPECT_EQ(bytes.size(), 17);
  EXPECT_EQ(bytes, QByteArray("200: Transa\xE7\xE3o OK"));
}

TEST(CodePage, PortugueseTextRoundTrips) {
  for (const QString& texto :
       {QStringLiteral("Produção Automática - Conexão Balança/Leitor Serial"),
        QStringLiteral("ERROR_0026: Falha de comunicação com a balança"),
        QStringLiteral("àáâãçéêíóôõúü ÀÁÂÃÇÉÊÍÓÔÕÚÜ ºª"), QStringLiteral("€ – “aspas” …")}) {
    const QByteArray bytes = paraCodigoSistema(texto);
    // Equal sizes show one byte per UTF-16 unit, which holds because none of these characters
    // needs a surrogate pair.
    EXPECT_EQ(bytes.size(), texto.size()) << texto.toStdString();
    EXPECT_EQ(deCodigoSistema(bytes), texto) << texto.toStdString();
  }
}

TEST(CodePage, CharacterWithoutMappingBecomesQuestionMark) {
  EXPECT_EQ(paraCodigoSistema(QStringLiteral("a中b")), QByteArray("a?b"));
  EXPECT_EQ(paraCodigoSistema(QStringLiteral("x😀y")), QByteArray("x?y"));  // one character, two UTF-16 units
  EXPECT_EQ(paraCodigoSistema(QStringLiteral("ĀĂ")), QByteArray("??"));
  EXPECT_TRUE(paraCodigoSistema(QString()).isEmpty());
}

TEST(CodePage, EveryReceivedByteSurvivesDecoding) {
  QByteArray todos;
  // Starts at 1 and leaves NUL out, so byte b lands at index b - 1 in the checks below.
  for (int b = 1; b < 256; ++b) todos.append(static_cast<char>(b));
  const QString texto = deCodigoSistema(todos);
  ASSERT_EQ(texto.size(), 255);
  EXPECT_EQ(texto[0xE7 - 1], QChar(0x00E7));
  EXPECT_EQ(texto[0x80 - 1], QChar(0x20AC));
  EXPECT_EQ(texto[0x81 - 1], QChar(0x0081));  // undefined in the code page, kept as its C1 control
  // Encoding the decoded text must again give one byte per character, the undefined codes
  // included.
  EXPECT_EQ(paraCodigoSistema(texto).size(), 255);
}

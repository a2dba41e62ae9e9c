/*
 * Checks the helpers that supply the simulators' messages, with no process or socket involved: a
 * message file is parsed into a list, a generated reading is compared character by character, and
 * a generated Aplipack message goes through the module's decoder.
 */
#include "common/sim_messages.h"

#include "peripherals/conveyor_messages.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace pa::equipment;

TEST(SimMessages, FileSkipsBlankAndCommentLinesButKeepsLeadingBlanks) {
  QTemporaryFile f;
  ASSERT_TRUE(f.open());
  // A comment is recognised even after blanks, a line of blanks alone is dropped and the CR of a
  // CRLF goes, yet the two blanks before NO LEIDO stay as part of the message.
  f.write("# readings\r\n000001234000000012300101%12345g\r\n\n   \n  # indented comment\nERRO1\n  NO LEIDO\n");
  f.close();
  QStringList messages;
  QString error;
  ASSERT_TRUE(loadMessageFile(f.fileName(), messages, &error)) << error.toStdString();
  EXPECT_EQ(messages, (QStringList{QStringLiteral("000001234000000012300101%12345g"), QStringLiteral("ERRO1"),
                                   QStringLiteral("  NO LEIDO")}));
  EXPECT_FALSE(loadMessageFile(QStringLiteral("/nonexistent/messages.txt"), messages, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(SimMessages, GeneratedReadingsFollowTheReadingLayout) {
  const QString r = torfresmaReading(QStringLiteral("1234"), QStringLiteral("123"), 1, QStringLiteral("12345"));
  EXPECT_EQ(r, QStringLiteral("000001234000000012300101%12345g"));
}

// The generated Aplipack message must decode, through the module's own decoder, to what was
// put in.
TEST(SimMessages, GeneratedAplipackMessageDecodesBack) {
  const QString msg = aplipackMessage(QStringLiteral("AB12345"), QStringLiteral("1234"), 2, QStringLiteral("1.234"));
  const auto m = pa::peripherals::decomporAplipack(msg);
  EXPECT_EQ(m.idAlfa, QStringLiteral("AB12345"));
  EXPECT_EQ(m.codigoProduto, QStringLiteral("001234"));
  EXPECT_EQ(m.complemento, QStringLiteral("002"));
  // The weight comes back without its decimal point, so 1.234 is compared as 1234.
  EXPECT_EQ(m.gramas, QStringLiteral("1234"));
}

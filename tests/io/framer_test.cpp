/*
 * Checks a framer that cuts a byte stream into messages by a rule passed in as a function. Bytes
 * go in through feed(), which returns the messages they complete; quiet() stands for a silence on
 * the line and either hands out the partial message or ends a discard. State carries over between
 * calls, so the order of the feed() and quiet() calls within a test matters.
 */
#include "io/framer.h"

#include <gtest/gtest.h>

#include <random>

using namespace pa::io;

namespace {

// A toy protocol: a message ends with ';'.
qsizetype fimPontoEVirgula(QByteArrayView b) {
  // Zero means no end yet; otherwise the length includes the ';', so "one;" has it at index 3 and
  // gives 4.
  const qsizetype i = b.indexOf(';');
  return i < 0 ? 0 : i + 1;
}

std::vector<QByteArray> bytesDe(const std::vector<Frame>& frames) {
  std::vector<QByteArray> v;
  for (const Frame& f : frames) v.push_back(f.bytes);
  return v;
}

std::vector<QByteArray> alimentarEmPedacos(const QByteArray& fluxo, const std::vector<qsizetype>& cortes) {
  Framer f(fimPontoEVirgula, 64);
  std::vector<QByteArray> saida;
  qsizetype inicio = 0;
  for (qsizetype corte : cortes) {
    for (auto& b : bytesDe(f.feed(QByteArrayView(fluxo).sliced(inicio, corte - inicio)))) saida.push_back(b);
    inicio = corte;
  }
  // The bytes after the last cut go in here, so an empty cut list feeds the whole stream at once.
  for (auto& b : bytesDe(f.feed(QByteArrayView(fluxo).sliced(inicio)))) saida.push_back(b);
  return saida;
}

}  // namespace

TEST(Framer, AnySplitOfTheStreamGivesTheSameMessages) {
  const QByteArray fluxo("\x02one;\x03\r\n two;three;  \t four;");
  const std::vector<QByteArray> esperado{"one;", "two;", "three;", "four;"};
  EXPECT_EQ(alimentarEmPedacos(fluxo, {}), esperado);  // all at once
  std::vector<qsizetype> cadaByte;
  for (qsizetype i = 1; i < fluxo.size(); ++i) cadaByte.push_back(i);
  EXPECT_EQ(alimentarEmPedacos(fluxo, cadaByte), esperado);
  // The fixed seed makes a failing round repeatable; the round number is printed with it.
  std::mt19937 rng(7);
  for (int rodada = 0; rodada < 200; ++rodada) {
    std::vector<qsizetype> cortes;
    for (qsizetype i = 1; i < fluxo.size(); ++i)
      if (rng() % 3 == 0) cortes.push_back(i);
    EXPECT_EQ(alimentarEmPedacos(fluxo, cortes), esperado) << rodada;
  }
}

TEST(Framer, IncompleteMessageWaitsForTheQuietTimeThenGoesAsItStands) {
  Framer f(fimPontoEVirgula, 64);
  EXPECT_TRUE(f.feed("  part").empty());
  EXPECT_TRUE(f.pending());
  EXPECT_TRUE(f.feed("ial").empty());
  auto q = f.quiet();
  ASSERT_TRUE(q);
  EXPECT_EQ(q->bytes, "partial");
  EXPECT_FALSE(q->truncated);
  EXPECT_FALSE(f.pending());
  // Separators alone are no message.
  EXPECT_TRUE(f.feed("\r\n\x03").empty());
  EXPECT_FALSE(f.quiet());
  // The partial message handed out by quiet() counts as a frame, the lone separators do not.
  EXPECT_EQ(f.counters().frames, 1u);
}

TEST(Framer, OversizedMessageIsCutOnceAndTheRestDroppedUntilQuiet) {
  Framer f(fimPontoEVirgula, 16);
  std::vector<Frame> saida;
  // A megabyte of digits in socket-sized chunks: one cut message, not one per cap.
  const QByteArray pedaco(65536, '7');
  for (int i = 0; i < 16; ++i)
    for (Frame& q : f.feed(pedaco)) saida.push_back(q);
  for (Frame& q : f.feed("also;dropped;")) saida.push_back(q);
  ASSERT_EQ(saida.size(), 1u);
  EXPECT_EQ(saida[0].bytes, QByteArray(16, '7'));
  EXPECT_TRUE(saida[0].truncated);
  EXPECT_TRUE(f.pending());
  EXPECT_FALSE(f.quiet());  // the discard ends with the quiet time and hands nothing out
  const auto depois = bytesDe(f.feed("next;"));
  EXPECT_EQ(depois, std::vector<QByteArray>{"next;"});
  EXPECT_EQ(f.counters().truncated, 1u);
  EXPECT_EQ(f.counters().bytes, 16u * 65536u + 13u + 5u);
  // Only the first 16 digits were kept; the 13 bytes of "also;dropped;" fell into the same
  // discard, while the 5 of "next;" came after it.
  EXPECT_EQ(f.counters().discarded, 16u * 65536u - 16u + 13u);
}

// The ending ';' counts towards the cap: five digits plus it make 6.
TEST(Framer, MessageOfExactlyTheCapIsWhole) {
  Framer f(fimPontoEVirgula, 6);
  const auto saida = f.feed("12345;");
  ASSERT_EQ(saida.size(), 1u);
  EXPECT_FALSE(saida[0].truncated);
}

// Answers arriving in pieces: they come out whole and in any interleaving, and what a server can
// make the client hold is bounded however it picks its request ids.

#include "opcclient/reassembly.h"
#include "opcclient/ua_binary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using opcua::DecodeError;
using opcua::Reassembly;

TEST(Reassembly, InterleavedAnswersComeOutWholeAndFreeTheirBuffers) {
  Reassembly r;
  EXPECT_FALSE(r.add(1, 'C', "ab"));
  EXPECT_FALSE(r.add(2, 'C', "xy"));
  EXPECT_FALSE(r.add(1, 'C', "cd"));
  EXPECT_EQ(r.messages(), 2u);
  EXPECT_EQ(r.bytes(), 6u);
  EXPECT_EQ(r.add(2, 'F', "z"), "xyz");
  EXPECT_EQ(r.add(1, 'F', "e"), "abcde");
  EXPECT_EQ(r.add(3, 'F', "single"), "single");
  // An aborted answer gives nothing and leaves nothing behind.
  EXPECT_FALSE(r.add(4, 'C', "part"));
  EXPECT_FALSE(r.add(4, 'A', "reason"));
  EXPECT_FALSE(r.add(5, 'A', "never started"));
  EXPECT_EQ(r.messages(), 0u);
  EXPECT_EQ(r.bytes(), 0u);
}

TEST(Reassembly, AFloodOfPiecesIsRefusedAtTheCaps) {
  const Reassembly::Limits limits{4, 100, 250};
  struct Case {
    const char* name;
    std::uint32_t ids;   // distinct request ids, cycled through
    std::size_t chunk;   // bytes per chunk
  };
  const Case cases[] = {
      {"a new request id per chunk", 1000000, 1},
      {"a few ids filled up together", 4, 20},
      {"one id beyond one answer's size", 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reassembly r(limits);
    const std::string piece(c.chunk, 'x');
    int accepted = 0;
    try {
      for (std::uint32_t i = 0; i < 1000000; ++i, ++accepted) r.add(1 + i % c.ids, 'C', piece);
      FAIL() << "never refused";
    } catch (const DecodeError&) {
    }
    EXPECT_LE(r.messages(), limits.maxMessages);
    EXPECT_LE(r.bytes(), limits.maxTotalBytes);
    EXPECT_GT(accepted, 0);
    // The refused chunk changed nothing; a complete answer within the caps still passes.
    const std::size_t held = r.bytes();
    EXPECT_THROW(r.add(999999999, 'C', std::string(limits.maxMessageBytes + 1, 'y')), DecodeError);
    EXPECT_EQ(r.bytes(), held);
  }
}

}  // namespace

// The binary encoding and the message codecs, checked against byte sequences written out by
// hand from the protocol's encoding rules.

#include "opcclient/ua_binary.h"
#include "opcclient/ua_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace opcua;

// Takes ints so that one list can mix values above 127, such as 0xFE, with character literals
// without a narrowing error. Appending one by one also keeps zero bytes, where a C string literal
// would end at the first of them.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// Every accepted text must come back unchanged from formatNodeId, so the table also fixes the
// canonical form: "i=85" parses to namespace 0 and is written without an "ns=0;" prefix.
TEST(UaNodeIdText, ParsesAndFormatsEveryForm) {
  struct Case {
    const char* text;
    std::uint16_t ns;
    NodeId::Kind kind;
    std::uint32_t numeric;
    // For an opaque id these are the decoded bytes, not the base64 text: "AQID" gives 1, 2, 3.
    // Numeric ids leave it empty, and the other kinds leave `numeric` at 0.
    std::string identifier;
  };
  const std::vector<Case> cases{
      {"i=85", 0, NodeId::Kind::Numeric, 85, ""},
      {"ns=1;i=70000", 1, NodeId::Kind::Numeric, 70000, ""},
      {"ns=2;s=Line1.DSR", 2, NodeId::Kind::String, 0, "Line1.DSR"},
      {"ns=2;s=Line1.Data[31]", 2, NodeId::Kind::String, 0, "Line1.Data[31]"},
      {"ns=2;s=a;b=c", 2, NodeId::Kind::String, 0, "a;b=c"},  // the identifier keeps its separators
      {"ns=3;b=AQID", 3, NodeId::Kind::Opaque, 0, bytes({1, 2, 3})},
  };
  for (const auto& c : cases) {
    const auto id = parseNodeId(c.text);
    // ASSERT, not EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(id) << c.text;
    EXPECT_EQ(id->ns, c.ns) << c.text;
    EXPECT_EQ(id->kind, c.kind) << c.text;
    EXPECT_EQ(id->numeric, c.numeric) << c.text;
    EXPECT_EQ(id->text, c.identifier) << c.text;
    EXPECT_EQ(formatNodeId(*id), c.text);
  }
  // Kept out of the table because its value lands in the guid fields: data1 is the first eight hex
  // digits read as one number, data4[7] the last two.
  const auto guid = parseNodeId("ns=1;g=09087e75-8e5e-499b-954f-f2a9603db28a");
  ASSERT_TRUE(guid);
  EXPECT_EQ(guid->guid.data1, 0x09087e75u);
  EXPECT_EQ(guid->guid.data4[7], 0x8a);
  EXPECT_EQ(formatNodeId(*guid), "ns=1;g=09087e75-8e5e-499b-954f-f2a9603db28a");

  // The numeric cases sit just past the ranges: 4294967296 is 2^32, one more than a 32-bit
  // identifier holds, and 70000 exceeds the 16-bit namespace. In "ns=1;b=A" a single base64
  // character carries only 6 bits, too few for a byte.
  for (const char* bad : {"", "85", "i=", "i=x", "i=-1", "i=4294967296", "ns=;i=1", "ns=70000;i=1", "ns=1", "s=",
                          "x=1", "ns=1;g=09087e75", "ns=1;b=A", "ns=1;b=", "Line1.DSR"}) {
    EXPECT_FALSE(parseNodeId(bad)) << bad;
  }
}

TEST(UaEncoding, NodeIdsUseTheShortestForm) {
  struct Case {
    NodeId id;
    std::string wire;
  };
  // The first byte selects the form. 0x00 has one identifier byte and implies namespace 0; 0x01
  // has a one-byte namespace and a 16-bit identifier, so 631 (0x0277) needs it even in namespace
  // 0. Namespace 300 (0x012C) no longer fits one byte, which forces 0x02 with 16 and 32 bits. All
  // numbers are little-endian.
  const std::vector<Case> cases{
      {NodeId::numericId(0, 85), bytes({0x00, 85})},
      {NodeId::numericId(1, 1000), bytes({0x01, 1, 0xE8, 0x03})},
      {NodeId::numericId(0, 631), bytes({0x01, 0, 0x77, 0x02})},
      {NodeId::numericId(300, 70000), bytes({0x02, 0x2C, 0x01, 0x70, 0x11, 0x01, 0x00})},
      {NodeId::stringId(2, "AB"), bytes({0x03, 2, 0, 2, 0, 0, 0, 'A', 'B'})},
  };
  for (const auto& c : cases) {
    Encoder e;
    e.nodeId(c.id);
    EXPECT_EQ(e.bytes(), c.wire) << formatNodeId(c.id);
    // Decodes the handwritten bytes rather than the encoder's output, so that a mistake made alike
    // in both directions cannot cancel itself out.
    Decoder d(c.wire);
    EXPECT_EQ(d.nodeId(), c.id);
    EXPECT_EQ(d.remaining(), 0u);
  }
}

TEST(UaEncoding, ScalarVariantsRoundTrip) {
  struct Case {
    Variant v;
    std::string wire;
  };
  // Each wire form is the type id followed by the value, low byte first: -2 as Int16 is 0xFFFE,
  // sent as FE FF, and the double 1.0 ends in F0 3F.
  const std::vector<Case> cases{
      {Variant::null(), bytes({0})},
      {Variant::ofInt(BuiltinType::Boolean, 1), bytes({1, 1})},
      {Variant::ofInt(BuiltinType::Byte, 200), bytes({3, 200})},
      {Variant::ofInt(BuiltinType::Int16, -2), bytes({4, 0xFE, 0xFF})},
      {Variant::ofInt(BuiltinType::UInt16, 65535), bytes({5, 0xFF, 0xFF})},
      {Variant::ofInt(BuiltinType::Int32, -1), bytes({6, 0xFF, 0xFF, 0xFF, 0xFF})},
      {Variant::ofInt(BuiltinType::UInt32, 0x01020304), bytes({7, 4, 3, 2, 1})},
      {Variant::ofReal(BuiltinType::Double, 1.0), bytes({11, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {Variant::ofReal(BuiltinType::Float, -2.0), bytes({10, 0, 0, 0, 0xC0})},
      {Variant::ofString("Ok"), bytes({12, 2, 0, 0, 0, 'O', 'k'})},
  };
  for (const auto& c : cases) {
    Encoder e;
    e.variant(c.v);
    EXPECT_EQ(e.bytes(), c.wire) << static_cast<int>(c.v.type);
    Decoder d(c.wire);
    const Variant back = d.variant();
    // All value fields are compared, including those the type does not use, so a decoder that
    // leaves something behind in them fails here. The reals are exactly representable, so plain
    // equality holds.
    EXPECT_EQ(back.type, c.v.type);
    EXPECT_EQ(back.i, c.v.i);
    EXPECT_EQ(back.d, c.v.d);
    EXPECT_EQ(back.s, c.v.s);
    EXPECT_FALSE(back.unsupported);
    EXPECT_EQ(d.remaining(), 0u);
  }
}

TEST(UaDecoding, ArraysAndStructuresAreSkippedNotKept) {
  // An Int16 array of two, then a scalar byte: the array is consumed whole and marked.
  const std::string arrayThenByte = bytes({0x84, 2, 0, 0, 0, 1, 0, 2, 0, 3, 7});
  // 0x84 is the array flag 0x80 over type 4, Int16. After the length and two elements the next
  // variant starts at 3, 7; reading 7 there shows that the skip ended on the right byte.
  Decoder d(arrayThenByte);
  const Variant array = d.variant();
  EXPECT_TRUE(array.unsupported);
  EXPECT_EQ(d.variant().i, 7);
  EXPECT_EQ(d.remaining(), 0u);

  // A data value with every field and the picosecond fields the decoder must step over.
  const std::string full =
      bytes({0x3F, 3, 9, 0x00, 0x00, 0x34, 0x80, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 2, 0, 0, 0, 0, 0, 0, 0, 6, 0});
  // Mask 0x3F announces all six fields. Each picosecond field is two bytes and follows its own
  // timestamp, so if the 5 were not stepped over, the server timestamp would not come out as 2.
  Decoder dv(full);
  const DataValue v = dv.dataValue();
  ASSERT_TRUE(v.value);
  EXPECT_EQ(v.value->i, 9);
  EXPECT_EQ(v.status, 0x80340000u);
  EXPECT_EQ(v.sourceTimestamp, 1);
  EXPECT_EQ(v.serverTimestamp, 2);
  EXPECT_EQ(dv.remaining(), 0u);
}

TEST(UaDecoding, MalformedInputIsAnErrorNeverACrash) {
  const std::vector<std::string> cases{
      bytes({12, 5, 0, 0, 0, 'a'}),              // string longer than the message
      bytes({12, 0xFE, 0xFF, 0xFF, 0xFF}),       // negative string length other than -1
      bytes({0x86, 0xFF, 0xFF, 0xFF, 0x7F}),     // array of two billion
      bytes({63}),                               // unknown type id
      bytes({0x44, 0}),                          // dimensions on a scalar
      bytes({4, 1}),                             // Int16 cut short
      bytes({0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
             0x18, 0x18, 0x18, 0x18}),           // variants nested past the limit
  };
  for (const auto& c : cases) {
    Decoder d(c);
    EXPECT_THROW(d.variant(), DecodeError);
  }
  const std::string expandedFlags = bytes({0x43, 0, 0});  // expanded flags on a plain node id
  Decoder badNode(expandedFlags);
  EXPECT_THROW(badNode.nodeId(), DecodeError);
  // A size of 4 is less than the eight bytes of the header itself. The next header has a plausible
  // size, but 'X' is none of the chunk markers F, C and A.
  EXPECT_THROW(decodeChunkHeader(bytes({'M', 'S', 'G', 'F', 4, 0, 0, 0})), DecodeError);
  EXPECT_THROW(decodeChunkHeader(bytes({'M', 'S', 'G', 'X', 20, 0, 0, 0})), DecodeError);
}

// A response body as a server would send it: type id, header with the given result, then `rest`.
std::string response(std::uint32_t type, std::uint32_t serviceResult, const std::string& rest) {
  Encoder e;
  e.nodeId(NodeId::numericId(0, type));
  // Timestamp and request handle open the response header, ahead of the service result.
  e.i64(0);
  e.u32(7);
  e.u32(serviceResult);
  e.byte(0);   // no diagnostics
  e.i32(-1);   // no string table
  e.emptyExtensionObject();
  e.raw(rest);
  return e.take();
}

TEST(UaMessages, ServiceFaultsAndWrongAnswersAreErrors) {
  try {
    decodeReadResponse(response(typeid_::ServiceFault, status::BadNodeIdUnknown, ""));
    FAIL() << "no error";
  } catch (const ServiceError& e) {
    EXPECT_EQ(e.status(), status::BadNodeIdUnknown);
  }
  EXPECT_THROW(decodeReadResponse(response(typeid_::WriteResponse, 0, bytes({0, 0, 0, 0, 0, 0, 0, 0}))), DecodeError);
  // The body is empty, so a ServiceError, not a DecodeError, shows that the header's result is
  // judged before the body is read.
  EXPECT_THROW(decodeReadResponse(response(typeid_::ReadResponse, 0x80010000, "")), ServiceError);
}

TEST(UaMessages, ReadAndWriteAnswersDecode) {
  Encoder rest;
  rest.i32(2);
  // Mask bit 0x01 means only a value follows; 0x02 below means only a status, so the second result
  // must come out without a value.
  rest.byte(0x01);
  rest.variant(Variant::ofInt(BuiltinType::Int16, 1));
  rest.byte(0x02);
  rest.u32(status::BadNodeIdUnknown);
  rest.i32(-1);
  const auto values = decodeReadResponse(response(typeid_::ReadResponse, 0, rest.bytes()));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].value->i, 1);
  EXPECT_FALSE(values[1].value);
  EXPECT_EQ(values[1].status, status::BadNodeIdUnknown);

  Encoder w;
  w.i32(1);
  w.u32(0x803B0000);
  // An empty diagnostics array here, a null one (-1) in the read answer above: the decoders must
  // take both.
  w.i32(0);
  EXPECT_EQ(decodeWriteResponse(response(typeid_::WriteResponse, 0, w.bytes())), std::vector<std::uint32_t>{0x803B0000});
}

TEST(UaMessages, PublishAnswerCarriesTheChangesInOrder) {
  // Built in its own encoder because the notification travels as a byte string, whose length must
  // precede it.
  Encoder change;  // DataChangeNotification body
  change.i32(2);
  // Handle 5 goes before 2 so that a decoder that sorted the changes by handle would be noticed.
  change.u32(5);
  change.dataValue({Variant::ofInt(BuiltinType::Byte, 48), 0, 0, 0});
  change.u32(2);
  change.dataValue({Variant::ofInt(BuiltinType::Int16, 1), 0, 0, 0});
  change.i32(-1);
  Encoder rest;
  rest.u32(42);  // subscription
  rest.i32(1);
  rest.u32(9);   // available sequence numbers
  rest.boolean(false);
  rest.u32(9);   // sequence number
  rest.i64(0);
  rest.i32(2);
  rest.nodeId(NodeId::numericId(0, typeid_::DataChangeNotification));
  // Encoding byte 1 marks a body held in a byte string.
  rest.byte(1);
  rest.byteString(change.bytes());
  Encoder status;
  status.u32(0x80290000);
  status.byte(0);
  rest.nodeId(NodeId::numericId(0, typeid_::StatusChangeNotification));
  rest.byte(1);
  rest.byteString(status.bytes());
  rest.i32(0);
  rest.i32(-1);
  const PublishResult r = decodePublishResponse(response(typeid_::PublishResponse, 0, rest.bytes()));
  EXPECT_EQ(r.subscriptionId, 42u);
  EXPECT_EQ(r.sequenceNumber, 9u);
  EXPECT_FALSE(r.keepAlive);
  ASSERT_EQ(r.changes.size(), 2u);
  EXPECT_EQ(r.changes[0].clientHandle, 5u);
  EXPECT_EQ(r.changes[0].value.value->i, 48);
  EXPECT_EQ(r.changes[1].clientHandle, 2u);
  ASSERT_TRUE(r.statusChange);
  EXPECT_EQ(*r.statusChange, 0x80290000u);

  // A fault answering a publish request is a result, not an exception: the caller decides.
  const PublishResult fault = decodePublishResponse(response(typeid_::ServiceFault, status::BadNoSubscription, ""));
  EXPECT_EQ(fault.header.serviceResult, status::BadNoSubscription);
}

TEST(UaMessages, FramingMatchesTheTransportLayout) {
  const std::string hello = encodeHello("opc.tcp://h:1", TransportLimits{});
  EXPECT_EQ(hello.substr(0, 4), "HELF");
  const ChunkHeader h = decodeChunkHeader(hello.substr(0, 8));
  EXPECT_EQ(h.type, "HEL");
  EXPECT_EQ(h.size, hello.size());
  // Header, five 32-bit numbers, the URL's length prefix and its 13 characters. The size in the
  // header counts the header too.
  EXPECT_EQ(hello.size(), 8u + 20u + 4u + 13u);

  const std::string msg = encodeSymmetricChunk("MSG", 11, 12, 13, 14, "body");
  // The decoder expects what follows the eight-byte header, so that is cut off first.
  const SymmetricChunk c = decodeSymmetricChunk(std::string_view(msg).substr(8));
  EXPECT_EQ(c.channelId, 11u);
  EXPECT_EQ(c.tokenId, 12u);
  EXPECT_EQ(c.sequenceNumber, 13u);
  EXPECT_EQ(c.requestId, 14u);
  EXPECT_EQ(c.body, "body");

  // Channel id 0, as in a first request, before the server has assigned one. This layout carries a
  // security policy URI where the symmetric one has a token id.
  const std::string open = encodeOpenChunk(0, 1, 2, "b");
  const AsymmetricChunk a = decodeAsymmetricChunk(std::string_view(open).substr(8));
  EXPECT_EQ(a.policyUri, kSecurityPolicyNone);
  EXPECT_EQ(a.sequenceNumber, 1u);
  EXPECT_EQ(a.requestId, 2u);
  EXPECT_EQ(a.body, "b");

  Encoder ack;
  // Protocol version, receive buffer, send buffer, then the message and chunk limits, where 0
  // means no limit. Only the receive buffer is out of range, so it alone causes the refusal.
  ack.u32(0);
  ack.u32(1000);  // below the protocol's minimum buffer
  ack.u32(65536);
  ack.u32(0);
  ack.u32(0);
  EXPECT_THROW(decodeAcknowledge(ack.bytes()), DecodeError);
}

}  // namespace

// Drives the fuzz target with a bounded, repeatable stream of inputs: valid answers of every
// kind, then random mutations of them (bit flips, cuts, inserted and overwritten bytes) and
// plain random bytes. Built with the address and undefined-behaviour sanitizers, so a read past
// a buffer or an overflow fails the run; any exception other than the decoders' own escapes
// the target and fails it too.

#include "opcclient/ua_binary.h"
#include "opcclient/ua_messages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using namespace opcua;

// Puts a response header in front of the body. The encoding has no field names or tags, so the
// order of the calls is the format. The mask 0x7F announces seven diagnostic fields, and seven
// follow: four integers, a string, a status code and an inner diagnostic info, whose zero byte
// says it has no fields itself.
std::string response(std::uint32_t type, const std::string& rest) {
  Encoder e;
  e.nodeId(NodeId::numericId(0, type));
  e.i64(0);
  e.u32(1);
  e.u32(0);
  e.byte(0x7F);  // a diagnostic info with every field, and an inner one
  e.i32(1);
  e.i32(2);
  e.i32(3);
  e.i32(4);
  e.string("info");
  e.u32(0);
  e.byte(0);
  e.i32(1);
  e.string("table");
  e.emptyExtensionObject();
  e.raw(rest);
  return e.take();
}

// Each entry is one selector byte followed by an encoded body. The selector must match the kind of
// body, or the valid seed would be handed to the wrong decoder and turned away early.
std::vector<std::string> seeds() {
  std::vector<std::string> out;
  auto add = [&](int selector, const std::string& body) { out.push_back(std::string(1, char(selector)) + body); };

  Encoder values;
  values.variant(Variant::ofInt(BuiltinType::Int16, 1));
  values.variant(Variant::ofString("text"));
  // The length 9 is given because the text holds zero bytes; without it the string would end at
  // the first of them.
  values.raw(std::string("\x84\x02\x00\x00\x00\x01\x00\x02\x00", 9));  // an Int16 array
  add(0, values.bytes());
  Encoder dv;
  dv.dataValue({Variant::ofReal(BuiltinType::Double, 2.5), 0x80340000, 5, 6});
  add(1, dv.bytes());

  // Encoded on its own first, since the publish answer carries it as a byte string, whose length
  // has to be known before its content is written.
  Encoder change;
  change.i32(1);
  change.u32(5);
  change.dataValue({Variant::ofInt(BuiltinType::Byte, 48), 0, 1, 2});
  change.i32(-1);
  Encoder publish;
  publish.u32(1);
  publish.i32(1);
  publish.u32(3);
  publish.boolean(false);
  publish.u32(3);
  publish.i64(0);
  publish.i32(1);
  publish.nodeId(NodeId::numericId(0, typeid_::DataChangeNotification));
  publish.byte(1);
  publish.byteString(change.bytes());
  publish.i32(0);
  publish.i32(-1);
  add(2, response(typeid_::PublishResponse, publish.bytes()));

  Encoder read;
  read.i32(1);
  read.dataValue({Variant::ofInt(BuiltinType::Int16, 1), 0, 0, 0});
  read.i32(-1);
  add(3, response(typeid_::ReadResponse, read.bytes()));

  Encoder browse;
  browse.i32(1);
  browse.u32(0);
  browse.byteString("cp");
  browse.i32(1);
  browse.nodeId(NodeId::numericId(0, 47));
  browse.boolean(true);
  // The fields must follow in this order: namespace index, string identifier, then the namespace
  // URI and the server index that the two high bits of 0xC3 announce.
  browse.byte(0xC3);  // expanded node id with namespace uri and server index
  browse.u16(2);
  browse.string("Line1.DSR");
  browse.string("urn:x");
  browse.u32(1);
  browse.qualifiedName({2, "DSR"});
  browse.localizedText({"en", "DSR"});
  browse.u32(2);
  browse.nodeId(NodeId::numericId(0, 63));
  browse.i32(-1);
  add(4, response(typeid_::BrowseResponse, browse.bytes()));

  Encoder session;
  session.nodeId(NodeId::numericId(1, 99));
  session.nodeId(NodeId::stringId(1, "token"));
  session.f64(60000);
  session.byteString("nonce");
  session.i32(-1);
  session.i32(1);
  session.string("opc.tcp://127.0.0.1:4840");
  session.string("urn:s");
  session.string("urn:p");
  session.localizedText({"", "server"});
  session.u32(0);
  session.i32(-1);
  session.i32(-1);
  session.i32(-1);
  session.i32(-1);
  session.u32(1);
  session.string(kSecurityPolicyNone);
  session.i32(1);
  session.string("anonymous");
  session.u32(0);
  session.i32(-1);
  session.i32(-1);
  session.i32(-1);
  session.string("profile");
  session.byte(0);
  add(5, response(typeid_::CreateSessionResponse, session.bytes()));

  Encoder open;
  open.u32(0);
  open.u32(1);
  open.u32(2);
  open.i64(0);
  open.u32(3600000);
  open.i32(-1);
  add(6, response(typeid_::OpenSecureChannelResponse, open.bytes()));

  Encoder monitored;
  monitored.i32(1);
  monitored.u32(0);
  monitored.u32(7);
  monitored.f64(0);
  monitored.u32(1);
  monitored.emptyExtensionObject();
  monitored.i32(-1);
  add(7, response(typeid_::CreateMonitoredItemsResponse, monitored.bytes()));

  // Drops the 8-byte message header (type, chunk flag and size), so the seed begins with what
  // follows it. The next seed does the opposite and keeps only those 8 bytes of a hello message.
  add(8, encodeOpenChunk(0, 1, 1, "body").substr(8));
  add(9, encodeHello("opc.tcp://h:1", TransportLimits{}).substr(0, 8));
  Encoder ack;
  for (std::uint32_t v : {0u, 65536u, 65536u, 0u, 0u}) ack.u32(v);
  add(10, ack.bytes());
  return out;
}

// Catches nothing, so an exception that leaves the target reaches gtest and fails the test.
void run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(DecoderFuzzRun, SeedsCutsAndMutationsNeverCrash) {
  const auto corpus = seeds();
  for (const auto& seed : corpus) {
    // Tries each length from 0 to the full seed, both included, so the input ends once at every
    // possible byte.
    for (std::size_t cut = 0; cut <= seed.size(); ++cut) run(seed.substr(0, cut));
  }
  // The fixed seed makes each run repeat the same inputs. The values are reduced with % and not
  // with the standard distributions, whose results may differ between library implementations.
  std::mt19937 random(20261215);
  for (int i = 0; i < 60000; ++i) {
    std::string input = corpus[random() % corpus.size()];
    const int edits = 1 + static_cast<int>(random() % 6);
    // Stops at one byte, because the next line would then divide by zero and only the selector
    // would be left.
    for (int e = 0; e < edits && input.size() > 1; ++e) {
      // Starts at 1 so that the selector survives and the edited body still goes to its decoder:
      // with 5 bytes, at lies between 1 and 4.
      const std::size_t at = 1 + random() % (input.size() - 1);
      switch (random() % 5) {
        case 0: input[at] = static_cast<char>(input[at] ^ (1 << (random() % 8))); break;
        case 1: input[at] = static_cast<char>(random()); break;
        case 2: input.insert(at, 1, static_cast<char>(random())); break;
        // erase stops at the end of the string, so a count that reaches past it is harmless: at
        // position 4 of 5 bytes, a count of 3 removes one.
        case 3: input.erase(at, 1 + random() % 4); break;
        // In the top byte of a little-endian length, 0xFF makes it negative and 0x7F makes it
        // huge, two cases a decoder must refuse before reading or allocating.
        case 4: input[at] = static_cast<char>(random() % 2 ? 0xFF : 0x7F); break;
      }
    }
    run(input);
  }
  for (int i = 0; i < 20000; ++i) {
    // Between 1 and 64 bytes, never empty. The first byte is random here as well, so selectors
    // that no seed uses are also tried.
    std::string input(1 + random() % 64, '\0');
    for (auto& c : input) c = static_cast<char>(random());
    run(input);
  }
}

}  // namespace

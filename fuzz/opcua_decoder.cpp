// Fuzz target for every decoder that reads bytes from the server. The first byte picks the
// decoder; the rest is its input. Built as a libFuzzer target by scripts/fuzz, and driven by
// tests/opcclient/decoder_fuzz_run (bounded random and mutated inputs) in every test run.

#include "opcclient/ua_binary.h"
#include "opcclient/ua_messages.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 12) {
      case 0: {
        opcua::Decoder d(in);
        while (d.remaining()) d.variant();
        break;
      }
      case 1: {
        opcua::Decoder d(in);
        while (d.remaining()) d.dataValue();
        break;
      }
      case 2: opcua::decodePublishResponse(in); break;
      case 3: opcua::decodeReadResponse(in); break;
      case 4: opcua::decodeBrowseResponse(in, opcua::typeid_::BrowseResponse); break;
      case 5: opcua::decodeCreateSessionResponse(in); break;
      case 6: opcua::decodeOpenSecureChannelResponse(in); break;
      case 7: opcua::decodeCreateMonitoredItemsResponse(in); break;
      case 8: opcua::decodeAsymmetricChunk(in); break;
      case 9: opcua::decodeChunkHeader(in.substr(0, 8)); break;
      case 10: opcua::decodeAcknowledge(in); break;
      case 11: {
        opcua::Decoder d(in);
        while (d.remaining()) {
          d.expandedNodeId();
          d.skipDiagnosticInfo();
        }
        break;
      }
    }
  } catch (const opcua::DecodeError&) {
  } catch (const opcua::ServiceError&) {
  }
  return 0;
}

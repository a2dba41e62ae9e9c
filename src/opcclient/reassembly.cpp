/*
 * Gathers the bodies of a chunked answer under its request id until the final chunk hands the
 * whole back. Both size caps are tested before the map or the byte count changes. `bytes_` stays
 * the sum of the buffers held, since each insert, append and erase adjusts it.
 */
#include "opcclient/reassembly.h"

#include "opcclient/ua_binary.h"

namespace opcua {

std::optional<std::string> Reassembly::add(std::uint32_t requestId, char chunkType, std::string_view body) {
  const auto it = parts_.find(requestId);
  const std::size_t held = it == parts_.end() ? 0 : it->second.size();
  if (chunkType == 'A') {
    if (it != parts_.end()) {
      bytes_ -= held;
      parts_.erase(it);
    }
    return std::nullopt;
  }
  if (held + body.size() > limits_.maxMessageBytes)
    throw DecodeError("an answer larger than " + std::to_string(limits_.maxMessageBytes) + " bytes");
  if (bytes_ + body.size() > limits_.maxTotalBytes)
    throw DecodeError("answers in pieces holding more than " + std::to_string(limits_.maxTotalBytes) + " bytes");
  if (chunkType == 'F') {
    // An answer sent in one chunk never enters the map.
    if (it == parts_.end()) return std::string(body);
    std::string whole = std::move(it->second);
    parts_.erase(it);
    bytes_ -= held;
    whole.append(body);
    return whole;
  }
  if (chunkType != 'C') throw DecodeError(std::string("unknown chunk type '") + chunkType + "'");
  if (it == parts_.end()) {
    // Only a new id is counted here; buffers already open may still grow.
    if (parts_.size() >= limits_.maxMessages)
      throw DecodeError("more than " + std::to_string(limits_.maxMessages) + " answers in pieces at once");
    parts_.emplace(requestId, std::string(body));
  } else {
    it->second.append(body);
  }
  bytes_ += body.size();
  return std::nullopt;
}

}  // namespace opcua

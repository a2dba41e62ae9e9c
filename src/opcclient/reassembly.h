#pragma once

// The answers still arriving in pieces, one buffer per request id until its final chunk. A
// server may open a buffer under any request id it likes: the number of buffers and the bytes
// they hold together are capped, so whatever it sends costs bounded memory, and going over a cap
// is the server's error (the connection is of no further use).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace opcua {

class Reassembly {
 public:
  struct Limits {
    // Our own requests that can be in flight at once: one call, the publish requests and a
    // channel renewal; twice that leaves room without letting a flood through.
    std::size_t maxMessages = 8;
    std::size_t maxMessageBytes = 16 * 1024 * 1024;  // one whole answer
    std::size_t maxTotalBytes = 16 * 1024 * 1024;    // every buffer together
  };

  Reassembly() = default;
  explicit Reassembly(Limits limits) : limits_(limits) {}

  // Takes one chunk's body: 'C' is held, 'F' completes its message and returns it whole, 'A'
  // (aborted by the server) drops what was held. Throws DecodeError when a cap would be passed;
  // the buffers then stay as they were.
  std::optional<std::string> add(std::uint32_t requestId, char chunkType, std::string_view body);

  std::size_t messages() const { return parts_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  Limits limits_;
  std::unordered_map<std::uint32_t, std::string> parts_;
  std::size_t bytes_ = 0;
};

}  // namespace opcua

/*
 * Plays a minimal OPC UA server on a background thread, answering each client message as a fixed
 * script says. run accepts one connection at a time and hands it to serve, which reads a chunk,
 * waits in pause and sends the matching answer. Two pipes steer the thread from outside: a byte in
 * the stop pipe wakes its polls, and one in the release pipe lets held answers go. The session
 * flag, the disconnect flag and the flood count are shared with the test's thread under mutex_,
 * and changed_ wakes whoever waits for a flag.
 */
#include "scripted_opc_server.h"

#include "opcclient/ua_binary.h"
#include "opcclient/ua_client.h"
#include "opcclient/ua_messages.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace opctest {

namespace {

using namespace opcua;

// The part of every answer after its type: a good response header.
Encoder answer(std::uint32_t type, std::uint32_t requestHandle) {
  Encoder e;
  e.nodeId(NodeId::numericId(0, type));
  e.i64(dateTimeNow());
  e.u32(requestHandle);
  e.u32(0);   // Good
  e.byte(0);  // no diagnostics
  e.i32(-1);  // no string table
  e.emptyExtensionObject();
  return e;
}

// type holds the three-letter message type and the chunk flag, as in "ACKF". The size field counts
// the 8 header bytes too, so the 20-byte acknowledge payload built in serve is announced as 28.
std::string transportFrame(const char type[4], std::string_view payload) {
  Encoder e;
  e.raw(std::string_view(type, 4));
  e.u32(static_cast<std::uint32_t>(8 + payload.size()));
  e.raw(payload);
  return e.take();
}

}  // namespace

ScriptedOpcServer::ScriptedOpcServer(Script script) : script_(script) {
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0 || ::pipe2(releasePipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // sin_port stays 0, so the system picks a free port and getsockname reads back which one.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("cannot listen on loopback");
  port_ = ntohs(addr.sin_port);
  // Started in the body, once the listener is ready and the members declared after thread_, such
  // as mutex_, exist.
  thread_ = std::thread([this] { run(); });
}

ScriptedOpcServer::~ScriptedOpcServer() {
  const char stop = 's';
  // The byte is never read, so the stop pipe stays readable and a later poll sees the stop as
  // well.
  [[maybe_unused]] const auto n = ::write(stopPipe_[1], &stop, 1);
  // The join comes before the closes; otherwise the thread could poll a descriptor number that the
  // system has already given to something else.
  thread_.join();
  ::close(listener_);
  for (int fd : {stopPipe_[0], stopPipe_[1], releasePipe_[0], releasePipe_[1]}) ::close(fd);
}

void ScriptedOpcServer::release() {
  const char go = 'r';
  [[maybe_unused]] const auto n = ::write(releasePipe_[1], &go, 1);
}

std::string ScriptedOpcServer::url() const { return "opc.tcp://127.0.0.1:" + std::to_string(port_); }

bool ScriptedOpcServer::waitForClientGone(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The flag is never cleared, so a call made after the event returns true at once. waitForSession
  // works the same way.
  return changed_.wait_for(lock, timeout, [this] { return clientGone_; });
}

bool ScriptedOpcServer::waitForSession(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return sessionActive_; });
}

std::size_t ScriptedOpcServer::floodChunksSent() const {
  std::lock_guard lock(mutex_);
  return floodSent_;
}

bool ScriptedOpcServer::pause() {
  // Held: until released (the byte is never read, so it stays released); then the delay.
  pollfd p[2] = {{stopPipe_[0], POLLIN, 0}, {releasePipe_[0], POLLIN, 0}};
  if (script_.holdAnswers) {
    int r;
    do r = ::poll(p, 2, -1);
    while (r < 0 && errno == EINTR);
    if (p[0].revents) return false;
  }
  int r;
  // Only the stop pipe is polled here, because a released release pipe stays readable and would
  // cut the delay short. A result of 0 means the delay ran out undisturbed, 1 means a stop. With a
  // stepDelay of 0 this is just a check for a stop, and a signal starts the delay again.
  do r = ::poll(p, 1, static_cast<int>(script_.stepDelay.count()));
  while (r < 0 && errno == EINTR);
  return r == 0;
}

void ScriptedOpcServer::run() {
  for (;;) {
    pollfd p[2] = {{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno == EINTR) continue;
    if (p[0].revents) return;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    bool stopped = false;
    try {
      // serve returns false only for a stop; a connection that ends in another way leaves stopped
      // false, and the loop accepts the next client.
      stopped = !serve(fd);
    } catch (const std::exception&) {
      // Bytes it cannot read end the connection, as a real server would.
    }
    ::close(fd);
    {
      std::lock_guard lock(mutex_);
      clientGone_ = true;
    }
    // Notified after the lock is released, so a woken waiter can take the mutex straight away.
    changed_.notify_all();
    if (stopped) return;
  }
}

// One connection; false when the server was stopped meanwhile.
bool ScriptedOpcServer::serve(int fd) {
  // Reads exactly n bytes, or gives up on the client's close or a stop.
  const auto readExact = [&](char* into, std::size_t n) -> int {  // 1 read, 0 client gone, -1 stopped
    // TCP may deliver a chunk in several parts, so got adds them up until n bytes are there.
    std::size_t got = 0;
    while (got < n) {
      pollfd p[2] = {{stopPipe_[0], POLLIN, 0}, {fd, POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return 0;
      }
      // The stop is looked at before the socket, so it wins even when client bytes are waiting.
      if (p[0].revents) return -1;
      const ssize_t r = ::recv(fd, into + got, n - got, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return 0;
      got += static_cast<std::size_t>(r);
    }
    return 1;
  };
  const auto sendAll = [&](const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL makes a send to a closed connection fail with an error; without it SIGPIPE
      // would end the whole test process.
      const ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      sent += static_cast<std::size_t>(r);
    }
    return true;
  };
  constexpr std::uint32_t kChannel = 7;
  // One counter serves the open answer, the flood chunks and the service answers, since sequence
  // numbers must rise by one across the channel. The first chunk sent carries 1.
  std::uint32_t sequence = 0;
  for (;;) {
    char head[kChunkHeaderSize];
    int r = readExact(head, sizeof head);
    // Turns 0 (client gone) into true and -1 (stopped) into false, the result run expects.
    if (r <= 0) return r == 0;
    const ChunkHeader h = decodeChunkHeader(std::string_view(head, sizeof head));
    // The size in the header includes the header itself, which has already been read, so only the
    // rest is fetched.
    std::string payload(h.size - kChunkHeaderSize, '\0');
    r = readExact(payload.data(), payload.size());
    if (r <= 0) return r == 0;
    // Closing a channel has no answer in OPC UA, so this returns before the pause.
    if (h.type == "CLO") return true;
    if (!pause()) return false;

    if (h.type == "HEL") {
      Encoder ack;
      // In order: protocol version, receive and send buffer sizes, then message size and chunk
      // count, where 0 means no limit. A default flood chunk of 32768 bytes plus its headers fits
      // the 65536 buffer.
      ack.u32(0);
      ack.u32(65536);
      ack.u32(65536);
      ack.u32(0);
      ack.u32(0);
      if (!sendAll(transportFrame("ACKF", ack.bytes()))) return true;
    } else if (h.type == "OPN") {
      const AsymmetricChunk c = decodeAsymmetricChunk(payload);
      if (script_.floodChunks > 0) {
        const std::string piece(script_.floodChunkBytes, 'x');
        for (std::size_t i = 0; i < script_.floodChunks; ++i) {
          // Request ids start at 1000 and differ per chunk: three flood chunks go out under 1000,
          // 1001 and 1002.
          std::string chunk = encodeSymmetricChunk("MSG", kChannel, 1, ++sequence, 1000 + static_cast<std::uint32_t>(i), piece);
          // The fourth header byte is the chunk flag; 'C' marks an intermediate chunk, so none of
          // these messages is ever completed.
          chunk[3] = 'C';
          if (!sendAll(chunk)) break;
          std::lock_guard lock(mutex_);
          // Counted once the kernel has taken the whole chunk, which can be before the client
          // reads it.
          ++floodSent_;
        }
        // Back to reading, where the client's close or a stop ends the connection.
        continue;
      }
      Encoder e = answer(typeid_::OpenSecureChannelResponse, 0);
      e.u32(0);  // protocol version
      e.u32(kChannel);
      e.u32(1);  // token
      e.i64(dateTimeNow());
      e.u32(600000);
      e.i32(-1);  // no nonce
      // The client's request id is sent back, because that is how the client pairs an answer with
      // its request.
      if (!sendAll(encodeOpenChunk(kChannel, ++sequence, c.requestId, e.bytes()))) return true;
    } else if (h.type == "MSG") {
      const SymmetricChunk c = decodeSymmetricChunk(payload);
      Decoder d(c.body);
      // The body starts with the node id of the request type, which alone selects the answer; the
      // remaining request fields are not read.
      const std::uint32_t type = d.nodeId().numeric;
      Encoder e;
      if (type == typeid_::CreateSessionRequest) {
        e = answer(typeid_::CreateSessionResponse, 0);
        e.nodeId(NodeId::numericId(1, 1));  // session
        e.nodeId(NodeId::numericId(1, 2));  // authentication token
        e.f64(60000);
        e.i32(-1);  // nonce
        e.i32(-1);  // certificate
        e.i32(0);   // no endpoints: the default anonymous policy
      } else if (type == typeid_::ActivateSessionRequest) {
        e = answer(typeid_::ActivateSessionResponse, 0);
        {
          std::lock_guard lock(mutex_);
          // Set before the answer is sent, so waitForSession can return while the client is still
          // waiting for it.
          sessionActive_ = true;
        }
        changed_.notify_all();
      } else if (type == typeid_::CloseSessionRequest) {
        e = answer(typeid_::CloseSessionResponse, 0);
      } else {
        e = answer(typeid_::ServiceFault, 0);
      }
      if (!sendAll(encodeSymmetricChunk("MSG", kChannel, 1, ++sequence, c.requestId, e.bytes()))) return true;
    } else {
      return true;
    }
  }
}

}  // namespace opctest

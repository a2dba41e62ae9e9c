/*
 * Runs one OPC UA connection over a TCP socket, with blocking calls on top of a background
 * receiver. Connecting goes in a fixed order: socket, Hello/Acknowledge, receiver thread, secure
 * channel, session. After that, callers write frames under sendMutex_ and sleep on answered_,
 * while the receiver matches each complete message by request id to a waiting caller, a channel
 * renewal or a publish request. Publish answers fill the value cache and are normally replaced by
 * a new publish request. The first failure sets broken_ for good and wakes every waiter.
 * sendMutex_ may be held when stateMutex_ is taken, never the other way round.
 */
#include "opcclient/ua_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace opcua {

namespace {

using Clock = std::chrono::steady_clock;

// One hour is only the wish sent to the server; renewals are timed from the revised lifetime in
// its answer.
constexpr std::uint32_t kRequestedChannelLifetimeMs = 60 * 60 * 1000;
constexpr double kRequestedSessionTimeoutMs = 60 * 1000;
// Two publish requests in flight: the server always has one to answer with while the
// other's answer travels back.
constexpr int kPublishRequestsInFlight = 2;
// Slack that cached() adds to twice the keep-alive time before it calls a subscription silent, so
// that ordinary delays do not hide its values.
constexpr std::chrono::milliseconds kQuietMargin{1000};

std::string systemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Never returns a negative number, because poll() takes one as "wait forever". A deadline already
// passed gives 0, which makes poll() only check and return.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads exactly n bytes before the deadline (the handshake, before the receiver runs).
void readExact(int fd, char* into, std::size_t n, Clock::time_point deadline) {
  std::size_t got = 0;
  while (got < n) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, remainingMs(deadline));
    // After a signal the loop starts over and computes the remaining time again, so interruptions
    // cannot stretch the deadline.
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) throw ConnectionError(systemError("waiting for the server", errno));
    if (ready == 0) throw ConnectionError("the server did not answer in time");
    const ssize_t r = ::recv(fd, into + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw ConnectionError(systemError("reading from the server", errno));
    if (r == 0) throw ConnectionError("the server closed the connection");
    // TCP may deliver the bytes in pieces, so the loop goes on from the offset reached until all n
    // are there.
    got += static_cast<std::size_t>(r);
  }
}

// Blocking read for the receiver thread; false on end of stream or error.
bool readAll(int fd, char* into, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::recv(fd, into + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace

std::optional<EndpointAddress> parseEndpointUrl(const std::string& url) {
  constexpr std::string_view scheme = "opc.tcp://";
  if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
  std::string rest = url.substr(scheme.size());
  // Drops the path. Without a slash find() gives npos, and the whole rest is kept.
  rest = rest.substr(0, rest.find('/'));
  EndpointAddress a;
  std::size_t colon;
  if (!rest.empty() && rest[0] == '[') {
    const auto close = rest.find(']');
    if (close == std::string::npos) return std::nullopt;
    // For "[::1]:4841" the closing bracket is at index 4, so the host is the 3 characters from
    // index 1, "::1", and the colon is expected at index 5. Brackets are needed because the
    // address itself contains colons.
    a.host = rest.substr(1, close - 1);
    colon = close + 1;
    if (colon < rest.size() && rest[colon] != ':') return std::nullopt;
  } else {
    colon = rest.rfind(':');
    a.host = rest.substr(0, colon);
  }
  // Without a colon, or with nothing after the bracket, the index is not below the size and the
  // default OPC UA port 4840 applies. "host:" does have a colon, so its port is empty and is
  // rejected below.
  a.port = colon < rest.size() ? rest.substr(colon + 1) : std::string("4840");
  // The length and digit tests come before std::stoi and keep it from throwing: at most five
  // digits always fit an int. Ports 0 and 65536 to 99999 are then refused by value.
  if (a.host.empty() || a.port.empty() || a.port.size() > 5 ||
      a.port.find_first_not_of("0123456789") != std::string::npos || std::stoi(a.port) == 0 ||
      std::stoi(a.port) > 65535)
    return std::nullopt;
  return a;
}

std::int64_t dateTimeNow() {
  const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
  // Turns nanoseconds into 100 ns ticks and adds the ticks between 1601 and 1970. One second after
  // the Unix epoch gives 10000000 + 116444736000000000 = 116444736010000000.
  return since1970 / 100 + 116444736000000000LL;
}

Client::Client(Timeouts timeouts) : timeouts_(timeouts) {}

std::unique_ptr<Client> Client::connect(const std::string& endpointUrl, Timeouts timeouts) {
  const auto address = parseEndpointUrl(endpointUrl);
  if (!address) throw ConnectionError("not an opc.tcp endpoint URL: \"" + endpointUrl + "\"");
  // The documented bound is the whole connect's, however slowly each step is answered.
  const Deadline deadline = Clock::now() + timeouts.connect;
  std::unique_ptr<Client> client(new Client(timeouts));
  try {
    client->openSocket(*address, deadline);
    client->helloAcknowledge(endpointUrl, deadline);
    // Must start after the handshake, which reads the socket directly, and before openChannel(),
    // whose answer only the receiver can deliver. The thread keeps a plain pointer to the client;
    // the destructor joins it before the members go away.
    client->receiver_ = std::thread([c = client.get()] { c->receiveLoop(); });
    client->openChannel(deadline);
    client->createAndActivateSession(endpointUrl, deadline);
  } catch (const ConnectionError&) {
    // A failure before the deadline keeps its own message. One after it is reported as the overall
    // time-out, whichever step noticed it. On either path the unique_ptr destroys the half-built
    // client.
    if (Clock::now() < deadline) throw;
    throw ConnectionError("the server did not set up the connection in time (" +
                          std::to_string(timeouts.connect.count()) + " ms)");
  }
  return client;
}

// The order matters. Shutting the socket down frees the receiver from a blocking recv so that the
// join can finish, and the descriptor is closed only after the join, so its number cannot be
// reused while the receiver still reads from it.
Client::~Client() {
  markBroken("the connection was closed");
  shutdownSocket();
  if (receiver_.joinable()) receiver_.join();
  if (fd_ >= 0) ::close(fd_);
}

// Tries the resolved addresses in turn and keeps the first that connects. The socket starts
// non-blocking so that poll() can bound the connect by the deadline. Name resolution itself is not
// bounded by it.
void Client::openSocket(const EndpointAddress& address, Deadline deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
  if (rc != 0) throw ConnectionError("cannot resolve \"" + address.host + "\": " + ::gai_strerror(rc));
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
  std::string lastError = "no address";
  for (addrinfo* ai = found; ai; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) {
      lastError = systemError("socket", errno);
      continue;
    }
    int r = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (r < 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      do r = ::poll(&p, 1, remainingMs(deadline));
      while (r < 0 && errno == EINTR);
      // Running out of time ends the whole search instead of trying the next address, because all
      // addresses share one deadline.
      if (r == 0) {
        ::close(fd);
        throw ConnectionError("connecting to " + address.host + ":" + address.port + " timed out");
      }
      // Writability only says that the attempt has ended; SO_ERROR says how. The result is put
      // back into r and errno so that the check below also covers a connect that failed at once.
      int error = 0;
      socklen_t len = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
      r = error ? -1 : 0;
      errno = error;
    }
    if (r < 0) {
      // The message is built before close(), which may change errno.
      lastError = systemError("connecting to " + address.host + ":" + address.port, errno);
      ::close(fd);
      continue;
    }
    // Blocking from here on: the receiver blocks in recv, and sends are bounded by SO_SNDTIMEO.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval tv{};
    // Splits the milliseconds into seconds and microseconds: 2500 ms becomes 2 s and 500000 us.
    tv.tv_sec = timeouts_.call.count() / 1000;
    tv.tv_usec = (timeouts_.call.count() % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    fd_ = fd;
    return;
  }
  throw ConnectionError(lastError);
}

// Sends Hello and reads the answer directly from the socket, so it must run before the receiver
// starts. The acknowledged limits are stored for call(), which checks the size of each frame
// against them.
void Client::helloAcknowledge(const std::string& endpointUrl, Deadline deadline) {
  send(encodeHello(endpointUrl, TransportLimits{}));
  char head[kChunkHeaderSize];
  readExact(fd_, head, sizeof head, deadline);
  const ChunkHeader h = decodeChunkHeader(std::string_view(head, sizeof head));
  if (h.size > 65536) throw ConnectionError("the server's answer to Hello is too long");
  // The size in the chunk header counts the header itself, so only the remainder is still to be
  // read.
  std::string payload(h.size - kChunkHeaderSize, '\0');
  readExact(fd_, payload.data(), payload.size(), deadline);
  if (h.type == "ERR") {
    const auto e = decodeTransportError(payload);
    throw ConnectionError("the server refused the connection: " + e.reason);
  }
  if (h.type != "ACK") throw ConnectionError("the server answered Hello with \"" + h.type + "\"");
  serverLimits_ = decodeAcknowledge(payload);
}

// Takes no lock, so it can be called with either mutex held. The authentication token is still the
// default one for the channel and CreateSession requests, and is set once while connecting.
RequestHeader Client::header(std::uint32_t requestId) const {
  RequestHeader h;
  h.authenticationToken = authenticationToken_;
  h.timestamp = dateTimeNow();
  h.requestHandle = requestId;
  h.timeoutHint = static_cast<std::uint32_t>(timeouts_.call.count());
  return h;
}

// Registers the waiting entry before the request is sent; otherwise a quick answer would find no
// entry and be dropped by dispatch(). Throws the stored reason once the connection is broken.
std::uint32_t Client::nextRequestId() {
  std::lock_guard lock(stateMutex_);
  if (broken_) throw ConnectionError(brokenReason_);
  // Zero is skipped when the counter wraps, because renewalRequest_ uses it for "no renewal":
  // 4294967295 is followed by 1.
  if (++lastRequestId_ == 0) lastRequestId_ = 1;
  pending_[lastRequestId_] = Pending{};
  return lastRequestId_;
}

void Client::openChannel(Deadline deadline) {
  const std::uint32_t id = nextRequestId();
  const std::string answer =
      call(encodeOpenSecureChannel(header(id), false, kRequestedChannelLifetimeMs), id, true, deadline);
  const SecurityToken token = decodeOpenSecureChannelResponse(answer);
  {
    std::lock_guard lock(sendMutex_);
    channelId_ = token.channelId;
    tokenId_ = token.tokenId;
  }
  std::lock_guard lock(stateMutex_);
  // A revised lifetime of 3600000 ms puts the renewal 2700000 ms from now, leaving a quarter of
  // the lifetime for the exchange.
  renewAt_ = Clock::now() + std::chrono::milliseconds(token.revisedLifetimeMs) * 3 / 4;
}

// Sends the renewal but does not wait for it. The receiver calls this too, and it would block
// itself if it waited for an answer that only it can read.
void Client::renewChannelIfDue() {
  std::uint32_t id;
  {
    std::lock_guard lock(stateMutex_);
    if (broken_ || renewalRequest_ != 0 || Clock::now() < renewAt_) return;
    if (++lastRequestId_ == 0) lastRequestId_ = 1;
    // Setting renewalRequest_ under the lock claims the renewal, so two threads cannot both send
    // one. The id is not put into pending_; dispatch() recognises the answer by comparing it with
    // renewalRequest_.
    id = renewalRequest_ = lastRequestId_;
  }
  const std::string body = encodeOpenSecureChannel(header(id), true, kRequestedChannelLifetimeMs);
  try {
    std::lock_guard lock(sendMutex_);
    send(encodeOpenChunk(channelId_, ++sequenceNumber_, id, body));
  } catch (const std::exception&) {
    // send() marked the connection broken.
  }
}

// Runs on the receiver thread. A refusal breaks the connection; any other decoding error travels
// up to receiveLoop(), which breaks it as well.
void Client::takeRenewal(const std::string& body) {
  SecurityToken token;
  try {
    token = decodeOpenSecureChannelResponse(body);
  } catch (const ServiceError& e) {
    markBroken(std::string("the server refused to renew the channel: ") + e.what());
    return;
  }
  {
    // Requests sent from now on carry the new token; the server still takes the old one for
    // those already on their way.
    std::lock_guard lock(sendMutex_);
    tokenId_ = token.tokenId;
  }
  // The new token is stored before renewalRequest_ is cleared. Requests held back in request()
  // wake on that change and so are framed with the new token.
  std::lock_guard lock(stateMutex_);
  renewalRequest_ = 0;
  renewAt_ = Clock::now() + std::chrono::milliseconds(token.revisedLifetimeMs) * 3 / 4;
  answered_.notify_all();
}

void Client::createAndActivateSession(const std::string& endpointUrl, Deadline deadline) {
  std::string nonce(32, '\0');
  std::random_device random;
  for (auto& c : nonce) c = static_cast<char>(random());
  const SessionCreated session = decodeCreateSessionResponse(request([&](const RequestHeader& h) {
    return encodeCreateSession(h, endpointUrl, "opcclient", nonce, kRequestedSessionTimeoutMs);
  }, deadline));
  // Must be stored before the activation request, whose header() carries it to tell the server
  // which session is meant.
  authenticationToken_ = session.authenticationToken;
  const std::string policy = session.anonymousPolicyId.empty() ? "anonymous" : session.anonymousPolicyId;
  decodeActivateSessionResponse(
      request([&](const RequestHeader& h) { return encodeActivateSession(h, policy); }, deadline));
}

// The common path of the service calls: renew the channel if due, wait for a renewal under way,
// take an id, then let `encode` build the body from the finished header. Must not run on the
// receiver thread, which has to stay free to deliver the answer.
template <typename Encode>
std::string Client::request(Encode&& encode, Deadline deadline) {
  renewChannelIfDue();
  {
    // A request waits for a renewal under way, so it never goes out with a token that expires.
    std::unique_lock lock(stateMutex_);
    const Deadline until = std::min(deadline, Clock::now() + timeouts_.call);
    if (!answered_.wait_until(lock, until, [&] { return broken_ || renewalRequest_ == 0; })) {
      // markBroken() takes the same non-recursive mutex, so it has to be released first.
      // nextRequestId() below then throws the reason just recorded.
      lock.unlock();
      markBroken("the server did not renew the channel in time");
      shutdownSocket();
    }
  }
  const std::uint32_t id = nextRequestId();
  return call(encode(header(id)), id, false, deadline);
}

// Writes all bytes or breaks the connection, since a frame cut off in the middle leaves the stream
// unreadable for the server. Once the receiver runs, the caller must hold sendMutex_ so that
// frames do not mix, and must not hold stateMutex_, which markBroken() takes.
void Client::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE,
    // which would end the process by default.
    const ssize_t r = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      // On this blocking socket EAGAIN means that SO_SNDTIMEO ran out.
      const std::string reason = errno == EAGAIN || errno == EWOULDBLOCK ? std::string("sending to the server timed out")
                                                                         : systemError("sending to the server", errno);
      markBroken(reason);
      throw ConnectionError(reason);
    }
    sent += static_cast<std::size_t>(r);
  }
}

std::string Client::call(const std::string& body, std::uint32_t requestId, bool open, Deadline deadline) {
  // Whatever happens, the request leaves no entry behind.
  struct Forget {
    Client* c;
    std::uint32_t id;
    ~Forget() {
      std::lock_guard lock(c->stateMutex_);
      c->pending_.erase(id);
    }
  } forget{this, requestId};

  {
    std::lock_guard lock(sendMutex_);
    // The number is taken under the same lock that covers the send, so frames leave in the order
    // of their sequence numbers.
    const std::uint32_t sequence = ++sequenceNumber_;
    const std::string frame = open ? encodeOpenChunk(channelId_, sequence, requestId, body)
                                   : encodeSymmetricChunk("MSG", channelId_, tokenId_, sequence, requestId, body);
    if (frame.size() > serverLimits_.receiveBufferSize) throw ConnectionError("request too large for the server");
    send(frame);
  }

  // Declared after `forget`, so this lock is released before Forget's destructor takes the same
  // mutex; the other order would deadlock.
  std::unique_lock lock(stateMutex_);
  const bool answered = answered_.wait_until(lock, std::min(deadline, Clock::now() + timeouts_.call), [&] {
    const auto it = pending_.find(requestId);
    return broken_ || (it != pending_.end() && it->second.done);
  });
  const auto it = pending_.find(requestId);
  // Looked at before broken_, so an answer that came in just before the connection broke is still
  // handed to its caller.
  if (it != pending_.end() && it->second.done) {
    // Only an aborted answer sets this text. It fails this one call and leaves the connection
    // usable.
    if (!it->second.error.empty()) throw ServiceError(it->second.error, 0x80000000u);
    return std::move(it->second.body);
  }
  if (broken_) throw ConnectionError(brokenReason_);
  if (!answered) {
    // A server that keeps silent this long is not trusted with the next call either.
    lock.unlock();
    markBroken("the server did not answer in time");
    shutdownSocket();
    throw ConnectionError("the server did not answer in time");
  }
  throw ConnectionError("no answer");
}

// Sends one publish request without waiting. Its id goes into publishRequests_ instead of
// pending_, because no caller sleeps on it and the receiver handles the answer itself.
void Client::sendPublish() {
  std::uint32_t id;
  std::vector<Acknowledgement> acks;
  {
    std::lock_guard lock(stateMutex_);
    if (broken_ || subscriptions_.empty()) return;
    if (++lastRequestId_ == 0) lastRequestId_ = 1;
    id = lastRequestId_;
    publishRequests_.insert(id);
    // Takes the collected acknowledgements out of the shared list, so each goes into one publish
    // request only.
    acks.swap(acknowledgements_);
  }
  RequestHeader h = header(id);
  // The server holds a publish request until it has something to say; it must not give up on
  // it sooner than the keep-alive.
  h.timeoutHint = 0;
  const std::string body = encodePublish(h, acks);
  try {
    std::lock_guard lock(sendMutex_);
    send(encodeSymmetricChunk("MSG", channelId_, tokenId_, ++sequenceNumber_, id, body));
  } catch (const std::exception&) {
    // send() marked the connection broken; every waiter learns it from there.
  }
}

// The only reader of the socket once the handshake is over. It ends on a closed connection, an ERR
// message or an exception from decoding or dispatching; all of these lead to markBroken(), so
// callers do not have to sit out their time-outs.
void Client::receiveLoop() {
  std::string reason = "the server closed the connection";
  try {
    for (;;) {
      char head[kChunkHeaderSize];
      if (!readAll(fd_, head, sizeof head)) break;
      const ChunkHeader h = decodeChunkHeader(std::string_view(head, sizeof head));
      // The bound is the receive size that the Hello announced, and it is checked before memory
      // for the payload is allocated.
      if (h.size > TransportLimits{}.receiveBufferSize) throw DecodeError("chunk larger than agreed");
      std::string payload(h.size - kChunkHeaderSize, '\0');
      if (!readAll(fd_, payload.data(), payload.size())) break;

      if (h.type == "ERR") {
        reason = "the server ended the connection: " + decodeTransportError(payload).reason;
        break;
      }
      std::uint32_t requestId;
      std::string_view body;
      if (h.type == "OPN") {
        const AsymmetricChunk c = decodeAsymmetricChunk(payload);
        requestId = c.requestId;
        body = c.body;
      } else if (h.type == "MSG") {
        const SymmetricChunk c = decodeSymmetricChunk(payload);
        requestId = c.requestId;
        body = c.body;
      } else {
        throw DecodeError("unexpected message \"" + h.type + "\"");
      }

      // Capped: a server inventing request ids cannot make us hold more (it ends the connection).
      std::optional<std::string> whole = reassembly_.add(requestId, h.chunkType, body);
      bool isPublish;
      {
        std::lock_guard lock(stateMutex_);
        isPublish = publishRequests_.count(requestId) != 0;
        // An aborted answer has no usable body. A waiting caller is woken with an error, and a
        // publish id is forgotten.
        if (h.chunkType == 'A') {
          const auto it = pending_.find(requestId);
          if (it != pending_.end()) {
            it->second.done = true;
            it->second.error = "the server aborted its answer";
            answered_.notify_all();
          }
          if (isPublish) publishRequests_.erase(requestId);
          continue;
        }
      }
      if (whole) dispatch(requestId, std::move(*whole), isPublish);
    }
  } catch (const std::exception& e) {
    reason = std::string("the server sent a malformed message: ") + e.what();
  }
  markBroken(reason);
  // The server learns at once that we are gone, and stops sending.
  shutdownSocket();
}

// Routes one complete message on the receiver thread: first publish answers, then the renewal,
// then waiting callers. Neither of the first two kinds has an entry in pending_.
void Client::dispatch(std::uint32_t requestId, std::string body, bool isPublish) {
  if (isPublish) {
    handlePublish(requestId, body);
    return;
  }
  bool isRenewal;
  {
    std::lock_guard lock(stateMutex_);
    // The test against 0 keeps a message with request id 0 from passing for a renewal when none is
    // under way.
    isRenewal = renewalRequest_ != 0 && requestId == renewalRequest_;
  }
  if (isRenewal) {
    takeRenewal(body);
    return;
  }
  std::lock_guard lock(stateMutex_);
  const auto it = pending_.find(requestId);
  if (it == pending_.end()) return;  // its caller gave up already
  it->second.done = true;
  it->second.body = std::move(body);
  answered_.notify_all();
}

// Applies one publish answer on the receiver thread and decides whether another request takes its
// place. The follow-up sends come after the lock is released, because they take stateMutex_
// themselves.
void Client::handlePublish(std::uint32_t requestId, const std::string& body) {
  const PublishResult r = decodePublishResponse(body);
  bool again = false;
  {
    std::lock_guard lock(stateMutex_);
    publishRequests_.erase(requestId);
    const std::uint32_t result = r.header.serviceResult;
    if (isBad(result)) {
      // Too many requests or no subscription left: this one is not replaced. A time-out of the
      // request itself is.
      again = result == status::BadTimeout;
    } else {
      const auto sub = subscriptions_.find(r.subscriptionId);
      if (sub != subscriptions_.end()) {
        // Keep-alives count here as well as data, so values that do not change stay valid in
        // cached() as long as the server reports in.
        sub->second.lastHeard = Clock::now();
        if (r.statusChange && isBad(*r.statusChange)) subscriptions_.erase(sub);
      }
      // A keep-alive delivers no notification to acknowledge. The others are collected here and
      // travel with the next publish request.
      if (!r.keepAlive) acknowledgements_.push_back({r.subscriptionId, r.sequenceNumber});
      // Applied in the server's order and all under one lock: a reader sees either none or all
      // of one answer's changes.
      for (const auto& change : r.changes) {
        const auto item = itemSubscription_.find(change.clientHandle);
        // Changes for a handle that was deleted, or now belongs to another subscription, are
        // ignored, so a late answer cannot bring back a removed item.
        if (item != itemSubscription_.end() && item->second == r.subscriptionId) cache_[change.clientHandle] = change.value;
      }
      again = true;
    }
    // This request's id is already erased. With two in flight one remains, 1 < 2, and a
    // replacement goes out; without subscriptions the requests are left to run out.
    again = again && !subscriptions_.empty() &&
            publishRequests_.size() < static_cast<std::size_t>(kPublishRequestsInFlight);
  }
  // Keep-alives arrive about every second, so this keeps the channel renewed on an idle line.
  renewChannelIfDue();
  if (again) sendPublish();
}

// Only the first reason is kept, so a later "closed" does not hide the real cause. Waiters are
// notified every time. The caller must not hold stateMutex_.
void Client::markBroken(const std::string& reason) {
  std::lock_guard lock(stateMutex_);
  if (!broken_) {
    broken_ = true;
    brokenReason_ = reason;
  }
  answered_.notify_all();
}

// Wakes a receiver blocked in recv but leaves the descriptor open; the destructor closes it after
// the join. Calling it again does no harm.
void Client::shutdownSocket() noexcept {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

bool Client::broken() const {
  std::lock_guard lock(stateMutex_);
  return broken_;
}

// The session is closed with an ordinary request that waits for its answer, while the channel's
// CLO is sent without waiting. The receiver thread and the descriptor stay until the destructor.
void Client::close() noexcept {
  if (!broken()) {
    try {
      decodeCloseSessionResponse(request([](const RequestHeader& h) { return encodeCloseSession(h, true); }));
      const std::uint32_t id = nextRequestId();
      std::lock_guard lock(sendMutex_);
      send(encodeSymmetricChunk("CLO", channelId_, tokenId_, ++sequenceNumber_, id,
                                encodeCloseSecureChannel(header(id))));
    } catch (const std::exception&) {
      // A server that went away needs no goodbye.
    }
  }
  markBroken("the connection was closed");
  shutdownSocket();
}

// Browse and BrowseNext answers share one decoder; the type id passed along says which of the two
// is expected.
std::vector<BrowseResult> Client::browse(const std::vector<NodeId>& nodes) {
  return decodeBrowseResponse(request([&](const RequestHeader& h) { return encodeBrowse(h, nodes); }),
                              typeid_::BrowseResponse);
}

std::vector<BrowseResult> Client::browseNext(const std::vector<std::string>& continuationPoints, bool release) {
  return decodeBrowseResponse(
      request([&](const RequestHeader& h) { return encodeBrowseNext(h, continuationPoints, release); }),
      typeid_::BrowseNextResponse);
}

std::vector<DataValue> Client::read(const std::vector<ReadItem>& items) {
  auto values = decodeReadResponse(request([&](const RequestHeader& h) { return encodeRead(h, items); }));
  // Callers match values to items by position, so a different count makes the whole answer
  // unusable.
  if (values.size() != items.size()) throw DecodeError("read answer with another number of values");
  return values;
}

// A bad status for the node is returned, not thrown; exceptions are left for failures of the call
// itself.
std::uint32_t Client::write(const NodeId& node, const Variant& value) {
  const auto results = decodeWriteResponse(request([&](const RequestHeader& h) { return encodeWrite(h, node, value); }));
  if (results.size() != 1) throw DecodeError("write answer with another number of results");
  return results[0];
}

SubscriptionCreated Client::createSubscription(const SubscriptionParameters& wanted) {
  const SubscriptionCreated s =
      decodeCreateSubscriptionResponse(request([&](const RequestHeader& h) { return encodeCreateSubscription(h, wanted); }));
  std::size_t inFlight;
  {
    std::lock_guard lock(stateMutex_);
    // The longest normal silence is the publishing interval times the keep-alive count: 500 ms
    // times 10 gives 5000 ms, and cached() then tolerates 2 * 5000 + 1000 = 11000 ms. A count of 0
    // is treated as 1.
    const auto keepAlive = std::chrono::milliseconds(static_cast<std::int64_t>(
        s.revised.publishingIntervalMs * std::max<std::uint32_t>(1, s.revised.maxKeepAliveCount)));
    subscriptions_[s.subscriptionId] = Subscription{keepAlive, Clock::now()};
    inFlight = publishRequests_.size();
  }
  // The subscription has to be stored by now, because sendPublish() does nothing while there is
  // none. The first subscription starts two requests; a later one that finds two in flight starts
  // none.
  for (auto i = inFlight; i < static_cast<std::size_t>(kPublishRequestsInFlight); ++i) sendPublish();
  return s;
}

// Local state goes first, so cached() stops answering at once and late notifications find no item,
// even if the server then refuses or fails.
void Client::deleteSubscription(std::uint32_t subscriptionId) {
  {
    std::lock_guard lock(stateMutex_);
    subscriptions_.erase(subscriptionId);
    for (auto it = itemSubscription_.begin(); it != itemSubscription_.end();) {
      if (it->second == subscriptionId) {
        cache_.erase(it->first);
        it = itemSubscription_.erase(it);
      } else {
        ++it;
      }
    }
  }
  const auto results = decodeDeleteSubscriptionsResponse(
      request([&](const RequestHeader& h) { return encodeDeleteSubscriptions(h, {subscriptionId}); }));
  if (results.size() == 1 && isBad(results[0])) throw ServiceError("the server could not remove the group", results[0]);
}

MonitoredItemCreated Client::createMonitoredItem(std::uint32_t subscriptionId, const NodeId& node,
                                                 std::uint32_t clientHandle) {
  {
    std::lock_guard lock(stateMutex_);
    // Recorded before the request, because the first value may arrive ahead of the caller seeing
    // the answer, and handlePublish() drops values of unknown handles. A bad status below takes
    // the entry back.
    itemSubscription_[clientHandle] = subscriptionId;
  }
  // Sampling interval 0: the server reports each change as it happens, in order.
  const auto results = decodeCreateMonitoredItemsResponse(request([&](const RequestHeader& h) {
    return encodeCreateMonitoredItem(h, subscriptionId, node, clientHandle, 0);
  }));
  if (results.size() != 1) throw DecodeError("monitoring answer with another number of results");
  if (isBad(results[0].status)) {
    std::lock_guard lock(stateMutex_);
    itemSubscription_.erase(clientHandle);
  }
  return results[0];
}

void Client::deleteMonitoredItem(std::uint32_t subscriptionId, std::uint32_t monitoredItemId,
                                 std::uint32_t clientHandle) {
  {
    // Forgotten locally before the server is asked, so a notification still on its way cannot
    // refill the cache.
    std::lock_guard lock(stateMutex_);
    itemSubscription_.erase(clientHandle);
    cache_.erase(clientHandle);
  }
  const auto results = decodeDeleteMonitoredItemsResponse(request([&](const RequestHeader& h) {
    return encodeDeleteMonitoredItems(h, subscriptionId, {monitoredItemId});
  }));
  if (results.size() == 1 && isBad(results[0])) throw ServiceError("the server could not remove the item", results[0]);
}

// Answers from memory without contacting the server. Nothing is returned when the connection is
// broken, the handle or its subscription is unknown, the subscription has been silent too long, or
// no value has arrived yet.
std::optional<DataValue> Client::cached(std::uint32_t clientHandle) const {
  std::lock_guard lock(stateMutex_);
  if (broken_) return std::nullopt;
  const auto item = itemSubscription_.find(clientHandle);
  if (item == itemSubscription_.end()) return std::nullopt;
  const auto sub = subscriptions_.find(item->second);
  if (sub == subscriptions_.end()) return std::nullopt;
  if (Clock::now() - sub->second.lastHeard > 2 * sub->second.keepAlive + kQuietMargin) return std::nullopt;
  const auto value = cache_.find(clientHandle);
  if (value == cache_.end()) return std::nullopt;
  return value->second;
}

void Client::storeCached(std::uint32_t clientHandle, const DataValue& value) {
  std::lock_guard lock(stateMutex_);
  // Values of handles that are no longer registered are dropped, so a caller finishing late cannot
  // leave an entry behind for a deleted item.
  if (itemSubscription_.count(clientHandle)) cache_[clientHandle] = value;
}

}  // namespace opcua

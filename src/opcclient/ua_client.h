#pragma once

// One OPC UA connection: the TCP socket, the secure channel (security None), an anonymous
// session, the services the library uses, and the subscription cache kept current by a receiver
// thread. Every call waits at most the call time-out; a time-out or a lost socket breaks the
// connection for good (later calls throw at once).

#include "opcclient/reassembly.h"
#include "opcclient/ua_messages.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace opcua {

// The connection cannot be used (any more): refused, timed out, dropped or closed.
class ConnectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Timeouts {
  std::chrono::milliseconds connect{3000};
  std::chrono::milliseconds call{3000};
};

struct EndpointAddress {
  std::string host;
  std::string port;
};
// "opc.tcp://host:port[/path]"; an IPv6 host in brackets. Nothing for anything else.
std::optional<EndpointAddress> parseEndpointUrl(const std::string& url);

// Now as an OPC UA DateTime (100 ns since 1601-01-01 UTC, the same count as a FILETIME).
std::int64_t dateTimeNow();

class Client {
 public:
  // Connects and opens channel and session; throws ConnectionError or ServiceError.
  static std::unique_ptr<Client> connect(const std::string& endpointUrl, Timeouts timeouts);

  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  // Drops the connection without a word to the server; never throws.
  ~Client();

  // Closes session and channel politely when the server still answers, then drops the socket.
  // Never throws; waits at most one call time-out.
  void close() noexcept;

  bool broken() const;

  std::vector<BrowseResult> browse(const std::vector<NodeId>& nodes);
  std::vector<BrowseResult> browseNext(const std::vector<std::string>& continuationPoints, bool release);
  std::vector<DataValue> read(const std::vector<ReadItem>& items);
  // The write's status (Good or the server's bad code for this node).
  std::uint32_t write(const NodeId& node, const Variant& value);

  SubscriptionCreated createSubscription(const SubscriptionParameters& wanted);
  void deleteSubscription(std::uint32_t subscriptionId);
  MonitoredItemCreated createMonitoredItem(std::uint32_t subscriptionId, const NodeId& node,
                                           std::uint32_t clientHandle);
  void deleteMonitoredItem(std::uint32_t subscriptionId, std::uint32_t monitoredItemId, std::uint32_t clientHandle);

  // The latest value the subscription reported for this client handle, while the subscription
  // is heard from (data or keep-alive within twice its keep-alive time). Nothing otherwise.
  std::optional<DataValue> cached(std::uint32_t clientHandle) const;
  void storeCached(std::uint32_t clientHandle, const DataValue& value);

 private:
  struct Pending {
    bool done = false;
    std::string body;
    std::string error;
  };
  struct Subscription {
    std::chrono::milliseconds keepAlive{0};
    std::chrono::steady_clock::time_point lastHeard;
  };

  using Deadline = std::chrono::steady_clock::time_point;
  static constexpr Deadline kNoDeadline = Deadline::max();

  explicit Client(Timeouts timeouts);
  // The set-up steps share the connect's one deadline: each waits only what is left of it.
  void openSocket(const EndpointAddress& address, Deadline deadline);
  void helloAcknowledge(const std::string& endpointUrl, Deadline deadline);
  void openChannel(Deadline deadline);
  void createAndActivateSession(const std::string& endpointUrl, Deadline deadline);

  RequestHeader header(std::uint32_t requestId) const;
  // Sends one request and waits for its answer body, at most the call time-out and never past
  // `deadline`. `open` sends an OPN instead of a MSG.
  std::string call(const std::string& bodyWithoutHeader, std::uint32_t requestId, bool open = false,
                   Deadline deadline = kNoDeadline);
  std::uint32_t nextRequestId();
  template <typename Encode>
  std::string request(Encode&& encode, Deadline deadline = kNoDeadline);
  // Sends a renewal of the channel's token when it is due and none is under way; the answer is
  // taken by the receiver. Callable from any thread, the receiver's included.
  void renewChannelIfDue();
  void takeRenewal(const std::string& body);
  void send(const std::string& bytes);
  void sendPublish();

  void receiveLoop();
  void dispatch(std::uint32_t requestId, std::string body, bool isPublish);
  void handlePublish(std::uint32_t requestId, const std::string& body);
  void markBroken(const std::string& reason);
  void shutdownSocket() noexcept;

  const Timeouts timeouts_;
  int fd_ = -1;
  TransportLimits serverLimits_;
  std::thread receiver_;
  Reassembly reassembly_;  // the receiver's own

  // Outgoing frames: one writer at a time, in sequence-number order.
  std::mutex sendMutex_;
  std::uint32_t channelId_ = 0;
  std::uint32_t tokenId_ = 0;
  std::uint32_t sequenceNumber_ = 0;


  NodeId authenticationToken_;

  // Everything below is shared with the receiver thread.
  mutable std::mutex stateMutex_;
  std::condition_variable answered_;
  bool broken_ = false;
  std::string brokenReason_;
  std::uint32_t lastRequestId_ = 0;
  std::unordered_map<std::uint32_t, Pending> pending_;
  std::unordered_set<std::uint32_t> publishRequests_;
  // The channel's token is renewed at three quarters of its lifetime, without waiting for a
  // caller: an idle line reading its cache must not let the channel expire.
  std::chrono::steady_clock::time_point renewAt_ = std::chrono::steady_clock::time_point::max();
  std::uint32_t renewalRequest_ = 0;  // 0: no renewal under way
  std::vector<Acknowledgement> acknowledgements_;
  std::map<std::uint32_t, Subscription> subscriptions_;
  std::unordered_map<std::uint32_t, std::uint32_t> itemSubscription_;  // client handle -> subscription
  std::unordered_map<std::uint32_t, DataValue> cache_;
};

}  // namespace opcua

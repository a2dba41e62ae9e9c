#pragma once

// The OPC UA messages this client sends and the answers it reads: transport framing (Hello,
// Acknowledge, Error, chunks), the secure channel with security None, and the services the
// library uses. Pure functions over bytes; the connection (ua_client) does the I/O.

#include "opcclient/ua_binary.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace opcua {

// A service answered with a bad status (a ServiceFault or a bad service result).
class ServiceError : public std::runtime_error {
 public:
  ServiceError(const std::string& what, std::uint32_t status) : std::runtime_error(what), status_(status) {}
  std::uint32_t status() const { return status_; }

 private:
  std::uint32_t status_;
};

namespace status {
constexpr std::uint32_t Good = 0;
constexpr std::uint32_t BadTimeout = 0x800A0000;
constexpr std::uint32_t BadNodeIdUnknown = 0x80340000;
constexpr std::uint32_t BadTooManyPublishRequests = 0x80780000;
constexpr std::uint32_t BadNoSubscription = 0x80790000;
}  // namespace status

namespace attribute {
constexpr std::uint32_t NodeClass = 2;
constexpr std::uint32_t Value = 13;
constexpr std::uint32_t DataType = 14;
}  // namespace attribute

// Binary encoding ids of the messages (namespace 0).
namespace typeid_ {
constexpr std::uint32_t AnonymousIdentityToken = 321;
constexpr std::uint32_t ServiceFault = 397;
constexpr std::uint32_t OpenSecureChannelRequest = 446;
constexpr std::uint32_t OpenSecureChannelResponse = 449;
constexpr std::uint32_t CloseSecureChannelRequest = 452;
constexpr std::uint32_t CreateSessionRequest = 461;
constexpr std::uint32_t CreateSessionResponse = 464;
constexpr std::uint32_t ActivateSessionRequest = 467;
constexpr std::uint32_t ActivateSessionResponse = 470;
constexpr std::uint32_t CloseSessionRequest = 473;
constexpr std::uint32_t CloseSessionResponse = 476;
constexpr std::uint32_t BrowseRequest = 527;
constexpr std::uint32_t BrowseResponse = 530;
constexpr std::uint32_t BrowseNextRequest = 533;
constexpr std::uint32_t BrowseNextResponse = 536;
constexpr std::uint32_t ReadRequest = 631;
constexpr std::uint32_t ReadResponse = 634;
constexpr std::uint32_t WriteRequest = 673;
constexpr std::uint32_t WriteResponse = 676;
constexpr std::uint32_t CreateMonitoredItemsRequest = 751;
constexpr std::uint32_t CreateMonitoredItemsResponse = 754;
constexpr std::uint32_t DeleteMonitoredItemsRequest = 781;
constexpr std::uint32_t DeleteMonitoredItemsResponse = 784;
constexpr std::uint32_t CreateSubscriptionRequest = 787;
constexpr std::uint32_t CreateSubscriptionResponse = 790;
constexpr std::uint32_t DataChangeNotification = 811;
constexpr std::uint32_t StatusChangeNotification = 820;
constexpr std::uint32_t PublishRequest = 826;
constexpr std::uint32_t PublishResponse = 829;
constexpr std::uint32_t DeleteSubscriptionsRequest = 847;
constexpr std::uint32_t DeleteSubscriptionsResponse = 850;
}  // namespace typeid_

inline constexpr std::string_view kSecurityPolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";

// ---------------------------------------------------------------- transport framing

struct TransportLimits {
  std::uint32_t receiveBufferSize = 65536;
  std::uint32_t sendBufferSize = 65536;
  std::uint32_t maxMessageSize = 16 * 1024 * 1024;
  std::uint32_t maxChunkCount = 0;
};

inline constexpr std::size_t kChunkHeaderSize = 8;

// A received chunk, split off its 8-byte header.
struct ChunkHeader {
  std::string type;  // "ACK", "ERR", "OPN", "MSG", "CLO", "HEL", "RHE"
  char chunkType = 'F';
  std::uint32_t size = 0;  // whole chunk, header included
};
ChunkHeader decodeChunkHeader(std::string_view eightBytes);

std::string encodeHello(const std::string& endpointUrl, const TransportLimits& ours);
TransportLimits decodeAcknowledge(std::string_view payload);
struct TransportError {
  std::uint32_t code = 0;
  std::string reason;
};
TransportError decodeTransportError(std::string_view payload);

// The part of a MSG/CLO chunk after the header (security None: no signature, no padding).
struct SymmetricChunk {
  std::uint32_t channelId = 0;
  std::uint32_t tokenId = 0;
  std::uint32_t sequenceNumber = 0;
  std::uint32_t requestId = 0;
  std::string_view body;
};
SymmetricChunk decodeSymmetricChunk(std::string_view payload);
std::string encodeSymmetricChunk(const char type[3], std::uint32_t channelId, std::uint32_t tokenId,
                                 std::uint32_t sequenceNumber, std::uint32_t requestId, std::string_view body);

struct AsymmetricChunk {
  std::uint32_t channelId = 0;
  std::string policyUri;
  std::uint32_t sequenceNumber = 0;
  std::uint32_t requestId = 0;
  std::string_view body;
};
AsymmetricChunk decodeAsymmetricChunk(std::string_view payload);
std::string encodeOpenChunk(std::uint32_t channelId, std::uint32_t sequenceNumber, std::uint32_t requestId,
                            std::string_view body);

// ---------------------------------------------------------------- service bodies

struct RequestHeader {
  NodeId authenticationToken;
  std::int64_t timestamp = 0;
  std::uint32_t requestHandle = 0;
  std::uint32_t timeoutHint = 0;
};

struct ResponseHeader {
  std::int64_t timestamp = 0;
  std::uint32_t requestHandle = 0;
  std::uint32_t serviceResult = 0;
};

// Reads the type id and the response header of a service answer. A ServiceFault, an answer of
// another type than `expectedType`, or a bad service result throws ServiceError/DecodeError.
ResponseHeader beginResponse(Decoder& d, std::uint32_t expectedType);

// The type id of a message body, without consuming anything else (0 for a non-numeric id).
std::uint32_t peekTypeId(std::string_view body);

std::string encodeOpenSecureChannel(const RequestHeader& h, bool renew, std::uint32_t requestedLifetimeMs);
struct SecurityToken {
  std::uint32_t channelId = 0;
  std::uint32_t tokenId = 0;
  std::int64_t createdAt = 0;
  std::uint32_t revisedLifetimeMs = 0;
};
SecurityToken decodeOpenSecureChannelResponse(std::string_view body);

std::string encodeCloseSecureChannel(const RequestHeader& h);

std::string encodeCreateSession(const RequestHeader& h, const std::string& endpointUrl,
                                const std::string& sessionName, const std::string& clientNonce,
                                double requestedTimeoutMs);
struct SessionCreated {
  NodeId sessionId;
  NodeId authenticationToken;
  double revisedTimeoutMs = 0;
  // The policy id of an anonymous user token on a security-None endpoint; empty when the server
  // lists none (the activation then tries the usual "anonymous").
  std::string anonymousPolicyId;
};
SessionCreated decodeCreateSessionResponse(std::string_view body);

std::string encodeActivateSession(const RequestHeader& h, const std::string& policyId);
void decodeActivateSessionResponse(std::string_view body);

std::string encodeCloseSession(const RequestHeader& h, bool deleteSubscriptions);
void decodeCloseSessionResponse(std::string_view body);

struct Reference {
  NodeId nodeId;
  std::uint32_t nodeClass = 0;  // 1 Object, 2 Variable
  std::string browseName;
};
struct BrowseResult {
  std::uint32_t status = 0;
  std::string continuationPoint;
  std::vector<Reference> references;
};
namespace nodeclass {
constexpr std::uint32_t Object = 1;
constexpr std::uint32_t Variable = 2;
}  // namespace nodeclass
// Forward hierarchical references to objects and variables.
std::string encodeBrowse(const RequestHeader& h, const std::vector<NodeId>& nodes);
std::string encodeBrowseNext(const RequestHeader& h, const std::vector<std::string>& continuationPoints,
                             bool release);
std::vector<BrowseResult> decodeBrowseResponse(std::string_view body, std::uint32_t expectedType);

struct ReadItem {
  NodeId nodeId;
  std::uint32_t attributeId = attribute::Value;
};
std::string encodeRead(const RequestHeader& h, const std::vector<ReadItem>& items, double maxAgeMs = 0);
std::vector<DataValue> decodeReadResponse(std::string_view body);

std::string encodeWrite(const RequestHeader& h, const NodeId& node, const Variant& value);
std::vector<std::uint32_t> decodeWriteResponse(std::string_view body);

struct SubscriptionParameters {
  double publishingIntervalMs = 0;
  std::uint32_t lifetimeCount = 0;
  std::uint32_t maxKeepAliveCount = 0;
};
std::string encodeCreateSubscription(const RequestHeader& h, const SubscriptionParameters& p);
struct SubscriptionCreated {
  std::uint32_t subscriptionId = 0;
  SubscriptionParameters revised;
};
SubscriptionCreated decodeCreateSubscriptionResponse(std::string_view body);

std::string encodeCreateMonitoredItem(const RequestHeader& h, std::uint32_t subscriptionId, const NodeId& node,
                                      std::uint32_t clientHandle, double samplingIntervalMs);
struct MonitoredItemCreated {
  std::uint32_t status = 0;
  std::uint32_t monitoredItemId = 0;
  double revisedSamplingIntervalMs = 0;
};
std::vector<MonitoredItemCreated> decodeCreateMonitoredItemsResponse(std::string_view body);

std::string encodeDeleteMonitoredItems(const RequestHeader& h, std::uint32_t subscriptionId,
                                       const std::vector<std::uint32_t>& ids);
std::vector<std::uint32_t> decodeDeleteMonitoredItemsResponse(std::string_view body);

std::string encodeDeleteSubscriptions(const RequestHeader& h, const std::vector<std::uint32_t>& ids);
std::vector<std::uint32_t> decodeDeleteSubscriptionsResponse(std::string_view body);

struct Acknowledgement {
  std::uint32_t subscriptionId = 0;
  std::uint32_t sequenceNumber = 0;
};
std::string encodePublish(const RequestHeader& h, const std::vector<Acknowledgement>& acks);
struct ItemChange {
  std::uint32_t clientHandle = 0;
  DataValue value;
};
struct PublishResult {
  ResponseHeader header;
  std::uint32_t subscriptionId = 0;
  std::uint32_t sequenceNumber = 0;
  bool keepAlive = false;  // no notification data
  std::vector<ItemChange> changes;  // in the server's order
  std::optional<std::uint32_t> statusChange;  // the subscription's new status (it ended)
};
// A bad service result does not throw here: the caller needs it to decide whether to publish on.
PublishResult decodePublishResponse(std::string_view body);

}  // namespace opcua

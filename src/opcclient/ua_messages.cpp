/*
 * Turns requests into OPC UA binary bytes and the server's bytes back into structs. begin starts
 * each service body with its type id and request header, the encode function appends its own
 * fields, and a chunk encoder then wraps the body and ends in frame. On the way back the chunk
 * header is decoded first, then the payload, then the body, whose type and status are checked
 * before its service fields are read. The wire format has no field tags, so the order of Encoder
 * and Decoder calls is the layout: unwanted fields must still be written or skipped. Nothing is
 * remembered between calls.
 */
#include "opcclient/ua_messages.h"

#include <cstdio>

namespace opcua {

namespace {

// The text takes ten characters, such as 0x800A0000, so with its terminator it fills 11 of the 16
// bytes.
std::string statusText(std::uint32_t status) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", status);
  return buf;
}

// The size field counts the header as well: a 20-byte payload is announced as 28. The type is
// passed with an explicit length of 3, so it needs no terminator and none reaches the wire.
std::string frame(const char type[3], char chunkType, std::string_view payload) {
  Encoder e;
  e.raw(std::string_view(type, 3));
  e.byte(static_cast<std::uint8_t>(chunkType));
  e.u32(static_cast<std::uint32_t>(kChunkHeaderSize + payload.size()));
  e.raw(payload);
  return e.take();
}

// The field order is fixed by the protocol. Once a session exists, authenticationToken must be the
// one from decodeCreateSessionResponse, since that is how the server ties a request to its
// session.
void requestHeader(Encoder& e, const RequestHeader& h) {
  e.nodeId(h.authenticationToken);
  e.i64(h.timestamp);
  e.u32(h.requestHandle);
  e.u32(0);  // no diagnostics wanted
  e.nullString();  // audit entry id
  e.u32(h.timeoutHint);
  e.emptyExtensionObject();
}

// The encoder comes back with the type id and header already in it, so a caller only appends its
// service's parameters and calls take().
Encoder begin(std::uint32_t type, const RequestHeader& h) {
  Encoder e;
  e.nodeId(NodeId::numericId(0, type));
  requestHeader(e, h);
  return e;
}

// One status per item of the request, in the request's order. These are separate from the service
// result that beginResponse checks: a bad one here does not throw, so the caller has to look at
// each.
std::vector<std::uint32_t> statusArray(Decoder& d) {
  std::vector<std::uint32_t> out;
  const auto n = d.arrayLength();
  out.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) out.push_back(d.u32());
  return out;
}

// Diagnostic infos vary in length, so the array cannot be jumped over by a byte count; each
// element has to be stepped through.
void skipDiagnosticInfos(Decoder& d) {
  const auto n = d.arrayLength();
  for (std::int32_t i = 0; i < n; ++i) d.skipDiagnosticInfo();
}

void skipStrings(Decoder& d) {
  const auto n = d.arrayLength();
  for (std::int32_t i = 0; i < n; ++i) d.string();
}

// Mirrors the client description that encodeCreateSession writes; the closing string array holds
// the discovery urls.
void skipApplicationDescription(Decoder& d) {
  d.string();  // application uri
  d.string();  // product uri
  d.localizedText();
  d.u32();     // application type
  d.string();  // gateway server uri
  d.string();  // discovery profile uri
  skipStrings(d);
}

// The ServiceFault and every response share the header; the ServiceFault has nothing else.
ResponseHeader responseHeader(Decoder& d) {
  ResponseHeader h;
  h.timestamp = d.i64();
  h.requestHandle = d.u32();
  h.serviceResult = d.u32();
  d.skipDiagnosticInfo();
  skipStrings(d);  // string table
  // The additional header. Its content is not wanted, but it must be passed so that the decoder
  // stands on the first field of the service itself.
  d.extensionObject(nullptr);
  return h;
}

// Shared by reads and monitored items. encodeWrite spells out its fields instead, because a value
// to write has no data encoding after the index range.
void readValueId(Encoder& e, const NodeId& node, std::uint32_t attributeId) {
  e.nodeId(node);
  e.u32(attributeId);
  e.nullString();       // index range
  e.u16(0);             // data encoding: default
  // The name half of the qualified name begun by the index above; without it every later field
  // would shift.
  e.nullString();
}

}  // namespace

ChunkHeader decodeChunkHeader(std::string_view bytes) {
  Decoder d(bytes);
  ChunkHeader h;
  h.type = std::string(d.bytesView(3));
  h.chunkType = static_cast<char>(d.byte());
  h.size = d.u32();
  // The size includes these 8 bytes, so the payload still to come is size - 8. This check keeps
  // that subtraction from wrapping; exactly 8 is accepted and means an empty payload.
  if (h.size < kChunkHeaderSize) throw DecodeError("chunk shorter than its header");
  // F is a final chunk, C one with more to follow, A an aborted message.
  if (h.chunkType != 'F' && h.chunkType != 'C' && h.chunkType != 'A') throw DecodeError("unknown chunk type");
  return h;
}

// Limits are stated from our side: our receive size comes first, then our send size. A chunk count
// of 0, the default in TransportLimits, means no limit.
std::string encodeHello(const std::string& endpointUrl, const TransportLimits& ours) {
  Encoder e;
  e.u32(0);  // protocol version
  e.u32(ours.receiveBufferSize);
  e.u32(ours.sendBufferSize);
  e.u32(ours.maxMessageSize);
  e.u32(ours.maxChunkCount);
  e.string(endpointUrl);
  return frame("HEL", 'F', e.bytes());
}

// The values are the server's own, so its receive size bounds what we may send and its send size
// bounds what we must be able to take in.
TransportLimits decodeAcknowledge(std::string_view payload) {
  Decoder d(payload);
  d.u32();  // protocol version
  TransportLimits l;
  l.receiveBufferSize = d.u32();
  l.sendBufferSize = d.u32();
  l.maxMessageSize = d.u32();
  l.maxChunkCount = d.u32();
  // 8192 itself passes and 8191 throws. Message size and chunk count are not checked, as 0 is a
  // legal value there.
  if (l.receiveBufferSize < 8192 || l.sendBufferSize < 8192) throw DecodeError("buffer sizes below the minimum");
  return l;
}

TransportError decodeTransportError(std::string_view payload) {
  Decoder d(payload);
  TransportError e;
  e.code = d.u32();
  e.reason = d.string();
  return e;
}

// body is a view, not a copy, so the buffer behind payload must outlive the returned chunk. It
// takes everything after the four ids, which works because security None adds no padding or
// signature at the end.
SymmetricChunk decodeSymmetricChunk(std::string_view payload) {
  Decoder d(payload);
  SymmetricChunk c;
  c.channelId = d.u32();
  c.tokenId = d.u32();
  c.sequenceNumber = d.u32();
  c.requestId = d.u32();
  c.body = d.bytesView(d.remaining());
  return c;
}

// Writes the four ids in the order decodeSymmetricChunk reads them. The chunk is marked final, so
// the body has to be a whole message; it is not split here.
std::string encodeSymmetricChunk(const char type[3], std::uint32_t channelId, std::uint32_t tokenId,
                                 std::uint32_t sequenceNumber, std::uint32_t requestId, std::string_view body) {
  Encoder e;
  e.u32(channelId);
  e.u32(tokenId);
  e.u32(sequenceNumber);
  e.u32(requestId);
  e.raw(body);
  return frame(type, 'F', e.bytes());
}

// As with the symmetric chunk, body only refers to the payload's bytes, while policyUri is a
// string of its own. The policy is returned unchecked for the caller to compare.
AsymmetricChunk decodeAsymmetricChunk(std::string_view payload) {
  Decoder d(payload);
  AsymmetricChunk c;
  c.channelId = d.u32();
  c.policyUri = d.string();
  d.byteString();  // sender certificate
  d.byteString();  // receiver thumbprint
  c.sequenceNumber = d.u32();
  c.requestId = d.u32();
  c.body = d.bytesView(d.remaining());
  return c;
}

// An open request travels in this form because it names the security policy instead of a token id,
// which does not exist before the first answer. A length of -1 encodes a null byte string.
std::string encodeOpenChunk(std::uint32_t channelId, std::uint32_t sequenceNumber, std::uint32_t requestId,
                            std::string_view body) {
  Encoder e;
  e.u32(channelId);
  e.string(kSecurityPolicyNone);
  e.i32(-1);  // no certificate
  e.i32(-1);  // no thumbprint
  e.u32(sequenceNumber);
  e.u32(requestId);
  e.raw(body);
  return frame("OPN", 'F', e.bytes());
}

// Works on its own decoder, so the body can still be decoded from the start afterwards. A
// truncated body or an id outside namespace 0 also gives 0 instead of a DecodeError, which lets a
// caller choose a decoder by the result.
std::uint32_t peekTypeId(std::string_view body) {
  try {
    Decoder d(body);
    const NodeId id = d.nodeId();
    return id.ns == 0 && id.kind == NodeId::Kind::Numeric ? id.numeric : 0;
  } catch (const DecodeError&) {
    return 0;
  }
}

// Leaves the decoder just behind the response header, where each caller goes on with its service's
// fields.
ResponseHeader beginResponse(Decoder& d, std::uint32_t expectedType) {
  const NodeId type = d.nodeId();
  if (type.ns != 0 || type.kind != NodeId::Kind::Numeric) throw DecodeError("answer of an unknown type");
  const ResponseHeader h = responseHeader(d);
  // Tested before the expected type: a fault has its own type id, so the other order would report
  // a DecodeError and lose the server's status. It throws whatever status the fault carries.
  if (type.numeric == typeid_::ServiceFault)
    throw ServiceError("the server refused the request (" + statusText(h.serviceResult) + ")", h.serviceResult);
  if (type.numeric != expectedType) throw DecodeError("answer of another type than the request's");
  // The right type can still carry a bad result, and its remaining fields are then not to be
  // relied on.
  if (isBad(h.serviceResult))
    throw ServiceError("the server refused the request (" + statusText(h.serviceResult) + ")", h.serviceResult);
  return h;
}

// The body belongs in a chunk from encodeOpenChunk. With renew the server issues a new token for
// the existing channel; without it, it opens a new channel.
std::string encodeOpenSecureChannel(const RequestHeader& h, bool renew, std::uint32_t requestedLifetimeMs) {
  Encoder e = begin(typeid_::OpenSecureChannelRequest, h);
  e.u32(0);              // client protocol version
  e.u32(renew ? 1 : 0);  // issue or renew
  e.u32(1);              // security mode None
  e.i32(-1);             // no client nonce
  e.u32(requestedLifetimeMs);
  return e.take();
}

// The lifetime is the one the server granted, which may differ from the one requested, so renewal
// has to be timed by this value.
SecurityToken decodeOpenSecureChannelResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::OpenSecureChannelResponse);
  d.u32();  // server protocol version
  SecurityToken t;
  t.channelId = d.u32();
  t.tokenId = d.u32();
  t.createdAt = d.i64();
  t.revisedLifetimeMs = d.u32();
  d.byteString();  // server nonce
  return t;
}

std::string encodeCloseSecureChannel(const RequestHeader& h) { return begin(typeid_::CloseSecureChannelRequest, h).take(); }

std::string encodeCreateSession(const RequestHeader& h, const std::string& endpointUrl,
                                const std::string& sessionName, const std::string& clientNonce,
                                double requestedTimeoutMs) {
  Encoder e = begin(typeid_::CreateSessionRequest, h);
  // Client description.
  e.string("urn:producaoautomatica:opcclient");
  e.string("urn:producaoautomatica");
  e.localizedText({"", "opcclient"});
  e.u32(1);  // client
  e.nullString();
  e.nullString();
  e.i32(-1);  // discovery urls
  e.nullString();  // server uri
  e.string(endpointUrl);
  e.string(sessionName);
  e.byteString(clientNonce);
  e.i32(-1);  // no client certificate
  e.f64(requestedTimeoutMs);
  e.u32(0);  // no limit on the response size
  return e.take();
}

// Besides the session's ids, this searches the server's endpoint list for a policy id that
// encodeActivateSession can use.
SessionCreated decodeCreateSessionResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::CreateSessionResponse);
  SessionCreated s;
  s.sessionId = d.nodeId();
  s.authenticationToken = d.nodeId();
  s.revisedTimeoutMs = d.f64();
  d.byteString();  // server nonce
  d.byteString();  // server certificate
  const auto endpoints = d.arrayLength();
  for (std::int32_t i = 0; i < endpoints; ++i) {
    d.string();  // endpoint url
    skipApplicationDescription(d);
    d.byteString();  // certificate
    // Mode and policy belong to the endpoint and precede its token list, so they are kept until
    // the tokens below are judged.
    const std::uint32_t mode = d.u32();
    const std::string policy = d.string();
    const auto tokens = d.arrayLength();
    for (std::int32_t k = 0; k < tokens; ++k) {
      std::string policyId = d.string();
      const std::uint32_t tokenType = d.u32();
      d.string();  // issued token type
      d.string();  // issuer endpoint url
      d.string();  // security policy uri
      // Token type 0 is anonymous and mode 1 is no security. The empty() test makes the first
      // match win: with "anon1" and "anon2" both fitting, "anon1" stays.
      if (tokenType == 0 && mode == 1 && policy == kSecurityPolicyNone && s.anonymousPolicyId.empty())
        s.anonymousPolicyId = std::move(policyId);
    }
    d.string();  // transport profile
    d.byte();    // security level
  }
  // Software certificates, signature and the request size limit are of no use to us.
  return s;
}

// policyId is written as given; an empty one is not replaced here, so any fallback must be chosen
// by the caller.
std::string encodeActivateSession(const RequestHeader& h, const std::string& policyId) {
  Encoder e = begin(typeid_::ActivateSessionRequest, h);
  e.nullString();  // client signature: algorithm
  e.i32(-1);       // and signature
  e.i32(-1);       // software certificates
  e.i32(-1);       // locale ids
  // The anonymous identity token, as an extension object with a length-prefixed body.
  e.nodeId(NodeId::numericId(0, typeid_::AnonymousIdentityToken));
  // Marks the extension object's body as binary.
  e.byte(1);
  // Encoded separately because the length must precede the body. For "anonymous" the token is a
  // 4-byte length plus 9 characters, so byteString announces 13 bytes.
  Encoder token;
  token.string(policyId);
  e.byteString(token.bytes());
  e.nullString();  // user token signature
  e.i32(-1);
  return e.take();
}

// No field of the answer is needed, so success is simply not throwing.
void decodeActivateSessionResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::ActivateSessionResponse);
}

// With deleteSubscriptions false the server may keep the session's subscriptions alive after the
// session is gone.
std::string encodeCloseSession(const RequestHeader& h, bool deleteSubscriptions) {
  Encoder e = begin(typeid_::CloseSessionRequest, h);
  e.boolean(deleteSubscriptions);
  return e.take();
}

void decodeCloseSessionResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::CloseSessionResponse);
}

std::string encodeBrowse(const RequestHeader& h, const std::vector<NodeId>& nodes) {
  Encoder e = begin(typeid_::BrowseRequest, h);
  e.nodeId(NodeId());  // the whole address space
  // Time stamp and version of the view, zero because no view is named.
  e.i64(0);
  e.u32(0);
  e.u32(0);  // no limit per node
  e.i32(static_cast<std::int32_t>(nodes.size()));
  for (const auto& n : nodes) {
    e.nodeId(n);
    e.u32(0);  // forward
    e.nodeId(NodeId::numericId(0, 33));  // hierarchical references
    // Include subtypes. Links such as Organizes and HasComponent are subtypes of the hierarchical
    // type, so with false they would be left out.
    e.boolean(true);
    // A bit mask, 1 | 2 = 3; nodes of other classes, such as methods, are filtered out by the
    // server.
    e.u32(nodeclass::Object | nodeclass::Variable);
    // Six bits for the six optional fields. decodeBrowseResponse reads them all by position.
    e.u32(63);  // every field of the references
  }
  return e.take();
}

// With release true the server frees the continuation points and returns no further references;
// otherwise it goes on where each one stopped.
std::string encodeBrowseNext(const RequestHeader& h, const std::vector<std::string>& continuationPoints,
                             bool release) {
  Encoder e = begin(typeid_::BrowseNextRequest, h);
  e.boolean(release);
  e.i32(static_cast<std::int32_t>(continuationPoints.size()));
  for (const auto& c : continuationPoints) e.byteString(c);
  return e.take();
}

// Serves both Browse and BrowseNext, whose answers differ only in type id, hence the parameter. A
// bad status for one node stays in its result and does not throw. A non-empty continuationPoint
// means more references wait for encodeBrowseNext.
std::vector<BrowseResult> decodeBrowseResponse(std::string_view body, std::uint32_t expectedType) {
  Decoder d(body);
  beginResponse(d, expectedType);
  std::vector<BrowseResult> results;
  const auto n = d.arrayLength();
  for (std::int32_t i = 0; i < n; ++i) {
    BrowseResult r;
    r.status = d.u32();
    r.continuationPoint = d.byteString();
    const auto refs = d.arrayLength();
    for (std::int32_t k = 0; k < refs; ++k) {
      Reference ref;
      d.nodeId();   // reference type
      d.boolean();  // is forward
      // Only the plain id is kept; the other parts of the expanded id are dropped.
      ref.nodeId = d.expandedNodeId().id;
      ref.browseName = d.qualifiedName().name;
      d.localizedText();
      ref.nodeClass = d.u32();
      d.expandedNodeId();  // type definition
      r.references.push_back(std::move(ref));
    }
    results.push_back(std::move(r));
  }
  skipDiagnosticInfos(d);
  return results;
}

std::string encodeRead(const RequestHeader& h, const std::vector<ReadItem>& items, double maxAgeMs) {
  Encoder e = begin(typeid_::ReadRequest, h);
  e.f64(maxAgeMs);
  e.u32(2);  // both time stamps
  e.i32(static_cast<std::int32_t>(items.size()));
  for (const auto& item : items) readValueId(e, item.nodeId, item.attributeId);
  return e.take();
}

// Values come in the order of the items passed to encodeRead, which is the only link between the
// two. A failed item shows in its own DataValue, not as an exception.
std::vector<DataValue> decodeReadResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::ReadResponse);
  std::vector<DataValue> values;
  const auto n = d.arrayLength();
  for (std::int32_t i = 0; i < n; ++i) values.push_back(d.dataValue());
  skipDiagnosticInfos(d);
  return values;
}

std::string encodeWrite(const RequestHeader& h, const NodeId& node, const Variant& value) {
  Encoder e = begin(typeid_::WriteRequest, h);
  // A write request takes an array; this one always has one element, so decodeWriteResponse should
  // give one status.
  e.i32(1);
  e.nodeId(node);
  e.u32(attribute::Value);
  e.nullString();  // index range
  DataValue dv;
  dv.value = value;
  e.dataValue(dv);
  return e.take();
}

std::vector<std::uint32_t> decodeWriteResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::WriteResponse);
  auto results = statusArray(d);
  skipDiagnosticInfos(d);
  return results;
}

// Lifetime and keep-alive are counted in publishing intervals, not milliseconds: at 500 ms a
// maxKeepAliveCount of 10 is about 5 seconds.
std::string encodeCreateSubscription(const RequestHeader& h, const SubscriptionParameters& p) {
  Encoder e = begin(typeid_::CreateSubscriptionRequest, h);
  e.f64(p.publishingIntervalMs);
  e.u32(p.lifetimeCount);
  e.u32(p.maxKeepAliveCount);
  e.u32(0);  // notifications per publish: no limit
  // Publishing starts enabled, so no further request is needed to switch it on.
  e.boolean(true);
  e.byte(0);  // priority
  return e.take();
}

// The revised values are those the server will really use; timeouts should be derived from them
// and not from the request.
SubscriptionCreated decodeCreateSubscriptionResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::CreateSubscriptionResponse);
  SubscriptionCreated s;
  s.subscriptionId = d.u32();
  s.revised.publishingIntervalMs = d.f64();
  s.revised.lifetimeCount = d.u32();
  s.revised.maxKeepAliveCount = d.u32();
  return s;
}

// clientHandle is chosen by the caller and comes back in ItemChange, so it must be unique among
// the items whose changes are told apart by it.
std::string encodeCreateMonitoredItem(const RequestHeader& h, std::uint32_t subscriptionId, const NodeId& node,
                                      std::uint32_t clientHandle, double samplingIntervalMs) {
  Encoder e = begin(typeid_::CreateMonitoredItemsRequest, h);
  e.u32(subscriptionId);
  e.u32(2);  // both time stamps
  e.i32(1);
  readValueId(e, node, attribute::Value);
  e.u32(2);  // reporting
  e.u32(clientHandle);
  e.f64(samplingIntervalMs);
  e.emptyExtensionObject();  // default filter: status or value changed
  e.u32(1);                  // queue: the latest value is all a cache needs
  e.boolean(true);           // discard oldest
  return e.take();
}

// A bad status marks an item that was not created; its monitoredItemId must then not be used.
std::vector<MonitoredItemCreated> decodeCreateMonitoredItemsResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::CreateMonitoredItemsResponse);
  std::vector<MonitoredItemCreated> out;
  const auto n = d.arrayLength();
  for (std::int32_t i = 0; i < n; ++i) {
    MonitoredItemCreated m;
    m.status = d.u32();
    m.monitoredItemId = d.u32();
    m.revisedSamplingIntervalMs = d.f64();
    d.u32();  // revised queue size
    d.extensionObject(nullptr);
    out.push_back(m);
  }
  skipDiagnosticInfos(d);
  return out;
}

std::string encodeDeleteMonitoredItems(const RequestHeader& h, std::uint32_t subscriptionId,
                                       const std::vector<std::uint32_t>& ids) {
  Encoder e = begin(typeid_::DeleteMonitoredItemsRequest, h);
  e.u32(subscriptionId);
  e.i32(static_cast<std::int32_t>(ids.size()));
  for (auto id : ids) e.u32(id);
  return e.take();
}

std::vector<std::uint32_t> decodeDeleteMonitoredItemsResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::DeleteMonitoredItemsResponse);
  auto results = statusArray(d);
  skipDiagnosticInfos(d);
  return results;
}

std::string encodeDeleteSubscriptions(const RequestHeader& h, const std::vector<std::uint32_t>& ids) {
  Encoder e = begin(typeid_::DeleteSubscriptionsRequest, h);
  e.i32(static_cast<std::int32_t>(ids.size()));
  for (auto id : ids) e.u32(id);
  return e.take();
}

std::vector<std::uint32_t> decodeDeleteSubscriptionsResponse(std::string_view body) {
  Decoder d(body);
  beginResponse(d, typeid_::DeleteSubscriptionsResponse);
  auto results = statusArray(d);
  skipDiagnosticInfos(d);
  return results;
}

// Acknowledged sequence numbers let the server drop its stored copies of those notifications. An
// empty list is valid.
std::string encodePublish(const RequestHeader& h, const std::vector<Acknowledgement>& acks) {
  Encoder e = begin(typeid_::PublishRequest, h);
  e.i32(static_cast<std::int32_t>(acks.size()));
  for (const auto& a : acks) {
    e.u32(a.subscriptionId);
    e.u32(a.sequenceNumber);
  }
  return e.take();
}

// Does its own type check instead of calling beginResponse, which would throw on a fault and so
// hide the response header from the caller.
PublishResult decodePublishResponse(std::string_view body) {
  Decoder d(body);
  const NodeId type = d.nodeId();
  if (type.ns != 0 || type.kind != NodeId::Kind::Numeric ||
      (type.numeric != typeid_::PublishResponse && type.numeric != typeid_::ServiceFault))
    throw DecodeError("answer of another type than a publish response");
  PublishResult r;
  r.header = responseHeader(d);
  if (type.numeric == typeid_::ServiceFault) {
    if (!isBad(r.header.serviceResult)) throw DecodeError("a service fault without a bad status");
    // A fault ends after the header, so the other fields keep their defaults; callers must test
    // serviceResult before using them.
    return r;
  }
  r.subscriptionId = d.u32();
  const auto available = d.arrayLength();
  // Sequence numbers the server can still resend; read only to get past them.
  for (std::int32_t i = 0; i < available; ++i) d.u32();
  d.boolean();  // more notifications
  r.sequenceNumber = d.u32();
  d.i64();  // publish time
  const auto notifications = d.arrayLength();
  // A keep-alive carries the sequence number of the next notification, so it is not one to
  // acknowledge.
  r.keepAlive = notifications == 0;
  for (std::int32_t i = 0; i < notifications; ++i) {
    std::string data;
    const NodeId kind = d.extensionObject(&data);
    if (kind.ns != 0 || kind.kind != NodeId::Kind::Numeric) continue;
    // The notification has its own decoder, so whatever is left unread in it cannot shift the
    // position in the outer body. It reads from data, which must stay alive alongside it.
    Decoder inner(data);
    if (kind.numeric == typeid_::DataChangeNotification) {
      const auto items = inner.arrayLength();
      for (std::int32_t k = 0; k < items; ++k) {
        ItemChange c;
        c.clientHandle = inner.u32();
        c.value = inner.dataValue();
        r.changes.push_back(std::move(c));
      }
      skipDiagnosticInfos(inner);
    } else if (kind.numeric == typeid_::StatusChangeNotification) {
      r.statusChange = inner.u32();
    }
    // Event lists and anything else: we monitor no events.
  }
  // Discarded, but reading it brings the decoder to the diagnostics that follow.
  statusArray(d);  // results of the acknowledgements
  skipDiagnosticInfos(d);
  return r;
}

}  // namespace opcua

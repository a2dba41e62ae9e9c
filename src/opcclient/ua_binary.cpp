/*
 * Converts node ids to and from text, and writes and reads values in the OPC UA binary encoding.
 * The encoder appends little-endian bytes to one string; the decoder walks a view with a position
 * that moves only once the bytes needed are known to be there. Composite values are built from the
 * smaller reads and writes, so the order of those calls is the wire layout. Values the caller
 * cannot use are still read to their end, which leaves the position at the next field. Bad text
 * gives an empty optional, bad bytes a DecodeError.
 */
#include "opcclient/ua_binary.h"

#include <array>
#include <charconv>
#include <cstring>

namespace opcua {

NodeId NodeId::numericId(std::uint16_t ns, std::uint32_t id) {
  NodeId n;
  n.ns = ns;
  n.numeric = id;
  return n;
}

NodeId NodeId::stringId(std::uint16_t ns, std::string id) {
  NodeId n;
  n.ns = ns;
  n.kind = Kind::String;
  n.text = std::move(id);
  return n;
}

// The type must be one whose value Encoder::variant takes from `i`; UInt64, the reals and strings
// are read from other fields.
Variant Variant::ofInt(BuiltinType type, std::int64_t value) {
  Variant v;
  v.type = type;
  v.i = value;
  return v;
}

// Kept apart from ofInt because values above 2^63 - 1 do not fit the signed `i`.
Variant Variant::ofUInt64(std::uint64_t value) {
  Variant v;
  v.type = BuiltinType::UInt64;
  v.u = value;
  return v;
}

Variant Variant::ofReal(BuiltinType type, double value) {
  Variant v;
  v.type = type;
  v.d = value;
  return v;
}

Variant Variant::ofString(std::string value) {
  Variant v;
  v.type = BuiltinType::String;
  v.s = std::move(value);
  return v;
}

// ---------------------------------------------------------------- node id text

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(std::string_view in) {
  std::string out;
  std::size_t i = 0;
  // Adding to `i` rather than subtracting from the size keeps an empty or one-byte input from
  // wrapping the unsigned size. The casts to uint8_t stop a byte of 0x80 or more from
  // sign-extending over its neighbours.
  for (; i + 2 < in.size(); i += 3) {
    const std::uint32_t n = (std::uint8_t(in[i]) << 16) | (std::uint8_t(in[i + 1]) << 8) | std::uint8_t(in[i + 2]);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
  }
  // One byte is left: its 8 bits are filled with zeros to 12, giving two digits. The byte 0x01
  // becomes "AQ==".
  if (i + 1 == in.size()) {
    const std::uint32_t n = std::uint8_t(in[i]) << 16;
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const std::uint32_t n = (std::uint8_t(in[i]) << 16) | (std::uint8_t(in[i + 1]) << 8);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '=') {
      // Padding may stand only in the last two places.
      if (i + 2 < in.size()) return std::nullopt;
      ++padding;
      continue;
    }
    // A digit after padding is refused, as in "AB=C".
    if (padding) return std::nullopt;
    const char* p = std::strchr(kBase64, c);
    // strchr also finds the terminating zero of the table, so a zero byte in the input needs its
    // own test or it would pass as digit 64.
    if (c == '\0' || p == nullptr) return std::nullopt;
    // Each digit adds 6 bits, and a byte leaves as soon as 8 are waiting. "AQID" has 12, 10 and 8
    // bits waiting at its second, third and fourth digits and yields 1, 2, 3. Older bits stay in
    // `acc` but the mask cuts them off. After "AQ==" four bits remain and are dropped.
    acc = (acc << 6) | static_cast<std::uint32_t>(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The whole text must be digits: the end check refuses trailing characters, and from_chars refuses
// a sign or a value too large for T. As a 16-bit namespace, 65535 parses and 65536 does not.
template <typename T>
bool parseUnsigned(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// The exact length is required because from_chars alone would accept a shorter group.
bool parseHex(std::string_view text, std::size_t digits, std::uint64_t& out) {
  if (text.size() != digits) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  return ec == std::errc() && end == text.data() + text.size();
}

std::optional<Guid> parseGuid(std::string_view t) {
  // 8-4-4-4-12 hexadecimal digits.
  if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-') return std::nullopt;
  std::uint64_t a, b, c, d, e;
  if (!parseHex(t.substr(0, 8), 8, a) || !parseHex(t.substr(9, 4), 4, b) || !parseHex(t.substr(14, 4), 4, c) ||
      !parseHex(t.substr(19, 4), 4, d) || !parseHex(t.substr(24, 12), 12, e))
    return std::nullopt;
  Guid g;
  g.data1 = static_cast<std::uint32_t>(a);
  g.data2 = static_cast<std::uint16_t>(b);
  g.data3 = static_cast<std::uint16_t>(c);
  // The last two groups are byte sequences in the order written, so the high byte goes first:
  // "954f" gives 0x95, then 0x4f. The first three groups are numbers, which the encoder writes low
  // byte first.
  g.data4[0] = static_cast<std::uint8_t>(d >> 8);
  g.data4[1] = static_cast<std::uint8_t>(d);
  for (int i = 0; i < 6; ++i) g.data4[2 + i] = static_cast<std::uint8_t>(e >> (8 * (5 - i)));
  return g;
}

std::string formatGuid(const Guid& g) {
  // The text takes 36 characters and a terminator, so 40 bytes hold it without truncation.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return buf;
}

}  // namespace

// Cuts off an optional namespace, then reads one letter, '=' and the identifier. For
// "ns=2;s=Line1.DSR" the semicolon is at 4, "2" is parsed as the namespace and "s=Line1.DSR"
// remains. Only the first semicolon separates, so a string identifier may contain more of them.
// Without a prefix the namespace stays 0.
std::optional<NodeId> parseNodeId(std::string_view text) {
  NodeId id;
  if (text.starts_with("ns=")) {
    const auto semi = text.find(';');
    if (semi == std::string_view::npos || !parseUnsigned(text.substr(3, semi - 3), id.ns)) return std::nullopt;
    text.remove_prefix(semi + 1);
  }
  if (text.size() < 2 || text[1] != '=') return std::nullopt;
  const std::string_view body = text.substr(2);
  switch (text[0]) {
    case 'i':
      if (!parseUnsigned(body, id.numeric)) return std::nullopt;
      return id;
    case 's':
      if (body.empty()) return std::nullopt;
      id.kind = NodeId::Kind::String;
      id.text = std::string(body);
      return id;
    case 'g': {
      const auto g = parseGuid(body);
      if (!g) return std::nullopt;
      id.kind = NodeId::Kind::Guid;
      id.guid = *g;
      return id;
    }
    case 'b': {
      auto bytes = base64Decode(body);
      if (!bytes || bytes->empty()) return std::nullopt;
      id.kind = NodeId::Kind::Opaque;
      id.text = std::move(*bytes);
      return id;
    }
    default:
      return std::nullopt;
  }
}

std::string formatNodeId(const NodeId& id) {
  // Namespace 0 is left out, so "ns=0;i=85" comes back as "i=85". Texts compare reliably only
  // after both went through this function.
  std::string out = id.ns ? "ns=" + std::to_string(id.ns) + ";" : std::string();
  switch (id.kind) {
    case NodeId::Kind::Numeric: return out + "i=" + std::to_string(id.numeric);
    case NodeId::Kind::String: return out + "s=" + id.text;
    case NodeId::Kind::Guid: return out + "g=" + formatGuid(id.guid);
    case NodeId::Kind::Opaque: return out + "b=" + base64Encode(id.text);
  }
  return out;
}

// ---------------------------------------------------------------- encoder

void Encoder::u16(std::uint16_t v) {
  // Low byte first: 0x1234 goes out as 34 12.
  byte(static_cast<std::uint8_t>(v));
  byte(static_cast<std::uint8_t>(v >> 8));
}

void Encoder::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Encoder::u64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Encoder::f32(float v) {
  std::uint32_t bits;
  // Copies the bit pattern; a cast would convert the number to an integer instead.
  std::memcpy(&bits, &v, sizeof bits);
  u32(bits);
}

void Encoder::f64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  u64(bits);
}

// The prefix counts bytes, not characters. An empty view is written with length 0; the null form,
// length -1, comes from nullString.
void Encoder::string(std::string_view v) {
  i32(static_cast<std::int32_t>(v.size()));
  out_.append(v);
}

void Encoder::guid(const Guid& g) {
  u32(g.data1);
  u16(g.data2);
  u16(g.data3);
  for (auto b : g.data4) byte(b);
}

// Numeric ids take the shortest of three forms. i=85 in namespace 0 is 00 55; ns=2;i=1000 is 01 02
// E8 03; a namespace above 255 or an id above 65535 needs the seven-byte form. The other kinds
// have a single form each, with a 16-bit namespace.
void Encoder::nodeId(const NodeId& id) {
  switch (id.kind) {
    case NodeId::Kind::Numeric:
      if (id.ns == 0 && id.numeric <= 0xFF) {
        byte(0);
        byte(static_cast<std::uint8_t>(id.numeric));
      } else if (id.ns <= 0xFF && id.numeric <= 0xFFFF) {
        byte(1);
        byte(static_cast<std::uint8_t>(id.ns));
        u16(static_cast<std::uint16_t>(id.numeric));
      } else {
        byte(2);
        u16(id.ns);
        u32(id.numeric);
      }
      return;
    case NodeId::Kind::String:
      byte(3);
      u16(id.ns);
      string(id.text);
      return;
    case NodeId::Kind::Guid:
      byte(4);
      u16(id.ns);
      guid(id.guid);
      return;
    case NodeId::Kind::Opaque:
      byte(5);
      u16(id.ns);
      byteString(id.text);
      return;
  }
}

void Encoder::qualifiedName(const QualifiedName& q) {
  u16(q.ns);
  string(q.name);
}

// An empty part is left out and its mask bit stays clear; the decoder then leaves that field
// empty, so the round trip gives the same value.
void Encoder::localizedText(const LocalizedText& t) {
  const std::uint8_t mask = (t.locale.empty() ? 0 : 1) | (t.text.empty() ? 0 : 2);
  byte(mask);
  if (mask & 1) string(t.locale);
  if (mask & 2) string(t.text);
}

// The type byte doubles as the mask: with the array bits 0x80 and 0x40 clear, a scalar follows.
// Each case must read the field that Decoder::scalarInto fills for that type, or values change
// between reading and writing.
void Encoder::variant(const Variant& v) {
  byte(static_cast<std::uint8_t>(v.type));
  switch (v.type) {
    case BuiltinType::Null: return;
    case BuiltinType::Boolean: boolean(v.i != 0); return;
    case BuiltinType::SByte:
    case BuiltinType::Byte: byte(static_cast<std::uint8_t>(v.i)); return;
    case BuiltinType::Int16:
    case BuiltinType::UInt16: u16(static_cast<std::uint16_t>(v.i)); return;
    case BuiltinType::Int32:
    case BuiltinType::UInt32:
    case BuiltinType::StatusCode: u32(static_cast<std::uint32_t>(v.i)); return;
    case BuiltinType::Int64:
    case BuiltinType::DateTime: i64(v.i); return;
    case BuiltinType::UInt64: u64(v.u); return;
    case BuiltinType::Float: f32(static_cast<float>(v.d)); return;
    case BuiltinType::Double: f64(v.d); return;
    case BuiltinType::String:
    case BuiltinType::XmlElement:
    case BuiltinType::ByteString: string(v.s); return;
    default: throw std::invalid_argument("variant type not encodable");
  }
}

void Encoder::dataValue(const DataValue& v) {
  // A status or timestamp of 0 counts as absent and costs no bytes. The decoder's defaults are 0
  // too, so nothing is lost.
  const std::uint8_t mask = (v.value ? 0x01 : 0) | (v.status ? 0x02 : 0) | (v.sourceTimestamp ? 0x04 : 0) |
                            (v.serverTimestamp ? 0x08 : 0);
  byte(mask);
  if (v.value) variant(*v.value);
  if (v.status) u32(v.status);
  if (v.sourceTimestamp) i64(v.sourceTimestamp);
  if (v.serverTimestamp) i64(v.serverTimestamp);
}

void Encoder::emptyExtensionObject() {
  byte(0);  // null node id, two-byte form
  byte(0);
  byte(0);  // no body
}

// Overwrites four bytes in place, low byte first, for a number known only after later bytes are
// written. All four must already be in the buffer, since this never extends it.
void Encoder::patchU32(std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<char>(v >> (8 * i));
}

// ---------------------------------------------------------------- decoder

void Decoder::need(std::size_t n) const {
  // Comparing with the bytes left, rather than adding `n` to the position, cannot overflow for a
  // huge `n`.
  if (n > remaining()) throw DecodeError("message ends early");
}

std::uint8_t Decoder::byte() {
  need(1);
  return static_cast<std::uint8_t>(in_[pos_++]);
}

std::uint16_t Decoder::u16() {
  need(2);
  const auto* p = reinterpret_cast<const std::uint8_t*>(in_.data() + pos_);
  pos_ += 2;
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Decoder::u32() {
  need(4);
  const auto* p = reinterpret_cast<const std::uint8_t*>(in_.data() + pos_);
  pos_ += 4;
  // Built byte by byte, the result does not depend on the host's byte order or alignment. Widening
  // first keeps the top byte's shift out of a signed int.
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint64_t Decoder::u64() {
  // Two statements, because within one expression the compiler could make the two reads in either
  // order and swap the halves.
  const std::uint64_t lo = u32();
  const std::uint64_t hi = u32();
  return lo | (hi << 32);
}

float Decoder::f32() {
  const std::uint32_t bits = u32();
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double Decoder::f64() {
  const std::uint64_t bits = u64();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The view points into the decoder's input and is valid only as long as that buffer is.
std::string_view Decoder::bytesView(std::size_t n) {
  need(n);
  const auto view = in_.substr(pos_, n);
  pos_ += n;
  return view;
}

std::string Decoder::string() {
  const std::int32_t n = i32();
  if (n < 0) {
    if (n != -1) throw DecodeError("negative string length");
    return {};
  }
  // bytesView checks the length before the copy is made, so the allocation cannot exceed the bytes
  // actually received.
  return std::string(bytesView(static_cast<std::size_t>(n)));
}

std::int32_t Decoder::arrayLength() {
  const std::int32_t n = i32();
  if (n == -1) return 0;
  if (n < 0) throw DecodeError("negative array length");
  // Every element takes at least one byte.
  if (n > kMaxArray || static_cast<std::size_t>(n) > remaining()) throw DecodeError("array longer than the message");
  return n;
}

Guid Decoder::guid() {
  Guid g;
  g.data1 = u32();
  g.data2 = u16();
  g.data3 = u16();
  for (auto& b : g.data4) b = byte();
  return g;
}

NodeId Decoder::nodeId() {
  const std::uint8_t encoding = byte();
  // The expanded flags are only legal in an ExpandedNodeId.
  if (encoding & 0xC0) throw DecodeError("expanded flags in a node id");
  return nodeIdBody(encoding);
}

// The caller reads the encoding byte and passes it in, because the two callers treat its top two
// bits differently: nodeId refuses them, expandedNodeId needs them after the id. They are masked
// off here.
NodeId Decoder::nodeIdBody(std::uint8_t encoding) {
  NodeId id;
  switch (encoding & 0x3F) {
    case 0: id.numeric = byte(); break;
    case 1:
      id.ns = byte();
      id.numeric = u16();
      break;
    case 2:
      id.ns = u16();
      id.numeric = u32();
      break;
    case 3:
      id.ns = u16();
      id.kind = NodeId::Kind::String;
      id.text = string();
      break;
    case 4:
      id.ns = u16();
      id.kind = NodeId::Kind::Guid;
      id.guid = guid();
      break;
    case 5:
      id.ns = u16();
      id.kind = NodeId::Kind::Opaque;
      id.text = byteString();
      break;
    default: throw DecodeError("unknown node id encoding");
  }
  return id;
}

ExpandedNodeId Decoder::expandedNodeId() {
  const std::uint8_t flags = byte();
  ExpandedNodeId e;
  e.id = nodeIdBody(flags);
  // The flags arrive ahead of the id, but the fields they announce follow it, the URI before the
  // server index.
  if (flags & 0x80) e.namespaceUri = string();
  if (flags & 0x40) e.serverIndex = u32();
  return e;
}

QualifiedName Decoder::qualifiedName() {
  QualifiedName q;
  q.ns = u16();
  q.name = string();
  return q;
}

LocalizedText Decoder::localizedText() {
  LocalizedText t;
  const std::uint8_t mask = byte();
  if (mask & 0x01) t.locale = string();
  if (mask & 0x02) t.text = string();
  return t;
}

// The type id goes through nodeId, so expanded flags are an error here. Encoding 0 ends the object
// at once, with no length field; 1 and 2 both carry a length and that many bytes. With a null
// `body` the bytes are only stepped over.
NodeId Decoder::extensionObject(std::string* body) {
  NodeId type = nodeId();
  const std::uint8_t encoding = byte();
  if (encoding == 0) {
    if (body) body->clear();
    return type;
  }
  if (encoding != 1 && encoding != 2) throw DecodeError("unknown extension object encoding");
  const std::int32_t n = i32();
  if (n < 0) throw DecodeError("negative extension object length");
  const auto bytes = bytesView(static_cast<std::size_t>(n));
  if (body) body->assign(bytes);
  return type;
}

void Decoder::skipDiagnosticInfo() { skipDiagnosticInfoAt(0); }

void Decoder::skipDiagnosticInfoAt(int depth) {
  // Each level can cost a single mask byte, so without this limit a long message could exhaust the
  // stack.
  if (depth > kMaxDepth) throw DecodeError("diagnostic info nested too deep");
  const std::uint8_t mask = byte();
  if (mask & 0x01) i32();   // symbolic id
  if (mask & 0x02) i32();   // namespace
  if (mask & 0x08) i32();   // localized text
  if (mask & 0x04) i32();   // locale
  if (mask & 0x10) string();  // additional info
  if (mask & 0x20) u32();   // inner status code
  if (mask & 0x40) skipDiagnosticInfoAt(depth + 1);
}

DataValue Decoder::dataValue() { return dataValueAt(0); }

// No depth test is needed here: nesting can continue only through variantAt, which makes it. The
// fields do not follow the order of the mask bits, as each picosecond part comes right after its
// own timestamp; reading 0x08 before 0x10 would shift the rest.
DataValue Decoder::dataValueAt(int depth) {
  DataValue v;
  const std::uint8_t mask = byte();
  if (mask & 0x01) v.value = variantAt(depth + 1);
  if (mask & 0x02) v.status = u32();
  if (mask & 0x04) v.sourceTimestamp = i64();
  if (mask & 0x10) u16();  // source picoseconds
  if (mask & 0x08) v.serverTimestamp = i64();
  if (mask & 0x20) u16();  // server picoseconds
  return v;
}

Variant Decoder::variant() { return variantAt(0); }

// Reads one value without its type byte, for a scalar or for one array element. Structured types
// are read through and marked unsupported, and whatever nests passes on a greater depth.
void Decoder::scalarInto(BuiltinType type, Variant& v, int depth) {
  switch (type) {
    case BuiltinType::Null: return;
    case BuiltinType::Boolean: v.i = boolean() ? 1 : 0; return;
    // The cast to a signed type restores the sign: byte 0xFF becomes -1, while the Byte case below
    // keeps 255.
    case BuiltinType::SByte: v.i = static_cast<std::int8_t>(byte()); return;
    case BuiltinType::Byte: v.i = byte(); return;
    case BuiltinType::Int16: v.i = static_cast<std::int16_t>(u16()); return;
    case BuiltinType::UInt16: v.i = u16(); return;
    case BuiltinType::Int32: v.i = i32(); return;
    case BuiltinType::UInt32:
    // Widened without a sign, so 0x80000000 stays 2147483648.
    case BuiltinType::StatusCode: v.i = u32(); return;
    case BuiltinType::Int64:
    case BuiltinType::DateTime: v.i = i64(); return;
    case BuiltinType::UInt64: v.u = u64(); return;
    case BuiltinType::Float: v.d = f32(); return;
    case BuiltinType::Double: v.d = f64(); return;
    case BuiltinType::String:
    case BuiltinType::XmlElement:
    case BuiltinType::ByteString: v.s = string(); return;
    case BuiltinType::Guid: v.s = formatGuid(guid()); return;
    case BuiltinType::NodeId: v.s = formatNodeId(nodeId()); return;
    // Only the id survives as text; the namespace URI and server index are read and dropped. The
    // next two cases likewise drop the namespace and the locale.
    case BuiltinType::ExpandedNodeId: v.s = formatNodeId(expandedNodeId().id); return;
    case BuiltinType::QualifiedName: v.s = qualifiedName().name; return;
    case BuiltinType::LocalizedText: v.s = localizedText().text; return;
    case BuiltinType::ExtensionObject:
      extensionObject(nullptr);
      v.unsupported = true;
      return;
    case BuiltinType::DataValue:
      dataValueAt(depth + 1);
      v.unsupported = true;
      return;
    case BuiltinType::Variant:
      variantAt(depth + 1);
      v.unsupported = true;
      return;
    case BuiltinType::DiagnosticInfo:
      skipDiagnosticInfoAt(depth + 1);
      v.unsupported = true;
      return;
  }
  throw DecodeError("unknown variant type");
}

// The mask byte holds the type in its low six bits, 0x80 for an array and 0x40 for dimensions.
// Depths 0 to 16 are accepted and 17 throws; a data value between two variants uses up a level of
// its own.
Variant Decoder::variantAt(int depth) {
  if (depth > kMaxDepth) throw DecodeError("variant nested too deep");
  const std::uint8_t mask = byte();
  const auto typeId = static_cast<std::uint8_t>(mask & 0x3F);
  // Six bits can hold up to 63, but the enum ends at 25, so this comes before the cast.
  if (typeId > static_cast<std::uint8_t>(BuiltinType::DiagnosticInfo)) throw DecodeError("unknown variant type");
  Variant v;
  v.type = static_cast<BuiltinType>(typeId);
  if (mask & 0x80) {
    const std::int32_t n = arrayLength();
    Variant scratch;
    // Elements overwrite one scratch value, so a large array is not kept in memory. Skipping the
    // loop would leave the position in the middle of the array.
    for (std::int32_t k = 0; k < n; ++k) scalarInto(v.type, scratch, depth);
    if (mask & 0x40) {
      // The dimensions follow the elements and are an array of their own, with a length and then
      // an Int32 each.
      const std::int32_t dims = arrayLength();
      for (std::int32_t k = 0; k < dims; ++k) i32();
    }
    // Set for an empty or null array too, so neither is mistaken for a scalar with the value 0.
    v.unsupported = true;
    return v;
  }
  if (mask & 0x40) throw DecodeError("dimensions on a scalar variant");
  scalarInto(v.type, v, depth);
  return v;
}

}  // namespace opcua

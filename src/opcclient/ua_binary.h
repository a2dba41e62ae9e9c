#pragma once

// The OPC UA binary encoding, as far as this client needs it: built-in scalars, strings, node
// ids, variants, data values and extension objects. Pure: no sockets, no clocks.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace opcua {

// Anything malformed, truncated or beyond our limits in received bytes.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using ByteString = std::string;  // bytes; "null" and empty are not told apart by callers

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
  bool operator==(const Guid&) const = default;
};

struct NodeId {
  enum class Kind : std::uint8_t { Numeric, String, Guid, Opaque };
  std::uint16_t ns = 0;
  Kind kind = Kind::Numeric;
  std::uint32_t numeric = 0;
  std::string text;  // String: the identifier; Opaque: its bytes
  opcua::Guid guid;

  static NodeId numericId(std::uint16_t ns, std::uint32_t id);
  static NodeId stringId(std::uint16_t ns, std::string id);
  bool isNull() const { return ns == 0 && kind == Kind::Numeric && numeric == 0; }
  bool operator==(const NodeId&) const = default;
};

// "i=85", "ns=2;s=Line1.DSR", "ns=1;g=09087e75-8e5e-499b-954f-f2a9603db28a", "ns=3;b=AQID".
// Returns nothing for anything else.
std::optional<NodeId> parseNodeId(std::string_view text);
std::string formatNodeId(const NodeId& id);

struct ExpandedNodeId {
  NodeId id;
  std::string namespaceUri;
  std::uint32_t serverIndex = 0;
};

struct QualifiedName {
  std::uint16_t ns = 0;
  std::string name;
};

struct LocalizedText {
  std::string locale;
  std::string text;
};

// Built-in type ids of the variant encoding.
enum class BuiltinType : std::uint8_t {
  Null = 0, Boolean = 1, SByte = 2, Byte = 3, Int16 = 4, UInt16 = 5, Int32 = 6, UInt32 = 7,
  Int64 = 8, UInt64 = 9, Float = 10, Double = 11, String = 12, DateTime = 13, Guid = 14,
  ByteString = 15, XmlElement = 16, NodeId = 17, ExpandedNodeId = 18, StatusCode = 19,
  QualifiedName = 20, LocalizedText = 21, ExtensionObject = 22, DataValue = 23, Variant = 24,
  DiagnosticInfo = 25,
};

// A variant the client can use: a scalar of a numeric, text or time type. Arrays and structured
// values are decoded (so the stream stays in step) but kept only as `unsupported`.
struct Variant {
  BuiltinType type = BuiltinType::Null;
  bool unsupported = false;  // an array, a matrix or a structured scalar
  // Boolean, SByte..Int64 and StatusCode (as its 32 bits) and DateTime (100 ns since 1601).
  std::int64_t i = 0;
  std::uint64_t u = 0;  // UInt64 only
  double d = 0;         // Float, Double
  std::string s;        // String, XmlElement, ByteString, LocalizedText text, node id texts

  static Variant null() { return {}; }
  static Variant ofInt(BuiltinType type, std::int64_t value);
  static Variant ofUInt64(std::uint64_t value);
  static Variant ofReal(BuiltinType type, double value);
  static Variant ofString(std::string value);
  bool isNull() const { return type == BuiltinType::Null && !unsupported; }
};

struct DataValue {
  std::optional<Variant> value;
  std::uint32_t status = 0;  // Good unless the mask says otherwise
  std::int64_t sourceTimestamp = 0;
  std::int64_t serverTimestamp = 0;
};

// Status code helpers.
inline bool isBad(std::uint32_t status) { return (status & 0x80000000u) != 0; }
inline bool isUncertain(std::uint32_t status) { return (status & 0xC0000000u) == 0x40000000u; }

class Encoder {
 public:
  void boolean(bool v) { byte(v ? 1 : 0); }
  void byte(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void u64(std::uint64_t v);
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
  void f32(float v);
  void f64(double v);
  void string(std::string_view v);  // length-prefixed UTF-8
  void nullString() { i32(-1); }
  void byteString(std::string_view v) { string(v); }
  void guid(const Guid& g);
  void nodeId(const NodeId& id);
  void qualifiedName(const QualifiedName& q);
  void localizedText(const LocalizedText& t);
  void variant(const Variant& v);  // scalars only
  void dataValue(const DataValue& v);
  void emptyExtensionObject();
  void raw(std::string_view bytes) { out_.append(bytes); }
  void patchU32(std::size_t at, std::uint32_t v);

  std::size_t size() const { return out_.size(); }
  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Every read checks the remaining length first; arrays and strings are bounded so a hostile
// length cannot make us allocate gigabytes.
class Decoder {
 public:
  static constexpr std::int32_t kMaxArray = 100000;
  static constexpr int kMaxDepth = 16;

  explicit Decoder(std::string_view bytes) : in_(bytes) {}

  bool boolean() { return byte() != 0; }
  std::uint8_t byte();
  std::uint16_t u16();
  std::uint32_t u32();
  std::uint64_t u64();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
  float f32();
  double f64();
  std::string string();  // null decodes as empty
  std::string byteString() { return string(); }
  Guid guid();
  NodeId nodeId();
  ExpandedNodeId expandedNodeId();
  QualifiedName qualifiedName();
  LocalizedText localizedText();
  Variant variant();
  DataValue dataValue();
  void skipDiagnosticInfo();
  // Returns the type id and leaves the body undecoded (its bytes in `body`).
  NodeId extensionObject(std::string* body);
  // Array length: -1 (null) is 0; anything over kMaxArray or the bytes left is an error.
  std::int32_t arrayLength();
  std::string_view bytesView(std::size_t n);
  void skip(std::size_t n) { bytesView(n); }

  std::size_t remaining() const { return in_.size() - pos_; }
  std::size_t position() const { return pos_; }

 private:
  void need(std::size_t n) const;
  NodeId nodeIdBody(std::uint8_t encoding);
  Variant variantAt(int depth);
  DataValue dataValueAt(int depth);
  void skipDiagnosticInfoAt(int depth);
  void scalarInto(BuiltinType type, Variant& into, int depth);

  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace opcua

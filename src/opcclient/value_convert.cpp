/*
 * Converts values between OPC UA variants, OLE variants and plain text. Server values pass through
 * variantToOle, and oleToText renders an OLE variant as text; in the other direction builtinTypeOf
 * finds a node's type and textToVariant parses user text to fit it. Conversions that can fail
 * report it by an empty optional or false and do not clamp or guess. Strings cross between UTF-8
 * on the OPC UA side and UTF-16 on the OLE side.
 */
#include "opcclient/value_convert.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

namespace opcclient {

using opcua::BuiltinType;
using opcua::Variant;

// Works by count, not by a terminator, so embedded zeros survive. Broken input never fails; it
// yields replacement characters.
std::string utf16ToUtf8(const std::uint16_t* units, std::size_t count) {
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // low half is consumed here as well.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // The euro sign, 0x20AC, becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The lead byte sets the sequence length, and each following byte adds six bits. Malformed input
// becomes U+FFFD and conversion never throws for it.
std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    std::uint32_t c;
    std::size_t len;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      len = 4;
    } else {
      // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence.
      out += u'\xFFFD';
      ++i;
      continue;
    }
    // Must come before the loop below, which indexes text[i + k] without a check of its own.
    if (i + len > text.size()) {
      out += u'\xFFFD';
      break;
    }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<std::uint8_t>(text[i + k]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    // After a bad continuation only the lead byte is dropped, so the next character is not
    // swallowed: C3 41 gives U+FFFD and then "A".
    i += ok ? len : 1;
    if (!ok || c > 0x10FFFF) {
      out += u'\xFFFD';
    } else if (c >= 0x10000) {
      c -= 0x10000;
      // The reverse of the pairing above: 0x1F600 - 0x10000 = 0xF600, which splits into 0x3D and
      // 0x200, giving D83D DE00.
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// An empty variant gives an empty string, while a type without a case, OPC_VT_DATE among them,
// gives nullopt; callers have to keep the two apart.
std::optional<std::string> oleToText(const OpcVariant& v) {
  switch (v.vt) {
    case OPC_VT_EMPTY: return std::string();
    case OPC_VT_BSTR: return utf16ToUtf8(v.u.bstrVal, OpcSysStringLen(v.u.bstrVal));
    case OPC_VT_BOOL: return std::string(v.u.boolVal ? "1" : "0");
    // to_string promotes the 8-bit value to int, so 65 becomes "65" and not "A".
    case OPC_VT_I1: return std::to_string(v.u.cVal);
    case OPC_VT_UI1: return std::to_string(v.u.bVal);
    case OPC_VT_I2: return std::to_string(v.u.iVal);
    case OPC_VT_UI2: return std::to_string(v.u.uiVal);
    case OPC_VT_I4: return std::to_string(v.u.lVal);
    case OPC_VT_UI4: return std::to_string(v.u.ulVal);
    case OPC_VT_I8: return std::to_string(v.u.llVal);
    case OPC_VT_UI8: return std::to_string(v.u.ullVal);
    case OPC_VT_R4:
    case OPC_VT_R8: {
      const double d = v.vt == OPC_VT_R4 ? v.u.fltVal : v.u.dblVal;
      char buf[64];
      // to_chars ignores the locale, so the decimal sign is always a point, and it picks the
      // shortest text that reads back as the same double. That fits easily in 64 characters.
      const auto r = std::to_chars(buf, buf + sizeof buf, d);
      return std::string(buf, r.ptr);
    }
    default: return std::nullopt;
  }
}

namespace {

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// Succeeds only when the whole text is used up, so "12x" and "12.5" are no integers. The leading
// plus is removed because from_chars does not accept one.
template <typename T>
std::optional<T> whole(std::string_view t) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  T v{};
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
  return v;
}

// Accepts a decimal comma, but only when there is no point: "1,5" is 1.5, while "1,234.5" keeps
// its comma and is rejected by whole.
std::optional<double> real(std::string_view t) {
  std::string s(t);
  if (s.find('.') == std::string::npos) {
    const auto comma = s.find(',');
    if (comma != std::string::npos) s[comma] = '.';
  }
  auto v = whole<double>(s);
  // from_chars also understands "inf" and "nan", which are refused here.
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

// An int64 holds every range up to UInt32, so one parser serves them all and the limits do the
// rest: "300" for a Byte gives nullopt, not a wrapped 44.
std::optional<Variant> integer(std::string_view t, BuiltinType type, std::int64_t lo, std::int64_t hi) {
  const auto v = whole<std::int64_t>(t);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return Variant::ofInt(type, *v);
}

}  // namespace

// Blanks around the text are ignored for numbers and booleans. nullopt covers both unreadable text
// and types that cannot be written from text.
std::optional<Variant> textToVariant(std::string_view text, BuiltinType type) {
  const std::string_view t = trimmed(text);
  switch (type) {
    case BuiltinType::Boolean: {
      std::string lower;
      for (char c : t) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      // -1 is accepted because OLE stores true that way.
      if (lower == "1" || lower == "-1" || lower == "true") return Variant::ofInt(type, 1);
      if (lower == "0" || lower == "false") return Variant::ofInt(type, 0);
      return std::nullopt;
    }
    case BuiltinType::SByte: return integer(t, type, -128, 127);
    case BuiltinType::Byte: return integer(t, type, 0, 255);
    case BuiltinType::Int16: return integer(t, type, -32768, 32767);
    case BuiltinType::UInt16: return integer(t, type, 0, 65535);
    case BuiltinType::Int32: return integer(t, type, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    case BuiltinType::UInt32: return integer(t, type, 0, std::numeric_limits<std::uint32_t>::max());
    case BuiltinType::Int64: return integer(t, type, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    // Parsed separately, since values above 9223372036854775807 do not fit the int64 used by
    // integer.
    case BuiltinType::UInt64: {
      const auto v = whole<std::uint64_t>(t);
      if (!v) return std::nullopt;
      return Variant::ofUInt64(*v);
    }
    case BuiltinType::Float: {
      const auto v = real(t);
      // Checked before narrowing: 1e39 is a valid double but beyond the range of a float.
      if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
      return Variant::ofReal(type, *v);
    }
    case BuiltinType::Double: {
      const auto v = real(t);
      if (!v) return std::nullopt;
      return Variant::ofReal(type, *v);
    }
    // Takes the untrimmed text, as blanks in a string are part of the value.
    case BuiltinType::String: return Variant::ofString(std::string(text));
    default: return std::nullopt;
  }
}

// Null means the type is not known here, and textToVariant then refuses the text.
BuiltinType builtinTypeOf(const opcua::NodeId& dataType) {
  if (dataType.ns != 0 || dataType.kind != opcua::NodeId::Kind::Numeric) return BuiltinType::Null;
  switch (dataType.numeric) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
      // The cast relies on the enum's values matching the standard's ids for the built-in types.
      return static_cast<BuiltinType>(dataType.numeric);
    case 289: return BuiltinType::UInt32;  // Counter
    case 290: return BuiltinType::Double;  // Duration
    default: return BuiltinType::Null;
  }
}

// out is initialised first, so it is in a defined state even when false is returned. A Null value
// counts as success and leaves it as initialised.
bool variantToOle(const Variant& v, OpcVariant* out) {
  OpcVariantInit(out);
  if (v.unsupported) return false;
  switch (v.type) {
    case BuiltinType::Null: return true;
    case BuiltinType::Boolean:
      out->vt = OPC_VT_BOOL;
      // OLE's true has all bits set, so -1 and not 1.
      out->u.boolVal = v.i ? -1 : 0;
      return true;
    case BuiltinType::SByte:
      out->vt = OPC_VT_I1;
      out->u.cVal = static_cast<std::int8_t>(v.i);
      return true;
    case BuiltinType::Byte:
      out->vt = OPC_VT_UI1;
      out->u.bVal = static_cast<std::uint8_t>(v.i);
      return true;
    case BuiltinType::Int16:
      out->vt = OPC_VT_I2;
      out->u.iVal = static_cast<std::int16_t>(v.i);
      return true;
    case BuiltinType::UInt16:
      out->vt = OPC_VT_UI2;
      out->u.uiVal = static_cast<std::uint16_t>(v.i);
      return true;
    case BuiltinType::Int32:
      out->vt = OPC_VT_I4;
      out->u.lVal = static_cast<std::int32_t>(v.i);
      return true;
    case BuiltinType::UInt32:
    case BuiltinType::StatusCode:
      out->vt = OPC_VT_UI4;
      out->u.ulVal = static_cast<std::uint32_t>(v.i);
      return true;
    case BuiltinType::Int64:
      out->vt = OPC_VT_I8;
      out->u.llVal = v.i;
      return true;
    case BuiltinType::UInt64:
      out->vt = OPC_VT_UI8;
      // Read from u, unlike the other integers, which are in i.
      out->u.ullVal = v.u;
      return true;
    case BuiltinType::Float:
      out->vt = OPC_VT_R4;
      out->u.fltVal = static_cast<float>(v.d);
      return true;
    case BuiltinType::Double:
      out->vt = OPC_VT_R8;
      out->u.dblVal = v.d;
      return true;
    case BuiltinType::DateTime:
      out->vt = OPC_VT_DATE;
      out->u.date = fileTimeToOleDate(static_cast<std::uint64_t>(v.i));
      return true;
    case BuiltinType::String:
    case BuiltinType::XmlElement:
    case BuiltinType::LocalizedText:
    case BuiltinType::QualifiedName:
    case BuiltinType::NodeId:
    case BuiltinType::ExpandedNodeId:
    case BuiltinType::Guid: {
      const std::u16string units = utf8ToUtf16(v.s);
      OpcBstr text = OpcSysAllocStringLen(reinterpret_cast<const std::uint16_t*>(units.data()),
                                          static_cast<std::uint32_t>(units.size()));
      if (!text) return false;
      // Set only once the allocation has succeeded, so a failure never leaves a string type
      // without a string. The new string belongs to out, and its receiver has to release it.
      out->vt = OPC_VT_BSTR;
      out->u.bstrVal = text;
      return true;
    }
    default: return false;
  }
}

// Gives local time, as OLE dates carry no zone. One day after the Unix epoch is 25570.0 in UTC; in
// a zone three hours behind, the offset of -10800 s makes it 25569.875.
double fileTimeToOleDate(std::uint64_t fileTime) {
  // Zero stands for a time that was not set and maps to OLE's zero date.
  if (fileTime == 0) return 0;
  constexpr std::int64_t kUnixEpochInFileTime = 116444736000000000LL;
  constexpr double kOleDaysAtUnixEpoch = 25569.0;  // 1899-12-30 to 1970-01-01
  // Both sides become double before subtracting, so times before 1970 turn negative instead of
  // wrapping around as unsigned.
  const double unixSeconds = (static_cast<double>(fileTime) - static_cast<double>(kUnixEpochInFileTime)) / 1e7;
  // floor rounds down before 1970 too: -0.5 becomes -1, where a plain cast would give 0.
  const std::time_t whole = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm local{};
  long offset = 0;
  // The offset is looked up for that very moment, so daylight saving follows the date being
  // converted and not today. If the lookup fails, the result stays in UTC.
  if (localtime_r(&whole, &local)) offset = local.tm_gmtoff;
  return kOleDaysAtUnixEpoch + (unixSeconds + static_cast<double>(offset)) / 86400.0;
}

// Only the severity survives; the detailed reason in the status code is lost, so 0x80340000 is
// simply bad.
std::int32_t qualityOf(std::uint32_t status) {
  if (opcua::isBad(status)) return OPC_QUALITY_BAD;
  if (opcua::isUncertain(status)) return OPC_QUALITY_UNCERTAIN;
  return OPC_QUALITY_GOOD;
}

}  // namespace opcclient

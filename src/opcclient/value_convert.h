#pragma once

// Between the OLE variants of the entry points and the OPC UA values on the wire. Pure.

#include "opcclient/opcclient.h"
#include "opcclient/ua_binary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace opcclient {

std::string utf16ToUtf8(const std::uint16_t* units, std::size_t count);
std::u16string utf8ToUtf16(std::string_view text);

// The text a write carries: an OLE string as UTF-8, a number in decimal, a boolean as "1"/"0".
// Nothing for types a write cannot carry.
std::optional<std::string> oleToText(const OpcVariant& value);

// The written text as a value of the tag's type: integers in range, reals with "." or ",",
// booleans "1"/"0"/"-1"/"true"/"false". Nothing when the text does not fit the type.
std::optional<opcua::Variant> textToVariant(std::string_view text, opcua::BuiltinType type);

// The built-in type behind a DataType attribute; Null when it is not one we can write.
opcua::BuiltinType builtinTypeOf(const opcua::NodeId& dataType);

// Fills an empty variant; false (variant left empty) for arrays and structures.
bool variantToOle(const opcua::Variant& value, OpcVariant* out);

// FILETIME / OPC UA DateTime (UTC) to an OLE date in local time.
double fileTimeToOleDate(std::uint64_t fileTime);

// OPC UA status code to an OPC data-access quality.
std::int32_t qualityOf(std::uint32_t status);

}  // namespace opcclient

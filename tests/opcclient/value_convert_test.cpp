// Between the variants the module hands over and the values on the wire.

#include "opcclient/value_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace opcclient;
using opcua::BuiltinType;

// The whole text must parse and fit the target type's range, so "32768" is refused as Int16 and
// "1.5" as Int32. Numbers may have blanks around them, as " 0 " does. Both i and d are compared
// for every accepted case, so the member the type does not use has to stay 0: "1,25" as Double
// gives d 1.25 and i 0.
TEST(ValueConvert, WrittenTextTakesTheTagsType) {
  struct Case {
    const char* text;
    BuiltinType type;
    bool fits;
    std::int64_t i;
    double d;
  };
  const std::vector<Case> cases{
      {"1", BuiltinType::Int16, true, 1, 0},
      {" 0 ", BuiltinType::Int16, true, 0, 0},
      {"-32768", BuiltinType::Int16, true, -32768, 0},
      {"32768", BuiltinType::Int16, false, 0, 0},
      {"", BuiltinType::Int16, false, 0, 0},
      {"1.5", BuiltinType::Int32, false, 0, 0},
      {"abc", BuiltinType::Int32, false, 0, 0},
      {"255", BuiltinType::Byte, true, 255, 0},
      {"256", BuiltinType::Byte, false, 0, 0},
      {"-1", BuiltinType::UInt32, false, 0, 0},
      {"+7", BuiltinType::UInt16, true, 7, 0},
      {"1", BuiltinType::Boolean, true, 1, 0},
      {"-1", BuiltinType::Boolean, true, 1, 0},
      {"False", BuiltinType::Boolean, true, 0, 0},
      {"2", BuiltinType::Boolean, false, 0, 0},
      {"1,25", BuiltinType::Double, true, 0, 1.25},
      {"1.25", BuiltinType::Float, true, 0, 1.25},
      {"1e300", BuiltinType::Float, false, 0, 0},
      {"nan", BuiltinType::Double, false, 0, 0},
      {"1", BuiltinType::DateTime, false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto v = textToVariant(c.text, c.type);
    // The fatal assertion ends the test on a mismatch, so the dereferences below run only when a
    // value exists.
    ASSERT_EQ(v.has_value(), c.fits) << c.text << " as type " << static_cast<int>(c.type);
    if (!v) continue;
    EXPECT_EQ(v->type, c.type);
    EXPECT_EQ(v->i, c.i) << c.text;
    // Exact comparison works because 1.25 has an exact binary form, in single precision too.
    EXPECT_EQ(v->d, c.d) << c.text;
  }
  // Text for a String tag is taken verbatim; the trimming applies to numbers only.
  EXPECT_EQ(textToVariant(" keeps blanks ", BuiltinType::String)->s, " keeps blanks ");
}

TEST(ValueConvert, VariantTextAndStringsRoundTrip) {
  const std::u16string units = u"Ação 1";
  OpcVariant v{};
  v.vt = OPC_VT_BSTR;
  // The length counts UTF-16 units without a terminator: 6 here, while the same text takes 8 bytes
  // in UTF-8.
  v.u.bstrVal = OpcSysAllocStringLen(reinterpret_cast<const uint16_t*>(units.data()), static_cast<uint32_t>(units.size()));
  EXPECT_EQ(OpcSysStringLen(v.u.bstrVal), units.size());
  EXPECT_EQ(oleToText(v), std::string("A\xC3\xA7\xC3\xA3o 1"));
  OpcVariantClear(&v);
  EXPECT_EQ(v.vt, OPC_VT_EMPTY);

  OpcVariant n{};
  n.vt = OPC_VT_I4;
  n.u.lVal = -12;
  EXPECT_EQ(oleToText(n), "-12");
  n.vt = OPC_VT_BOOL;
  // OLE's true is -1, with all bits set, yet its text must be "1".
  n.u.boolVal = -1;
  EXPECT_EQ(oleToText(n), "1");
  n.vt = OPC_VT_ERROR;
  EXPECT_FALSE(oleToText(n));

  OpcVariant out{};
  ASSERT_TRUE(variantToOle(opcua::Variant::ofString("A\xC3\xA7"), &out));
  ASSERT_EQ(out.vt, OPC_VT_BSTR);
  // Three UTF-8 bytes become two units, 'A' and U+00E7.
  EXPECT_EQ(OpcSysStringLen(out.u.bstrVal), 2u);
  EXPECT_EQ(out.u.bstrVal[1], 0xE7);
  // The string is released before the variant is reused; the results that follow hold no allocated
  // memory.
  OpcVariantClear(&out);
  ASSERT_TRUE(variantToOle(opcua::Variant::ofInt(BuiltinType::Byte, 49), &out));
  EXPECT_EQ(out.vt, OPC_VT_UI1);
  EXPECT_EQ(out.u.bVal, 49);
  ASSERT_TRUE(variantToOle(opcua::Variant::null(), &out));
  EXPECT_EQ(out.vt, OPC_VT_EMPTY);
  opcua::Variant array;
  // A null value converts successfully to an empty variant, while an unsupported one returns
  // false. The type is checked in both cases, so a caller that ignores the result still sees an
  // empty variant.
  array.unsupported = true;
  EXPECT_FALSE(variantToOle(array, &out));
  EXPECT_EQ(out.vt, OPC_VT_EMPTY);

  // U+1F600 lies outside the basic plane: a surrogate pair in UTF-16 and four bytes in UTF-8. The
  // count passed is in units, hence 2.
  EXPECT_EQ(utf16ToUtf8(reinterpret_cast<const uint16_t*>(u"\xD83D\xDE00"), 2), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
  // An invalid byte turns into the replacement character instead of being dropped or ending the
  // conversion.
  EXPECT_EQ(utf8ToUtf16("a\xFF"), u"a\xFFFD");
}

TEST(ValueConvert, FileTimeBecomesALocalOleDate) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // 2026-01-02 12:00:00 UTC: OLE day 46024.5.
  const std::uint64_t noon = (1767355200ULL * 10000000ULL) + 116444736000000000ULL;
  // The constant moves the 1601 epoch to 1970, which is OLE day 25569. 1767355200 / 86400 =
  // 20455.5 days, and the sum is 46024.5.
  EXPECT_DOUBLE_EQ(fileTimeToOleDate(noon), 46024.5);
  ::setenv("TZ", "BRT+3", 1);  // three hours behind UTC
  ::tzset();
  // Local time is 09:00, and 9 / 24 = 0.375 of the same day.
  EXPECT_DOUBLE_EQ(fileTimeToOleDate(noon), 46024.375);
  ::unsetenv("TZ");
  ::tzset();
  // Zero means no time stamp and maps to 0.0, not to a date in 1601.
  EXPECT_EQ(fileTimeToOleDate(0), 0.0);
}

// Only the top two bits decide: 00 is good, 01 uncertain, 10 bad. 0x00A80000 is therefore good
// although it is not zero.
TEST(ValueConvert, QualityFollowsTheStatusSeverity) {
  EXPECT_EQ(qualityOf(0), OPC_QUALITY_GOOD);
  EXPECT_EQ(qualityOf(0x00A80000), OPC_QUALITY_GOOD);
  EXPECT_EQ(qualityOf(0x40900000), OPC_QUALITY_UNCERTAIN);
  EXPECT_EQ(qualityOf(0x80340000), OPC_QUALITY_BAD);
  EXPECT_EQ(builtinTypeOf(opcua::NodeId::numericId(0, 4)), BuiltinType::Int16);
  EXPECT_EQ(builtinTypeOf(opcua::NodeId::numericId(0, 24)), BuiltinType::Null);  // BaseDataType
  // The same number 4 in another namespace is a different node, so the namespace must be checked
  // before the id is read as a built-in type.
  EXPECT_EQ(builtinTypeOf(opcua::NodeId::numericId(2, 4)), BuiltinType::Null);
}

}  // namespace

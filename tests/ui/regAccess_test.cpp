/*
 * Tests the Reg helpers that read and write typed values through a TSettingsSection of a
 * TSettingsStore. A read returns false and stores the default when the value is missing, has
 * another type or is malformed, and it returns true with the stored value otherwise. Several cases
 * pass the store through ReadBack, so they check what a later load of the saved text sees and not
 * only what is held in memory. Floats are compared bit for bit, both through the store and through
 * the detail widen, format, parse and narrow steps on their own.
 */
#include "main/ui/regAccess.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace reg_access_test {
namespace {

// Comparing bit patterns tells -0 from 0 and keeps NaN payloads apart, where == would call 0 and
// -0 equal and every NaN unequal.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The store as the next run sees it: written to text and read back.
TSettingsStore ReadBack(const TSettingsStore& Store) {
  // A fresh store, so the copy holds nothing but what ToText wrote out.
  TSettingsStore back;
  back.LoadFromText(Store.ToText());
  return back;
}

TEST(RegAccess, AMissingValueGivesTheDefaultAndFalse) {
  TSettingsStore store;
  const TSettingsSection reg(store, "Prefs");
  int32_t i = 1;
  bool b = false;
  float f = 1;
  std::string s = "old";
  // Each read returns false but still sets the variable to the default, so the preset 1, false, 1
  // and "old" are all replaced.
  EXPECT_FALSE(RegReadIntegerDef(reg, "Width", i, 640));
  EXPECT_FALSE(RegReadBoolDef(reg, "Shown", b, true));
  EXPECT_FALSE(RegReadFloatDef(reg, "Gamma", f, 2.2f));
  EXPECT_FALSE(RegReadStringDef(reg, "Folder", s, "/tmp"));
  EXPECT_EQ(i, 640);
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 2.2f);
  EXPECT_EQ(s, "/tmp");
  EXPECT_FALSE(store.SectionExists("Prefs"));  // reading writes nothing
}

TEST(RegAccess, AnExistingZeroIsTrueAndZero) {
  TSettingsStore store;
  const TSettingsSection reg(store, "Prefs");
  ASSERT_TRUE(RegWriteIntegerSafe(reg, "Width", 0));
  ASSERT_TRUE(RegWriteBoolSafe(reg, "Shown", false));
  ASSERT_TRUE(RegWriteFloatSafe(reg, "Gamma", 0.0f));
  ASSERT_TRUE(RegWriteStringSafe(reg, "Folder", ""));
  // Reading from the reloaded copy proves that zero, false and the empty string are written out
  // and not dropped as defaults.
  TSettingsStore back = ReadBack(store);
  const TSettingsSection again(back, "Prefs");
  int32_t i = 5;
  bool b = true;
  float f = 5;
  std::string s = "old";
  EXPECT_TRUE(RegReadIntegerDef(again, "Width", i, 640));
  EXPECT_TRUE(RegReadBoolDef(again, "Shown", b, true));
  EXPECT_TRUE(RegReadFloatDef(again, "Gamma", f, 2.2f));
  EXPECT_TRUE(RegReadStringDef(again, "Folder", s, "/tmp"));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(b);
  // A plain == 0 would also accept -0.0; the bit check requires a positive zero.
  EXPECT_EQ(Bits(f), 0u);
  EXPECT_EQ(s, "");
  // Booleans are the integers 0 and 1; any other integer reads as true.
  int32_t stored = -1;
  ASSERT_TRUE(RegWriteBoolSafe(reg, "Shown", true));
  ASSERT_TRUE(store.ReadInteger("Prefs", "Shown", stored));
  EXPECT_EQ(stored, 1);
  // The integer write replaces the bool stored under the same name, and the bool read takes the
  // nonzero -7 as true.
  RegWriteInteger(reg, "Shown", -7);
  EXPECT_TRUE(RegReadBoolDef(reg, "Shown", b, false));
  EXPECT_TRUE(b);
}

TEST(RegAccess, AValueOfAnotherTypeOrMalformedReadsAsMissing) {
  TSettingsStore store;
  store.LoadFromText(
      "[Prefs]\n"
      "Text=str:5\n"
      "Number=int:5\n"
      "Real=float:5\n"
      "Huge=float:1e300\n"
      "Broken=int:5px\n"
      "After=int:9\n");
  const TSettingsSection reg(store, "Prefs");
  int32_t i = 0;
  bool b = false;
  float f = 0;
  std::string s;
  // "Text" holds a str and "Real" a float, so integer reads treat both as missing, and "Broken"
  // has characters after its digits.
  EXPECT_FALSE(RegReadIntegerDef(reg, "Text", i, -1));
  EXPECT_EQ(i, -1);
  EXPECT_FALSE(RegReadIntegerDef(reg, "Real", i, -2));
  EXPECT_EQ(i, -2);
  EXPECT_FALSE(RegReadIntegerDef(reg, "Broken", i, -3));
  EXPECT_EQ(i, -3);
  EXPECT_FALSE(RegReadBoolDef(reg, "Text", b, true));
  EXPECT_TRUE(b);
  EXPECT_FALSE(RegReadFloatDef(reg, "Number", f, 0.5f));
  EXPECT_EQ(f, 0.5f);
  // Beyond the float range: not a value a float was ever written as.
  EXPECT_FALSE(RegReadFloatDef(reg, "Huge", f, 0.25f));
  EXPECT_EQ(f, 0.25f);
  EXPECT_FALSE(RegReadStringDef(reg, "Number", s, "d"));
  EXPECT_EQ(s, "d");
  // The values around the odd ones still load.
  EXPECT_TRUE(RegReadIntegerDef(reg, "After", i, 0));
  EXPECT_EQ(i, 9);
  EXPECT_TRUE(RegReadFloatDef(reg, "Real", f, 0));
  EXPECT_EQ(f, 5.0f);
}

// Writes f as a float value, saves and reloads the store, reads it back.
uint32_t FloatRoundTrip(float f) {
  // Uses a fresh store on each call; out starts at 12345 so that a read which never wrote would
  // show in the returned bits.
  TSettingsStore store;
  const TSettingsSection reg(store, "s");
  EXPECT_TRUE(RegWriteFloatSafe(reg, "v", f));
  TSettingsStore back = ReadBack(store);
  float out = 12345;
  EXPECT_TRUE(RegReadFloatDef(TSettingsSection(back, "s"), "v", out, 0));
  return Bits(out);
}

TEST(RegAccess, EveryFloatReadsBackBitForBit) {
  const uint32_t special[] = {
      0x00000000, 0x80000000,              // both zeros
      0x00000001, 0x80000001, 0x007FFFFF,  // denormals
      0x00800000, 0x7F7FFFFF, 0xFF7FFFFF,  // smallest normal, largest finite
      0x3F800000, 0x3DCCCCCD,              // 1, 0.1
      0x7F800000, 0xFF800000,              // infinities
      0x7FC00000, 0xFFC00000, 0x7FFFFFFF,  // quiet NaNs
      0x7F800001, 0xFFA00000, 0x7FBFFFFF,  // signalling NaNs keep their payload
  };
  // Each special pattern goes through the whole path: write, save as text, load, read.
  for (uint32_t b : special) EXPECT_EQ(FloatRoundTrip(std::bit_cast<float>(b)), b) << std::hex << b;
  // The codec alone over a stride through all 2^32 patterns.
  for (uint64_t b = 0; b <= 0xFFFFFFFFu; b += 4099) {
    // A stride of 4099 from 0 visits 1,047,809 patterns, the last being 4,294,964,992; because the
    // stride is odd, the low bits vary too.
    const uint32_t bits = uint32_t(b);
    // Every stage must succeed and the narrowed result must equal the starting bits, so a lossy
    // step anywhere fails the test.
    const double wide = detail::WidenSettingsFloat(std::bit_cast<float>(bits));
    double parsed = 0;
    ASSERT_TRUE(detail::ParseSettingsFloat(detail::FormatSettingsFloat(wide), parsed));
    float narrow = 0;
    ASSERT_TRUE(detail::NarrowSettingsFloat(parsed, narrow));
    ASSERT_EQ(Bits(narrow), bits) << std::hex << bits;
  }
}

TEST(RegAccess, ANaNWithOnlyLowPayloadBitsStaysANaN) {
  float f = 0;
  // Only the lowest of the 52 fraction bits is set; dropping the 29 bits a float cannot hold would
  // leave an all-zero fraction, which would be an infinity, and the test requires a NaN instead.
  ASSERT_TRUE(detail::NarrowSettingsFloat(std::bit_cast<double>(uint64_t(0x7FF0000000000001)), f));
  EXPECT_TRUE(std::isnan(f));
  // The largest double that rounds to the largest float, and one beyond.
  ASSERT_TRUE(detail::NarrowSettingsFloat(double(std::numeric_limits<float>::max()), f));
  EXPECT_FALSE(detail::NarrowSettingsFloat(std::nextafter(double(std::numeric_limits<float>::max()),
                                                          1e300),
                                           f));
}

// The int32_t underlying type lets RegReadIntegerVar store the integer 2 as TTestMode::C.
enum class TTestMode : int32_t { A, B, C };

TEST(RegAccess, IntegerVarsOfOtherTypes) {
  TSettingsStore store;
  const TSettingsSection reg(store, "s");
  RegWriteInteger(reg, "mode", 2);
  RegWriteInteger(reg, "colour", -1);
  TTestMode mode = TTestMode::A;
  uint32_t colour = 0;
  // The stored int32 is converted into the target type: 2 becomes TTestMode::C, and -1 becomes
  // 0xFFFFFFFF in a uint32_t.
  RegReadIntegerVar(reg, "mode", mode, TTestMode::B);
  RegReadIntegerVar(reg, "colour", colour, 5u);
  EXPECT_EQ(mode, TTestMode::C);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  // A missing value sets the default B, so the C from the earlier read is overwritten.
  RegReadIntegerVar(reg, "missing", mode, TTestMode::B);
  EXPECT_EQ(mode, TTestMode::B);
}

}  // namespace
}  // namespace reg_access_test

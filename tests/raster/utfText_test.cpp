/*
 * Tests UTF-8 and UTF-16 conversion both ways, including a surrogate pair, and that each bad byte
 * or unpaired surrogate becomes U+FFFD, so a cut two-byte prefix yields two.
 */
#include "main/raster/utfText.h"

#include <gtest/gtest.h>

namespace {

TEST(UtfText, RoundTripsAndReplacesWhatCannotBeRead) {
  EXPECT_EQ(Utf8ToUtf16("a\t1\r\n"), u"a\t1\r\n");
  EXPECT_EQ(Utf8ToUtf16("レイヤー"), u"レイヤー");
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600マスク1"), "\xF0\x9F\x98\x80マスク1");
  // A cut sequence, a stray continuation byte, an unpaired surrogate.
  EXPECT_EQ(Utf8ToUtf16("\xE3\x81"), u"\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\x80z"), u"\uFFFDz");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace

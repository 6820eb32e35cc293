/*
 * Checks the path label's caption, which appends an asterisk for a modified file even when the
 * path is empty, and the index where the file name begins.
 */
#include "main/ui/pathLabelText.h"

#include <gtest/gtest.h>

namespace {

TEST(PathLabelText, CaptionMarksAModifiedFile) {
  EXPECT_EQ(PathLabelCaption(u"/home/絵/a.qri", false), u"/home/絵/a.qri");
  EXPECT_EQ(PathLabelCaption(u"/home/絵/a.qri", true), u"/home/絵/a.qri*");
  EXPECT_EQ(PathLabelCaption(u"", true), u"*");
  EXPECT_EQ(PathLabelCaption(u"", false), u"");
}

// Slash and backslash both count and the last one wins; a trailing separator gives the full
// length, no separator gives 0.
TEST(PathLabelText, FileNameStartsAfterTheLastSeparator) {
  struct Case {
    const char16_t* text;
    size_t start;
  } cases[] = {
      {u"/home/user/picture.qri", 11},
      {u"C:\\Documents\\a.png", 13},
      {u"mixed\\dir/b", 10},
      {u"name.png", 0},
      {u"/trailing/", 10},
      {u"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathFileNameStart(c.text), c.start);
}

}  // namespace

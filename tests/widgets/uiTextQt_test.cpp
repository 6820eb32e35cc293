#include "gui/widgets/uiTextQt.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <array>
#include <string>
#include <vector>

#include "gui/base/ttcQt.h"
#include "gui/widgets/toolkitQt.h"
#include "main/ui/memoryGraphic.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"

namespace {

TUIFont JapaneseFont() {
  TUIFont f;
  f.Name = u"IPAPGothic";
  f.Height = 12;
  f.Charset = SHIFTJIS_CHARSET;
  return f;
}

// Installs the Qt text layer for one test and puts back what was there.
class QtText : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::EnsureQtApp(); }
  QtUITextLayer layer_;
  testsupport::ScopedTextLayer installed_{&layer_};
};

TEST(QtUIText, InstalledWithTheToolkit) {
  testsupport::EnsureQtApp();
  testsupport::ScopedTextLayer none(nullptr);
  const fptrMakeDisplayDC dcBefore = SetDisplayDCFactory(nullptr);
  InstallToolkitQt();
  EXPECT_NE(dynamic_cast<QtUITextLayer*>(UITextLayer()), nullptr);
  SetDisplayDCFactory(dcBefore);
}

TEST_F(QtText, FamiliesByNameAndCharacterSet) {
  struct Case {
    std::u16string name;
    uint8_t charset;
    bool want;
  };
  const Case cases[] = {
      {u"IPAPGothic", SHIFTJIS_CHARSET, true},
      {u"ipapgothic", SHIFTJIS_CHARSET, true},  // without regard to case
      {u"IPAPGothic", DEFAULT_CHARSET, true},
      {u"IPAPGoth", SHIFTJIS_CHARSET, false},  // whole names only
      {u"IPAPGothic ", SHIFTJIS_CHARSET, false},
      {u"DejaVu Sans", 0, true},  // Latin
      {u"DejaVu Sans", DEFAULT_CHARSET, true},
      {u"DejaVu Sans", SHIFTJIS_CHARSET, false},  // has no Japanese
      {u"No Such Face", DEFAULT_CHARSET, false},
      {u"", DEFAULT_CHARSET, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layer_.FontFamilyExists(c.name, c.charset), c.want)
        << QString::fromStdU16String(c.name).toStdString() << " " << int(c.charset);
  }
  // The interface font falls through to the face this system has.
  TUIFont f;
  ASSERT_TRUE(SelectUIFont(f, SHIFTJIS_CHARSET));
  EXPECT_EQ(f.Name, u"IPAPGothic");
}

TEST_F(QtText, DrawTextMakesItsWholeRectangleOpaque) {
  TMemoryGraphic g(60, 24, Color32WhiteClear);
  sRect r{{{3, 2, 57, 21}}};
  ASSERT_TRUE(g.DrawText(u"Ab\u3042", r, JapaneseFont(), Color32Black,
                         DT_SINGLELINE | DT_VCENTER | DT_CENTER));
  int inked = 0, partly = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 60; ++x) {
      const TColor32 p = *g.Seek(x, y);
      const bool in = x >= 3 && x < 57 && y >= 2 && y < 21;
      if (!in) {
        EXPECT_EQ(p, Color32WhiteClear) << x << "," << y;
        continue;
      }
      EXPECT_EQ(p.a, 255) << x << "," << y;
      EXPECT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;  // grey on white, black ink
      if (p.r != 255) ++inked;
      if (p.r != 255 && p.r != 0) ++partly;
    }
  }
  EXPECT_GT(inked, 20);
  EXPECT_GT(partly, 0);  // anti-aliased edges mix, not overwrite
}

// Where the ink lands: the covered columns and rows of one glyph laid out in
// a 60 x 30 box by each alignment.
TEST_F(QtText, RenderFollowsTheAlignment) {
  struct Case {
    uint32_t format;
    int column;  // 0 left, 1 middle, 2 right third of the box
    int row;     // the same, top to bottom
  };
  const Case cases[] = {
      {DT_SINGLELINE, 0, 0},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 1, 1},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 2, 2},
      {DT_SINGLELINE | DT_RIGHT | DT_VCENTER, 2, 1},
      {DT_CENTER | DT_BOTTOM, 1, 0},  // several lines start at the top
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> cov;
    ASSERT_TRUE(layer_.RenderText(JapaneseFont(), u"H", c.format, 60, 30, cov));
    ASSERT_EQ(cov.size(), 60u * 30u);
    int64_t sx = 0, sy = 0, n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x)
        if (cov[size_t(y * 60 + x)] != 0) {
          sx += x;
          sy += y;
          ++n;
        }
    ASSERT_GT(n, 0) << c.format;
    EXPECT_EQ(sx / n / 20, c.column) << std::hex << c.format;
    EXPECT_EQ(sy / n / 10, c.row) << std::hex << c.format;
  }
}

TEST_F(QtText, OnlyTextThatDoesNotFitEndsInEllipsis) {
  const TUIFont font = JapaneseFont();
  const QFontMetrics fm(ToQFont(font));
  auto render = [&](std::u16string_view s, uint32_t format) {
    std::vector<uint8_t> cov;
    EXPECT_TRUE(layer_.RenderText(font, s, format, 40, 16, cov));
    return cov;
  };
  const std::u16string longText = u"abcdefghijklmnopqrstuvwxyz";
  const std::u16string shown =
      fm.elidedText(QString::fromStdU16String(longText), Qt::ElideRight, 40).toStdU16String();
  ASSERT_NE(shown, longText);
  EXPECT_EQ(render(longText, DT_SINGLELINE | DT_END_ELLIPSIS), render(shown, DT_SINGLELINE));
  EXPECT_NE(render(longText, DT_SINGLELINE | DT_END_ELLIPSIS), render(longText, DT_SINGLELINE));
  EXPECT_EQ(render(u"ab", DT_SINGLELINE | DT_END_ELLIPSIS), render(u"ab", DT_SINGLELINE));
}

TEST_F(QtText, MeasuringTouchesNoPixel) {
  TMemoryGraphic g(20, 10, MakeColor32(1, 2, 3, 4));
  const TUIFont font = JapaneseFont();
  const QFontMetrics fm(ToQFont(font));
  sRect r{{{5, 7, 5, 7}}};
  ASSERT_TRUE(g.DrawText(u"Quillorama", r, font, Color32Black, DT_CALCRECT | DT_SINGLELINE));
  EXPECT_EQ(r.x0, 5);
  EXPECT_EQ(r.y0, 7);
  EXPECT_EQ(r.y1 - r.y0, fm.height());
  EXPECT_NEAR(r.x1 - r.x0, fm.horizontalAdvance(QStringLiteral("Quillorama")), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(*g.Seek(x, y), MakeColor32(1, 2, 3, 4));
}

TEST_F(QtText, MeasureHonoursTheFormat) {
  const TUIFont font = JapaneseFont();
  const QFontMetrics fm(ToQFont(font));
  auto measure = [&](std::u16string_view s, uint32_t format, int32_t width = 0) {
    sRect r{{{0, 0, width, 0}}};
    EXPECT_TRUE(layer_.MeasureText(font, s, format, r));
    return std::array{r.x1, r.y1};
  };
  // "&" marks a mnemonic unless DT_NOPREFIX says it is a character.
  EXPECT_EQ(measure(u"&File", DT_SINGLELINE), measure(u"File", DT_SINGLELINE));
  EXPECT_GT(measure(u"&File", DT_SINGLELINE | DT_NOPREFIX)[0], measure(u"File", DT_SINGLELINE)[0]);
  EXPECT_EQ(measure(u"a&&b", DT_SINGLELINE), measure(u"a&b", DT_SINGLELINE | DT_NOPREFIX));
  // Lines: a line break makes a second line unless the text is one line.
  EXPECT_EQ(measure(u"ab\ncd", 0)[1], 2 * fm.height());
  EXPECT_EQ(measure(u"ab\ncd", DT_SINGLELINE)[1], fm.height());
  // Word breaks wrap at the rectangle's width and stay within it.
  const std::u16string words = u"one two three four five six";
  const auto wrapped = measure(words, DT_WORDBREAK, 50);
  EXPECT_LE(wrapped[0], 50);
  EXPECT_GE(wrapped[1], 3 * fm.height());
  EXPECT_EQ(measure(words, 0)[1], fm.height());
  // Without width every word has a line of its own, the widest sets the width.
  EXPECT_EQ(measure(words, DT_WORDBREAK, 0),
            (std::array{measure(u"three", DT_SINGLELINE)[0], 6 * fm.height()}));
  // A tab expands to the next stop only with DT_EXPANDTABS.
  EXPECT_GT(measure(u"a\tb", DT_SINGLELINE | DT_EXPANDTABS)[0], measure(u"a\tb", DT_SINGLELINE)[0]);
  // Refused: a flag no context knows, a font without height.
  sRect r{{{0, 0, 10, 0}}};
  EXPECT_FALSE(layer_.MeasureText(font, u"a", 0x10000, r));
  TUIFont flat = font;
  flat.Height = 0;
  EXPECT_FALSE(layer_.MeasureText(flat, u"a", 0, r));
  std::vector<uint8_t> cov;
  EXPECT_FALSE(layer_.RenderText(font, u"a", 0x10000, 4, 4, cov));
  EXPECT_FALSE(layer_.RenderText(font, u"a", 0, 0, 4, cov));
}

}  // namespace

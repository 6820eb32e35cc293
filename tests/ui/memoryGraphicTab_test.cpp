/*
 * Tests TMemoryGraphic::DrawTabImage, which measures or paints a tab: the text's box with ends
 * added on both sides, drawn as a tapering shape in system colours. A fake layer with fixed-pitch
 * metrics, whose coverage marks only the first pixel of its box, lets whole surfaces be compared
 * as rows of colour codes. The cases cover measuring, painting both states, clipping the rectangle
 * to the surface, and the inputs that make the call fail without changing the rectangle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/uiText.h"
#include "support/scopedLayers.h"

namespace memory_graphic_tab_test {
namespace {

// A text layer with every face, seven pixels a character, twelve high; its
// text covers only the first pixel of its box, which shows where the box lies.
class FixedPitchLayer final : public TUITextLayer {
 public:
  bool FontFamilyExists(std::u16string_view, uint8_t) const override { return true; }
  bool MeasureText(const TUIFont& Font, std::u16string_view Str, uint32_t Format,
                   sRect& Rect) const override {
    // Every face and format that reaches the layer is logged; the tests read the last one.
    FFaces.push_back(Font.Name);
    FFormats.push_back(Format);
    Rect.x1 = Rect.x0 + 7 * int32_t(Str.size());
    Rect.y1 = Rect.y0 + 12;
    return true;
  }
  bool RenderText(const TUIFont& Font, std::u16string_view, uint32_t Format, int32_t Width,
                  int32_t Height, std::vector<uint8_t>& Coverage) const override {
    FFaces.push_back(Font.Name);
    FFormats.push_back(Format);
    Coverage.assign(size_t(Width) * size_t(Height), 0);
    // With only pixel (0, 0) covered, the painted maps below show one F inside the body where the
    // text box starts.
    if (!Coverage.empty()) Coverage[0] = 255;
    return true;
  }
  mutable std::vector<std::u16string> FFaces;
  mutable std::vector<uint32_t> FFormats;
};

using testsupport::ScopedTextLayer;

sRect Corners(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  return sRect{{{X0, Y0, X1, Y1}}};
}

bool SameRect(const sRect& A, const sRect& B) {
  return A.x0 == B.x0 && A.y0 == B.y0 && A.x1 == B.x1 && A.y1 == B.y1;
}

// The surface in the index code of the tab ends, '.' for transparent, '?'
// for any other colour.
std::vector<std::string> AsIndexMap(TMemoryGraphic& G) {
  const std::pair<char, TColor32> codes[] = {
      {'.', Color32Clear},      {'F', SysColor32WindowFrame},  {'S', SysColor32BtnShadow},
      {'B', SysColor32BtnFace}, {'H', SysColor32BtnHighlight},
  };
  std::vector<std::string> rows;
  for (int32_t y = 0; y < G.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < G.Width(); ++x) {
      char c = '?';
      // The loop does not stop at a match, so if two of these colours were equal the later code
      // would win.
      for (const auto& [code, colour] : codes) {
        if (*G.Seek(x, y) == colour) c = code;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

constexpr uint32_t kFormat = 0x20 | 0x4;  // one line, centred vertically

TEST(DrawTabImage, MeasuresTheTextPlusItsEnds) {
  FixedPitchLayer layer;
  ScopedTextLayer installed(&layer);
  TMemoryGraphic g(4, 4);
  // Whatever the text, measuring moves the rectangle to (0, 0) and sizes it 7 per character plus
  // 21 wide and 18 high: "ab" gives 35 x 18, the empty string 21 x 18; the layer's 12-pixel height
  // does not show in it.
  for (const std::u16string& text :
       {std::u16string(u"ab"), std::u16string(), std::u16string(u"レイヤー")}) {
    sRect r = Corners(30, 40, 50, 60);
    ASSERT_TRUE(g.DrawTabImage(text, r, kFormat | DT_CALCRECT, tsActive));
    EXPECT_TRUE(SameRect(r, Corners(0, 0, 7 * int32_t(text.size()) + 21, 18)));
  }
  // The interface face for the Japanese character set, the caller's format.
  EXPECT_EQ(layer.FFaces.back(), u"Tahoma");
  EXPECT_EQ(layer.FFormats.back(), kFormat);
}

TEST(DrawTabImage, PaintsBodyTextAndEnds) {
  FixedPitchLayer layer;
  ScopedTextLayer installed(&layer);
  struct Case {
    TTabState state;
    std::vector<std::string> want;
  };
  // In both states the tab widens by one pixel a side every two rows below a 19-pixel top edge,
  // and the F at (11, 2) is the text. Inactive closes with a row of frame colour and a highlight
  // row under it; active has highlight across its top and down its left, shadow on its right, and
  // ends on a body row with a highlight pixel at the left.
  const Case cases[] = {
      {tsDeactive,
       {
           "........FFFFFFFFFFFFFFFFFFF........", ".......FBBBBBBBBBBBBBBBBBBBF.......",
           ".......FBBBFBBBBBBBBBBBBBBBF.......", "......FBBBBBBBBBBBBBBBBBBBBBF......",
           "......FBBBBBBBBBBBBBBBBBBBBBF......", ".....FBBBBBBBBBBBBBBBBBBBBBBBF.....",
           ".....FBBBBBBBBBBBBBBBBBBBBBBBF.....", "....FBBBBBBBBBBBBBBBBBBBBBBBBBF....",
           "....FBBBBBBBBBBBBBBBBBBBBBBBBBF....", "...FBBBBBBBBBBBBBBBBBBBBBBBBBBBF...",
           "...FBBBBBBBBBBBBBBBBBBBBBBBBBBBF...", "..FBBBBBBBBBBBBBBBBBBBBBBBBBBBBBF..",
           "..FBBBBBBBBBBBBBBBBBBBBBBBBBBBBBF..", ".FBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBF.",
           ".FBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBF.", "FBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBF",
           "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH",
           "...................................", "...................................",
       }},
      {tsActive,
       {
           "........FFFFFFFFFFFFFFFFFFF........", ".......FHHHHHHHHHHHHHHHHHHSF.......",
           ".......FHBBFBBBBBBBBBBBBBBSF.......", "......FHBBBBBBBBBBBBBBBBBBBSF......",
           "......FHBBBBBBBBBBBBBBBBBBBSF......", ".....FHBBBBBBBBBBBBBBBBBBBBBSF.....",
           ".....FHBBBBBBBBBBBBBBBBBBBBBSF.....", "....FHBBBBBBBBBBBBBBBBBBBBBBBSF....",
           "....FHBBBBBBBBBBBBBBBBBBBBBBBSF....", "...FHBBBBBBBBBBBBBBBBBBBBBBBBBSF...",
           "...FHBBBBBBBBBBBBBBBBBBBBBBBBBSF...", "..FHBBBBBBBBBBBBBBBBBBBBBBBBBBBSF..",
           "..FHBBBBBBBBBBBBBBBBBBBBBBBBBBBSF..", ".FHBBBBBBBBBBBBBBBBBBBBBBBBBBBBBSF.",
           ".FHBBBBBBBBBBBBBBBBBBBBBBBBBBBBBSF.", "FHBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBSF",
           "FHBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBSF", "HBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
           "...................................", "...................................",
       }},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g(35, 20, Color32Clear);
    // The measured tab of "ab", on a surface two rows higher than the tab.
    sRect r = Corners(0, 0, 35, 20);
    ASSERT_TRUE(g.DrawTabImage(u"ab", r, kFormat, c.state));
    // The rectangle comes back as the measured 35 x 18 tab, so rows 18 and 19 stay transparent.
    EXPECT_TRUE(SameRect(r, Corners(0, 0, 35, 18)));
    EXPECT_EQ(AsIndexMap(g), c.want) << int(c.state);
    EXPECT_EQ(layer.FFormats.back(), kFormat);
  }
}

TEST(DrawTabImage, ClipsItsRightEdgeToTheSurface) {
  FixedPitchLayer layer;
  ScopedTextLayer installed(&layer);
  TMemoryGraphic wide(35, 18, Color32Clear);
  TMemoryGraphic clipped(35, 18, Color32Clear);
  sRect inside = Corners(0, 0, 35, 18);
  // Cut to the surface on every side, this rectangle must give the same pixels as an exact fit.
  sRect beyond = Corners(-5, -3, 80, 40);
  ASSERT_TRUE(wide.DrawTabImage(u"ab", inside, kFormat, tsDeactive));
  ASSERT_TRUE(clipped.DrawTabImage(u"ab", beyond, kFormat, tsDeactive));
  EXPECT_TRUE(SameRect(beyond, Corners(0, 0, 35, 18)));
  EXPECT_EQ(AsIndexMap(clipped), AsIndexMap(wide));
}

TEST(DrawTabImage, RefusesWhatItCannotDraw) {
  FixedPitchLayer layer;
  struct Case {
    const char* what;
    bool layer;
    int32_t surfaceWidth;
    sRect rect;
    uint32_t format;
  };
  // Each case fails and leaves the rectangle as given: no text layer, a surface without pixels, a
  // rectangle starting at the 40-wide surface's right edge, and one 10 wide, narrower than the 21
  // pixels the ends alone measure.
  const Case cases[] = {
      {"no text layer, measuring", false, 40, Corners(1, 2, 3, 4), kFormat | DT_CALCRECT},
      {"no text layer, painting", false, 40, Corners(0, 0, 30, 18), kFormat},
      {"no pixels", true, 0, Corners(0, 0, 30, 18), kFormat},
      {"nothing on the surface", true, 40, Corners(40, 0, 60, 18), kFormat},
      {"no room for the body", true, 40, Corners(0, 0, 10, 18), kFormat},
  };
  for (const Case& c : cases) {
    ScopedTextLayer installed(c.layer ? &layer : nullptr);
    TMemoryGraphic g;
    if (c.surfaceWidth > 0) g.SetSize(c.surfaceWidth, 18);
    sRect r = c.rect;
    EXPECT_FALSE(g.DrawTabImage(u"ab", r, c.format, tsActive)) << c.what;
    EXPECT_TRUE(SameRect(r, c.rect)) << c.what;
  }
  TMemoryGraphic g(40, 18);
  sRect r = Corners(0, 0, 30, 18);
  ScopedTextLayer installed(&layer);
  // With a layer, pixels and room, the state value 2 is still refused.
  EXPECT_FALSE(g.DrawTabImage(u"ab", r, kFormat, TTabState(2)));
}

}  // namespace
}  // namespace memory_graphic_tab_test

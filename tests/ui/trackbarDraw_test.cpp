#include "main/ui/trackbarDraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/pngIcon.h"
#include "main/ui/uiText.h"
#include "support/scopedLayers.h"

namespace {

TMemoryGraphic Surface(int32_t W, int32_t H) {
  TMemoryGraphic g(SysColor32BtnFace);
  EXPECT_TRUE(SizeTrackbarSurface(g, W, H));
  return g;
}

// Every opaque pixel of the thumb shows unchanged where the thumb lies.
void ExpectThumbAt(const TMemoryGraphic& G, const TMemoryGraphic& Thumb, TPoint At,
                   const std::string& What) {
  int32_t opaque = 0;
  for (int32_t y = 0; y < Thumb.Height(); ++y) {
    for (int32_t x = 0; x < Thumb.Width(); ++x) {
      const TColor32 t = *Thumb.Seek(x, y);
      if (t.a != 255 || !G.GetContains(At.x + x, At.y + y)) continue;
      ++opaque;
      const TColor32 s = *G.Seek(At.x + x, At.y + y);
      ASSERT_EQ(MakeColor32(s.b, s.g, s.r, 255), t) << What << " at " << x << "," << y;
    }
  }
  EXPECT_GT(opaque, 4) << What;
}

TEST(TrackbarDraw, GrooveBevelCentreMarkAndThumb) {
  const TMemoryGraphic& across = AppearanceManager().GetPosImage(1);
  const TMemoryGraphic& up = AppearanceManager().GetPosImage(7);
  for (float p : {0.0f, 0.5f, 1.0f}) {
    TMemoryGraphic g = Surface(40, 14);
    ASSERT_TRUE(DrawGraphicTrackbar(g, TTrackbarLook{40, 14, gtHorizontal, gtTop, p, true}));
    ExpectThumbAt(g, across, HorizontalThumbPos(40, across.Width(), p), "across");
    TMemoryGraphic v = Surface(14, 30);
    ASSERT_TRUE(DrawGraphicTrackbar(v, TTrackbarLook{14, 30, gtVertical, gtTop, p, true}));
    ExpectThumbAt(v, up, VerticalThumbPos(14, 30, up.Height(), p), "up");
  }
  // Position 1 leaves the left of the groove to the bevel, the outline and
  // the centre mark (inner rectangle 3, 0 to 37, 8; its middle x = 20).
  TMemoryGraphic g = Surface(40, 14);
  ASSERT_TRUE(DrawGraphicTrackbar(g, TTrackbarLook{40, 14, gtHorizontal, gtTop, 1.0f, true}));
  EXPECT_EQ(*g.Seek(3, 0), SysColor32BtnShadow);
  EXPECT_EQ(*g.Seek(3, 7), SysColor32BtnShadow);
  EXPECT_EQ(*g.Seek(5, 7), SysColor32BtnHighlight);
  EXPECT_EQ(*g.Seek(4, 1), SysColor32WindowFrame);
  EXPECT_EQ(*g.Seek(4, 6), SysColor32WindowFrame);
  for (int32_t y = 2; y < 6; ++y)
    EXPECT_EQ(*g.Seek(20, y), SysColor32WindowFrame) << y;
  EXPECT_EQ(*g.Seek(19, 3), SysColor32BtnFace);
  EXPECT_EQ(*g.Seek(1, 3), SysColor32BtnFace);
  // Without the mark the middle is plain.
  ASSERT_TRUE(DrawGraphicTrackbar(g, TTrackbarLook{40, 14, gtHorizontal, gtTop, 1.0f, false}));
  EXPECT_EQ(*g.Seek(20, 3), SysColor32BtnFace);
}

TEST(TrackbarDraw, DialPointerTurnsWithPositionAndSide) {
  struct Case {
    TGraphicTrackbarAlignRot rot;
    float p;
    TPoint on, off;  // a pixel on the pointer, one on another direction
  } cases[] = {
      {gtTop, 0.0f, {10, 15}, {5, 10}},     // down
      {gtTop, 0.25f, {5, 10}, {10, 15}},    // left
      {gtTop, 0.5f, {10, 5}, {15, 10}},     // up
      {gtTop, 0.75f, {15, 10}, {10, 5}},    // right
      {gtRight, 0.5f, {15, 10}, {10, 15}},  // halfway lies right
      {gtLeft, 0.5f, {5, 10}, {15, 10}},   {gtBottom, 0.5f, {10, 15}, {10, 5}},
  };
  for (const Case& c : cases) {
    for (TGraphicTrackbarOrientation o : {gtClockWise, gtCounterClockWise}) {
      TMemoryGraphic g = Surface(20, 20);
      ASSERT_TRUE(DrawGraphicTrackbar(g, TTrackbarLook{20, 20, o, c.rot, c.p, false}));
      EXPECT_EQ(*g.Seek(c.on.x, c.on.y), SysColor32WindowFrame) << int(c.rot) << " " << c.p;
      EXPECT_EQ(*g.Seek(c.off.x, c.off.y), SysColor32BtnFace) << int(c.rot) << " " << c.p;
    }
  }
}

TEST(TrackbarDraw, UnpreparedSurfaceAndTinyControls) {
  TMemoryGraphic none;
  EXPECT_FALSE(DrawGraphicTrackbar(none, TTrackbarLook{40, 14}));
  TLabeledTrackbarLook look;
  look.Base = TTrackbarLook{40, 24};
  EXPECT_FALSE(DrawLabeledGraphicTrackbar(none, look));
  // At least 4 x 4; a control of 1 x 1 draws what fits without failing.
  TMemoryGraphic g(SysColor32BtnFace);
  ASSERT_TRUE(SizeTrackbarSurface(g, 1, 1));
  EXPECT_EQ(g.Width(), 4);
  EXPECT_EQ(g.Height(), 4);
  for (TGraphicTrackbarOrientation o : {gtHorizontal, gtVertical, gtClockWise}) {
    EXPECT_TRUE(DrawGraphicTrackbar(g, TTrackbarLook{1, 1, o, gtTop, 0.5f, true})) << int(o);
  }
}

// The labelled bar of 40 x 24 without an icon: R = (3, 0)-(33, 19), the bar
// B = (4, 1)-(32, 18) for Type2 and Type3, 28 wide.
struct LabeledFixture {
  TMemoryGraphic g = Surface(40, 24);
  TLabeledTrackbarLook look;
  static constexpr TColor32 kBg = MakeColor32(200, 200, 200, 255);
  static constexpr TColor32 kBar1 = MakeColor32(0, 0, 255, 255);
  static constexpr TColor32 kBar2 = MakeColor32(255, 0, 0, 255);
  LabeledFixture(TQrTrackbarType Type, float P) {
    look.Base = TTrackbarLook{40, 24, gtHorizontal, gtTop, P, false};
    look.InnerRectBgColor = kBg;
    look.BarColor1 = kBar1;
    look.BarColor2 = kBar2;
    // One colour for every corner, so the filled part reads as one colour.
    look.Corners = BarCornerColors(GradVertical, kBar1, kBar1);
    look.Type = Type;
  }
  bool Draw() { return DrawLabeledGraphicTrackbar(g, look); }
  TColor32 At(int32_t X, int32_t Y) const { return *g.Seek(X, Y); }
};

TEST(TrackbarDraw, LabeledBarFillsUpToTheLevel) {
  LabeledFixture f(TQrTrackbarType::Type2, 0.5f);
  ASSERT_TRUE(f.Draw());
  // The level: 4 + floor(28 * 0.5 + 0.5) = 18.
  for (int32_t x = 4; x < 18; ++x)
    EXPECT_EQ(f.At(x, 9), LabeledFixture::kBar1) << x;
  EXPECT_NE(f.At(18, 9), LabeledFixture::kBar1);  // the level mark
  for (int32_t x = 19; x < 32; ++x)
    EXPECT_EQ(f.At(x, 9), LabeledFixture::kBg) << x;
  // The frame, whole for Type2.
  EXPECT_EQ(f.At(3, 9), SysColor32WindowFrame);
  EXPECT_EQ(f.At(32, 9), SysColor32WindowFrame);
  EXPECT_EQ(f.At(20, 0), SysColor32WindowFrame);
  EXPECT_EQ(f.At(20, 18), SysColor32WindowFrame);
  // The light line over the filled part's top row, the dark one under the bar.
  EXPECT_GT(f.At(10, 1).b, LabeledFixture::kBar1.b);
  EXPECT_LT(f.At(10, 17).r, LabeledFixture::kBar1.r);
  EXPECT_LT(f.At(25, 17).r, LabeledFixture::kBg.r);

  // Hovered: a highlight bar of two columns left of and at the level, from
  // one pixel below the bar's top.
  f.look.Hovered = true;
  ASSERT_TRUE(f.Draw());
  for (int32_t y = 2; y < 18; ++y) {
    EXPECT_EQ(f.At(17, y), SysColor32Highlight) << y;
    EXPECT_EQ(f.At(18, y), SysColor32Highlight) << y;
  }
  EXPECT_NE(f.At(17, 1), SysColor32Highlight);
  EXPECT_NE(f.At(19, 9), SysColor32Highlight);

  // Position 0 without hover fills nothing and draws no mark or lines.
  f.look.Hovered = false;
  f.look.Base.Position = 0.0f;
  ASSERT_TRUE(f.Draw());
  for (int32_t x = 4; x < 32; ++x) {
    EXPECT_EQ(f.At(x, 9), LabeledFixture::kBg) << x;
    EXPECT_EQ(f.At(x, 17), LabeledFixture::kBg) << x;
  }
}

TEST(TrackbarDraw, LabeledBarTypesAndMinimumWidth) {
  // Type1: the frame's upper half gives way to the background, the bar
  // reaches R's top row.
  LabeledFixture one(TQrTrackbarType::Type1, 1.0f);
  ASSERT_TRUE(one.Draw());
  EXPECT_EQ(one.At(3, 4), LabeledFixture::kBg);
  EXPECT_EQ(one.At(3, 12), SysColor32WindowFrame);
  EXPECT_EQ(one.At(20, 5), LabeledFixture::kBar1);
  EXPECT_NE(one.At(20, 0), SysColor32WindowFrame);

  // Type3: a hatch of cells two across and one down, the first bar colour
  // at the bar's top-left.
  LabeledFixture three(TQrTrackbarType::Type3, 1.0f);
  ASSERT_TRUE(three.Draw());
  for (int32_t y = 2; y < 17; ++y) {
    for (int32_t x = 4; x < 31; ++x) {
      const bool first = ((x - 4) / 2 + (y - 1)) % 2 == 0;
      ASSERT_EQ(three.At(x, y), first ? LabeledFixture::kBar1 : LabeledFixture::kBar2)
          << x << "," << y;
    }
  }

  // The minimum width is filled at position 0; one wider than the bar puts
  // the level at the bar's end, as position 1 does, and nothing is drawn
  // right of the frame.
  LabeledFixture min(TQrTrackbarType::Type2, 0.0f);
  min.look.MinimumWidth = 6;
  ASSERT_TRUE(min.Draw());
  EXPECT_EQ(min.At(9, 9), LabeledFixture::kBar1);
  EXPECT_EQ(min.At(11, 9), LabeledFixture::kBg);
  min.look.MinimumWidth = 40;
  for (bool hovered : {false, true}) {
    min.look.Hovered = hovered;
    ASSERT_TRUE(min.Draw());
    EXPECT_EQ(min.At(30, 9), LabeledFixture::kBar1);
    for (int32_t y = 0; y < 24; ++y) {
      for (int32_t x = 33; x < 40; ++x)
        ASSERT_EQ(min.At(x, y), SysColor32BtnFace) << x << "," << y;
    }
  }
}

TEST(TrackbarDraw, LabeledBarIconCaptionCentreTickAndTooLow) {
  // An 18 x 18 icon whose rim differs from its middle: the middle 16 x 16
  // is drawn at (0, 1), and the bar starts 16 pixels further right.
  TPngImage icon;
  icon.Width = 18;
  icon.Height = 18;
  icon.Pixels.assign(18 * 18, MakeColor32(0, 255, 0, 255));
  for (int32_t i = 0; i < 18; ++i) {
    icon.Pixels[size_t(i)] = icon.Pixels[size_t(i) * 18] = MakeColor32(9, 9, 9, 255);
  }
  LabeledFixture f(TQrTrackbarType::Type2, 1.0f);
  f.look.Icon = &icon;
  f.look.Base.CenterLine = true;
  ASSERT_TRUE(f.Draw());
  EXPECT_EQ(f.At(0, 1), MakeColor32(0, 255, 0, 255));
  EXPECT_EQ(f.At(15, 16), MakeColor32(0, 255, 0, 255));
  EXPECT_EQ(f.At(0, 0), SysColor32BtnFace);
  EXPECT_EQ(f.At(19, 9), SysColor32WindowFrame);  // R moved to x 19
  // The tick at x = 19 + 14 div 2 - 1 = 25 over the lower third, from
  // y = 18 - 18 div 3 = 12 to 17.
  for (int32_t y = 12; y < 18; ++y)
    EXPECT_EQ(f.At(25, y), SysColor32WindowFrame) << y;
  EXPECT_NE(f.At(25, 11), SysColor32WindowFrame);
  EXPECT_NE(f.At(26, 14), SysColor32WindowFrame);

  // Less than 21 pixels high leaves the cleared surface.
  LabeledFixture low(TQrTrackbarType::Type2, 1.0f);
  low.look.Base.Height = 20;
  ASSERT_TRUE(low.Draw());
  for (int32_t x = 0; x < 40; ++x)
    EXPECT_EQ(low.At(x, 9), SysColor32BtnFace) << x;
}

// A text layer that covers only the first pixel of the box it is given.
class FirstPixelLayer final : public TUITextLayer {
 public:
  bool FontFamilyExists(std::u16string_view, uint8_t) const override { return true; }
  bool MeasureText(const TUIFont&, std::u16string_view Str, uint32_t, sRect& Rect) const override {
    Rect.x1 = Rect.x0 + 7 * int32_t(Str.size());
    Rect.y1 = Rect.y0 + 12;
    return true;
  }
  bool RenderText(const TUIFont&, std::u16string_view, uint32_t Format, int32_t Width,
                  int32_t Height, std::vector<uint8_t>& Coverage) const override {
    FFormats.push_back(Format);
    Coverage.assign(size_t(Width) * size_t(Height), 0);
    if (!Coverage.empty()) Coverage[0] = 255;
    return true;
  }
  mutable std::vector<uint32_t> FFormats;
};

TEST(TrackbarDraw, CaptionLiesInTheBarInsetByThree) {
  FirstPixelLayer layer;
  testsupport::ScopedTextLayer installed(&layer);
  TUIFont font;
  LabeledFixture f(TQrTrackbarType::Type2, 0.0f);
  f.look.Caption = u"不透明度";
  f.look.Font = &font;
  f.look.LabelFormat = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
  ASSERT_TRUE(f.Draw());
  ASSERT_EQ(layer.FFormats.size(), 1u);
  EXPECT_EQ(layer.FFormats[0], DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  const TColor32 ink = f.At(6, 0);
  EXPECT_EQ(MakeColor32(ink.b, ink.g, ink.r, 255),
            MakeColor32(SysColor32MenuText.b, SysColor32MenuText.g, SysColor32MenuText.r, 255));
  EXPECT_EQ(f.At(5, 0), SysColor32WindowFrame);
  // No caption: the text layer is not asked.
  f.look.Caption = u"";
  ASSERT_TRUE(f.Draw());
  EXPECT_EQ(layer.FFormats.size(), 1u);
}

}  // namespace

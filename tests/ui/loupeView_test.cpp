#include "main/ui/loupeView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/ui/appearance.h"

namespace {

constexpr Cardinal kGrey = 0xFFCCCCCCu;

// A 40 x 40 source: half-transparent red left of x = 20, opaque blue right.
void FillSource(TMTC& s) {
  ASSERT_TRUE(s.Resize(40, 40));
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      s.pixelAt(x, y)->all = x < 20 ? 0x80FF0000u : 0xFF0000FFu;
}

TEST(LoupeView, EmptyPictureIsGreyWithEdgesAndCentreLines) {
  TLoupeView v;
  v.SetSize(33, 21);
  const TMTC& img = v.GetImage();
  EXPECT_EQ(img.getColor(0, 0), SysColor32BtnShadow.bgra());
  EXPECT_EQ(img.getColor(32, 20), SysColor32BtnHighlight.bgra());
  EXPECT_EQ(img.getColor(1, 5), SysColor32WindowFrame.bgra());
  EXPECT_EQ(img.getColor(5, 5), kGrey);
  // The cross: half black at the edge, nothing at the centre (16, 10).
  EXPECT_EQ(img.getColor(16, 2) & 0xFFu, (0xCCu * 127) / 255);
  EXPECT_EQ(img.getColor(16, 10), kGrey);
  EXPECT_LT(img.getColor(2, 10) & 0xFFu, 0xCCu);
  v.SetGrid(false);
  EXPECT_EQ(img.getColor(16, 2), kGrey);
  EXPECT_EQ(img.getColor(2, 10), kGrey);
}

TEST(LoupeView, NeverSmallerThanFourPixels) {
  TLoupeView v;
  v.SetSize(1, 0);
  EXPECT_EQ(v.GetImage().Width(), 4);
  EXPECT_EQ(v.GetImage().Height(), 4);
  TMTC s;
  FillSource(s);
  v.DrawImages(s, 5, 5, 1.0f);  // an inner box of nothing draws nothing
}

TEST(LoupeView, BackgroundShowsOnlyUnderTranslucentPixelsAtTheNextDraw) {
  TMTC s;
  FillSource(s);
  struct Case {
    TLoupeBackground bg;
    Cardinal left;  // the half-transparent red at (4, 10)
  };
  // Red 255 at alpha 128 over a board cell / white: c * 128 + d * 127.
  const Cardinal overWhite =
      0xFF000000u | (0xFFu << 16) | (((255 * 127) / 255) << 8) | ((255 * 127) / 255);
  const Case cases[] = {
      {lbNone, overWhite},
      {lbCanvas, 0x80FF0000u},
      // (4, 10) lies in cell row 1, column 0: odd, the light grey.
      {lbTransparent, 0xFF000000u | (((255u * 128 + 0xE0u * 127) / 255) << 16) |
                          (((0xE0u * 127) / 255) << 8) | ((0xE0u * 127) / 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.bg));
    TLoupeView v;
    v.SetGrid(false);
    v.SetSize(20, 20);
    v.SetBackground(c.bg);
    EXPECT_EQ(v.GetImage().getColor(4, 10), kGrey);  // nothing drawn yet
    v.DrawImages(s, 16, 10, 0.0f);
    EXPECT_EQ(v.GetImage().getColor(4, 10), c.left);
    EXPECT_EQ(v.GetImage().getColor(15, 10), 0xFF0000FFu);  // opaque: as it is
  }
}

TEST(LoupeView, SettingsTakeEffectOnlyAsTheirRulesSay) {
  TMTC s;
  FillSource(s);
  TLoupeView v;
  v.SetSize(20, 20);
  v.DrawImages(s, 16, 10, 0.0f);
  const Cardinal overWhite = v.GetImage().getColor(4, 6);
  EXPECT_NE(overWhite, kGrey);
  // A new background waits for the next picture.
  v.SetBackground(lbCanvas);
  EXPECT_EQ(v.GetImage().getColor(4, 6), overWhite);
  v.DrawImages(s, 16, 10, 0.0f);
  EXPECT_EQ(v.GetImage().getColor(4, 6), 0x80FF0000u);
  // Grid off (or a new magnification) empties the loupe at once.
  v.SetGrid(false);
  EXPECT_EQ(v.GetImage().getColor(4, 6), kGrey);
  EXPECT_EQ(v.GetImage().getColor(10, 2), kGrey);
  v.DrawImages(s, 16, 10, 0.0f);
  v.SetGrid(false);  // no change: the picture stays
  EXPECT_EQ(v.GetImage().getColor(4, 6), 0x80FF0000u);
  v.SetMagnification(0.25f);
  EXPECT_EQ(v.GetImage().getColor(4, 6), kGrey);
}

TEST(LoupeView, SetBGStatusPrefersTheCanvas) {
  TLoupeView v;
  const struct {
    bool canvas, board;
    TLoupeBackground want;
  } cases[] = {{true, true, lbCanvas}, {false, true, lbTransparent}, {false, false, lbNone}};
  for (const auto& c : cases) {
    v.SetBGStatus(c.canvas, c.board);
    EXPECT_EQ(v.GetBackground(), c.want);
  }
}

TEST(LoupeView, MagnifiesAndTurnsAroundThePoint) {
  TMTC s(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x)
      s.pixelAt(x, y)->all = 0xFF000000u | Cardinal(x << 8) | Cardinal(y);
  TLoupeView v;
  v.SetGrid(false);
  v.SetSize(24, 24);
  v.SetMagnification(0.5f);
  v.DrawImages(s, 32, 32, 0.0f);
  const TMTC& img = v.GetImage();
  // 200 %: two loupe pixels per source pixel, the centre on (32, 32).
  EXPECT_EQ(img.getColor(12, 12), 0xFF000000u | (32u << 8) | 32u);
  EXPECT_EQ(img.getColor(16, 12), 0xFF000000u | (34u << 8) | 32u);
  // A quarter turn: down the loupe is left in the source, right is down.
  v.DrawImages(s, 32, 32, float(M_PI / 2));
  EXPECT_EQ(img.getColor(12, 16), 0xFF000000u | (30u << 8) | 32u);
  EXPECT_EQ(img.getColor(16, 12), 0xFF000000u | (32u << 8) | 34u);
}

}  // namespace

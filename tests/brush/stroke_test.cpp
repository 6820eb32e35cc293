/*
 * Checks how TStroke behaves: its defaults, how setters clamp and mark a change, which features
 * each draw mode supports, pen spacing, pen width by pressure, opacity by paint level, the sample
 * history, update-range rounding, the water-colour start colour, the gamma table and rub-pen
 * buffer switching. FakeWindow stands in for the document that the pixel writers read through the
 * global SetPixelWriterWindow. WindowScope installs one for a block and restores the previous
 * window when the block ends, so tests do not leak their window into each other.
 */
#include "main/brush/stroke.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/brush/penTC.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/tmtc.h"

namespace {

// A document window that answers only the paint level.
class FakeWindow : public IPixelWriterDocument {
 public:
  // Only the paint-level answer varies. Every other query returns a neutral value: no tones, no
  // masks, no layers and no playback.
  explicit FakeWindow(bool qr1) : qr1_(qr1) {}
  CToneMngr* toneMngr() const override { return nullptr; }
  bool masksEnabled() const override { return false; }
  const ICoverageMask* activeMask() const override { return nullptr; }
  bool hasLayers() const override { return false; }
  TPoint activeLayerViewPos() const override { return TPoint{0, 0}; }
  bool activeLayerLockTransparent() const override { return false; }
  bool isPlayingEvents() const override { return false; }
  bool isPaintLevelQr1() const override { return qr1_; }
  Cardinal calcGradColor(int32_t, int32_t) const override { return 0; }

 private:
  bool qr1_;
};

// Puts the previous writer window back when a test ends.
class WindowScope {
 public:
  // The current window is read before the new one is installed, so the destructor can restore it.
  // Nested scopes unwind correctly only in the reverse order of their creation.
  explicit WindowScope(const IPixelWriterDocument* w) : saved_(GetPixelWriterWindow()) {
    SetPixelWriterWindow(w);
  }
  ~WindowScope() { SetPixelWriterWindow(saved_); }

 private:
  const IPixelWriterDocument* saved_;
};

// Only tip buffers 0 and 1 exist, so any other index returns nullptr. No stroke has run yet, so
// there is no last tip.
TEST(TStrokeTest, CreateSetsInitialValues) {
  TStroke s(2);
  EXPECT_EQ(s.m_versionID, 2);
  EXPECT_EQ(s.actPenTC, -1);
  EXPECT_EQ(s.m_bgCol, 0xFFFFFFFFu);
  EXPECT_EQ(s.m_drawColor, 0u);
  EXPECT_FLOAT_EQ(s.m_opaque, 1.0f);
  EXPECT_FLOAT_EQ(s.m_penGamma, 1.0f);
  EXPECT_EQ(s.m_drawMode, DM_PEN);
  EXPECT_EQ(s.m_abMap, ABMAP_LINEAR);
  EXPECT_FALSE(s.m_bUseTone || s.m_bUseGradation || s.m_bRawPoint || s.m_bProtectMask);
  ASSERT_NE(s.getPenTC(0), nullptr);
  ASSERT_NE(s.getPenTC(1), nullptr);
  EXPECT_EQ(s.getPenTC(2), nullptr);
  EXPECT_EQ(s.getPenTC(-1), nullptr);
  EXPECT_EQ(s.getLastPenTC(), nullptr);
}

// Width is clamped to 0.1..500 and gamma to at most 6. The flag is raised only when the stored
// value actually changes.
TEST(TStrokeTest, SettersClampAndRaiseTheChangeFlag) {
  TStroke s;
  s.SetPenWidth(0);
  EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
  EXPECT_TRUE(s.m_changed);
  s.SetPenWidth(900);
  EXPECT_FLOAT_EQ(s.m_penWidth, 500.0f);

  s.SetChanged(false);
  s.SetPenGamma(10);
  EXPECT_FLOAT_EQ(s.m_penGamma, 6.0f);
  EXPECT_TRUE(s.m_changed);

  s.SetChanged(false);
  s.SetPenGamma(6);  // same value: no flag
  EXPECT_FALSE(s.m_changed);
  s.SetDrawColor(0x123456);
  EXPECT_TRUE(s.m_changed);

  // setOpaque, setPenSpacing and the add operations never raise the flag.
  s.SetChanged(false);
  // Opacity is clamped to 0.01..1 and spacing to 0.02..2. These setters leave m_changed alone.
  s.setOpaque(0);
  EXPECT_FLOAT_EQ(s.m_opaque, 0.01f);
  s.setOpaque(3);
  EXPECT_FLOAT_EQ(s.m_opaque, 1.0f);
  s.setPenSpacing(0);
  EXPECT_FLOAT_EQ(s.m_penSpacing, 0.02f);
  s.setPenSpacing(5);
  EXPECT_FLOAT_EQ(s.m_penSpacing, 2.0f);
  s.SetPenMin(50);
  s.SetChanged(false);
  // The stored minimum 50 plus 70 gives 120, which is clamped to 100. The other add calls likewise
  // land on their lower bounds, and none of them raises the flag.
  s.SetPenMinAdd(70);
  EXPECT_FLOAT_EQ(s.m_penMin, 100.0f);
  s.SetPenEffectAdd(-5);
  EXPECT_FLOAT_EQ(s.m_penEffect, 0.0f);
  s.SetPenWidthAdd(-1000);
  EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
  EXPECT_FALSE(s.m_changed);
}

// A NaN input ends at the lower bound of each range instead of being stored.
TEST(TStrokeTest, DamagedValuesDoNotCarryNaN) {
  TStroke s;
  s.SetPenWidth(std::nanf(""));
  EXPECT_FLOAT_EQ(s.m_penWidth, 0.1f);
  s.setPenSpacing(std::nanf(""));
  EXPECT_FLOAT_EQ(s.m_penSpacing, 0.02f);
  s.setOpaque(std::nanf(""));
  EXPECT_FLOAT_EQ(s.m_opaque, 0.01f);
}

// A switch returns true only when it changes the state, so repeating the same call returns false.
TEST(TStrokeTest, SwitchesReportChangesAndFollowTheTable) {
  TStroke s;
  EXPECT_TRUE(s.switchScreenTone(true, false));
  EXPECT_TRUE(s.m_changed);
  EXPECT_FALSE(s.switchScreenTone(true, false));
  s.SetChanged(false);
  EXPECT_TRUE(s.switchGradation(true, false));
  EXPECT_TRUE(s.m_changed);
  // Protection changes no flag.
  s.SetChanged(false);
  // Protection is stored but raises no change flag. The call with false as its second argument
  // reports no switch.
  EXPECT_TRUE(s.switchMaskProtection(true, true));
  EXPECT_TRUE(s.m_bProtectMask);
  EXPECT_FALSE(s.m_changed);
  EXPECT_FALSE(s.switchMaskProtection(true, false));

  struct Row {
    TDrawMode mode;
    bool tone, grad;
  };
  // The erase and blur2 modes support neither tone nor gradation. The blur, rub, darken and
  // lighten modes support tone only.
  for (const Row& r :
       {Row{DM_PEN, true, true}, Row{DM_WC, true, true}, Row{DM_BLUR, true, false},
        Row{DM_ERASE, false, false}, Row{DM_BLUR2, false, false}, Row{DM_AIRBRUSH, true, true},
        Row{DM_RUBPEN, true, false}, Row{DM_DARKEN, true, false}, Row{DM_LIGHTEN, true, false}}) {
    s.SetDrawMode(r.mode);
    EXPECT_EQ(s.isScreenToneSupported(), r.tone) << int(r.mode);
    EXPECT_EQ(s.isGradationSupported(), r.grad) << int(r.mode);
  }
}

TEST(TStrokeTest, PenSpacingByDrawMode) {
  TStroke s;
  s.m_penSpacing = 0.01f;  // below the setter's range, as a damaged state
  struct Row {
    TDrawMode mode;
    Single spacing;
  };
  // The pen, water-colour and three blur or erase modes return fixed spacings. The remaining modes
  // return the stored spacing raised to at least 0.02, so the damaged 0.01 reads as 0.02.
  for (const Row& r : {Row{DM_PEN, 1.0f / 6.0f}, Row{DM_WC, 1.0f / 12.0f}, Row{DM_BLUR, 0.25f},
                       Row{DM_ERASE, 0.25f}, Row{DM_BLUR2, 0.25f}, Row{DM_AIRBRUSH, 0.02f},
                       Row{DM_RUBPEN, 0.02f}, Row{DM_DARKEN, 0.02f}, Row{DM_LIGHTEN, 0.02f}}) {
    s.m_drawMode = r.mode;
    EXPECT_FLOAT_EQ(s.getPenSpacing(), r.spacing) << int(r.mode);
  }
  s.m_drawMode = DM_AIRBRUSH;
  // A stored value inside the range is returned unchanged for airbrush.
  s.setPenSpacing(0.5f);
  EXPECT_FLOAT_EQ(s.getPenSpacing(), 0.5f);
}

TEST(TStrokeTest, PenWidthByPressure) {
  TStroke s;
  s.SetPenWidth(10);
  s.SetPenMin(20);
  // The minimum of 20 acts as a share of the width: 20% of 10 is 2. Pressure then scales between
  // that floor and the full width.
  EXPECT_FLOAT_EQ(s.GetPenWidth(0.5f), 10.0f);  // size switch off
  s.SetPenIfSize(true);
  EXPECT_FLOAT_EQ(s.GetPenWidth(0.5f), 6.0f);  // w0 = 2, 2 + 0.5 * 8
  // Pressure 0 gives exactly the floor.
  EXPECT_FLOAT_EQ(s.GetPenWidth(0.0f), 2.0f);
  s.SetDrawMode(DM_BLUR2);  // no size by pressure in this mode
  EXPECT_FLOAT_EQ(s.GetPenWidth(0.5f), 10.0f);
}

// When the window reports the QR1 paint level, opacity is forced to 1 and the byte form to 255.
// Otherwise the stored value is used.
TEST(TStrokeTest, OpacityIsFullAtTheOldestPaintLevel) {
  TStroke s;
  s.setOpaque(0.3f);
  {
    FakeWindow qr1(true);
    WindowScope scope(&qr1);
    EXPECT_FLOAT_EQ(s.getOpaque(), 1.0f);
    EXPECT_EQ(s.OpaqueDWORD(), 255u);
  }
  {
    FakeWindow qr5(false);
    WindowScope scope(&qr5);
    EXPECT_FLOAT_EQ(s.getOpaque(), 0.3f);
    EXPECT_EQ(s.OpaqueDWORD(), 76u);  // 0.3 * 255 = 76.5, truncated
  }
  // With no window installed, the stored opacity is used.
  WindowScope none(nullptr);
  EXPECT_FLOAT_EQ(s.getOpaque(), 0.3f);
}

// A stroke start fills all eight history slots with the start point.
TEST(TStrokeTest, SamplesAreAveragedUnlessRaw) {
  TMTC img(8, 8);
  img.PixelFill(0);
  TStroke s;
  s.initBeginStroke(img, 0, 0, 1.0f, sBGRA{});
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(s.getSD(i), (SStrokeData{0, 0, 0})) << i;
  s.AddStroke(10, 0, 1);
  EXPECT_EQ(s.getLastSD(), (SStrokeData{10, 0, 1}));
  // Slot 1 holds the midpoint of the start and the new sample: (0 + 10) / 2 = 5, and pressure (0 +
  // 1) / 2 = 0.5.
  EXPECT_EQ(s.getSD(1), (SStrokeData{5, 0, 0.5f}));
  EXPECT_EQ(s.getSD(8), s.getLastSD());  // out of range reads the newest

  // In raw mode no averaging takes place, so slot 1 keeps the start point.
  s.m_bRawPoint = true;
  s.initBeginStroke(img, 0, 0, 1.0f, sBGRA{});
  s.AddStroke(10, 0, 1);
  EXPECT_EQ(s.getSD(1), (SStrokeData{0, 0, 0}));

  // The first triple goes to slot 2 and the second to slot 1.
  s.setStrokePos(1, 2, 0.25f, 3, 4, 0.75f);
  EXPECT_EQ(s.getSD(2), (SStrokeData{1, 2, 0.25f}));
  EXPECT_EQ(s.getSD(1), (SStrokeData{3, 4, 0.75f}));
}

TEST(TStrokeTest, StrokeStartClearsCountersAndBoxes) {
  TMTC img(8, 8);
  img.PixelFill(0);
  TStroke s;
  s.m_penPutCount = 7;
  s.m_penCount = 3;
  s.m_penProgress = 12;
  sBGRA bg{};
  bg.all = 0x80112233;
  // The start (1, 2) plus the offset (10, 20) is stored as (11, 22). Its pressure reads 0 even
  // though 0.5 is passed.
  s.InitBeginStrokeOld(img, 1, 2, 0.5f, bg, 10, 20);
  EXPECT_EQ(s.m_penPutCount, 0u);
  EXPECT_EQ(s.m_penCount, 0);
  EXPECT_FLOAT_EQ(s.m_penProgress, 0);
  EXPECT_EQ(s.curLayerBG.all, 0x80112233u);
  EXPECT_EQ(s.getSD(7), (SStrokeData{11, 22, 0}));
  // The whole-stroke range is reset to the inverted sentinel, so the first extent replaces it
  // outright.
  EXPECT_FLOAT_EQ(s.updtRangeAll.x0, 65535.0f);
  EXPECT_FLOAT_EQ(s.updtRangeAll.x1, -65535.0f);
}

TEST(TStrokeTest, MinimumRangesRoundOutwardToEven) {
  TStroke s;
  s.SetPenWidth(3);  // a = 5
  s.updtRangeAll = SUpdateRange{65535.0f, -65535.0f, 65535.0f, -65535.0f};
  s.setStrokePos(4.3f, 7.7f, 1, 10.5f, 20.2f, 1);
  // Each endpoint is grown by a = 5 on every side.
  s.MinimumRectUpdate();
  // x: min(5.5, -0.7), max(15.5, 9.3); y: min(15.2, 2.7), max(25.2, 12.7).
  sBox box;
  s.GetMinimumMoveRange(box);
  // floor(-0.7) = -1 -> -2; floor(2.7) = 2; ceil(15.5) + 1 = 17 -> 16;
  // ceil(25.2) + 1 = 27 -> 26.
  EXPECT_EQ(box.x, -2);
  EXPECT_EQ(box.y, 2);
  // The width is 16 - (-2) = 18 and the height is 26 - 2 = 24.
  EXPECT_EQ(box.w, 18);
  EXPECT_EQ(box.h, 24);
  s.GetMinimumStrokeRange(box);
  EXPECT_EQ(box.x, -2);
  EXPECT_EQ(box.w, 18);

  // A second segment grows the whole-stroke range only.
  s.setStrokePos(40, 40, 1, 41, 41, 1);
  // The move range now covers only this segment, 35..46 on each axis.
  s.MinimumRectUpdate();
  s.GetMinimumMoveRange(box);
  EXPECT_EQ(box.x, 34);  // floor(35) = 35 -> 34
  EXPECT_EQ(box.w, 12);  // ceil(46) + 1 = 47, cleared to even: 46
  s.GetMinimumStrokeRange(box);
  EXPECT_EQ(box.x, -2);
  EXPECT_EQ(box.y, 2);
  // The stroke range is the union: x from -2 to 46 is 48, and y from 2 to 46 is 44.
  EXPECT_EQ(box.w, 48);
  EXPECT_EQ(box.h, 44);
}

TEST(TStrokeTest, WaterColourStartTakesTheClampedMeanUnderTheTip) {
  // 4 x 4 pixels of (B 10, G 20, R 30), the top-left pixel B 100. The start
  // (0.7, 0.2) truncates to (0, 0): the 11 x 11 window clamps to the image
  // and reads pixel (0, 0) 6 x 6 = 36 times. B = (85 * 10 + 36 * 100) / 121
  // = 4450 / 121 = 36 truncated.
  TMTC img(4, 4);
  img.PixelFill(0xFF1E140A);
  img.pixelAt(0, 0)->B = 100;
  TStroke s;
  s.SetDrawMode(DM_WC);
  s.SetDrawColor(0x00C8C8C8);
  s.SetPenEffect(100);  // weight 0: the blend colour stays the canvas colour
  s.initBeginStroke(img, 0.7f, 0.2f, 1.0f, sBGRA{});
  EXPECT_EQ(s.m_wcWork.firstCol.B, 36);
  EXPECT_EQ(s.m_wcWork.firstCol.G, 20);
  EXPECT_EQ(s.m_wcWork.firstCol.R, 30);
  EXPECT_FLOAT_EQ(s.m_wcWork.penCol.b, 36.0f);
  EXPECT_FLOAT_EQ(s.m_wcWork.penCol.r, 30.0f);
  // The low three bytes are R 30, G 20 and B 36, which is the sampled colour. The alpha byte is
  // not compared.
  EXPECT_EQ(s.m_wcWork.blendCol[0] & 0xFFFFFFu, 0x1E1424u);

  s.SetPenEffect(0);  // weight 255: the drawing colour, alpha kept
  s.initBeginStroke(img, 0.7f, 0.2f, 1.0f, sBGRA{});
  // At full weight the whole word equals the drawing colour, including its zero alpha byte.
  EXPECT_EQ(s.m_wcWork.blendCol[0], 0x00C8C8C8u);
}

TEST(TStrokeTest, BurnAndDodgeBuildTheGammaTable) {
  TMTC img(2, 2);
  img.PixelFill(0);
  TStroke s;
  s.SetPenEffect(50);
  s.SetDrawMode(DM_DARKEN);  // gamma 1.1
  s.initBeginStroke(img, 0, 0, 1, sBGRA{});
  // Starting a stroke in darken or lighten mode rebuilds the shared gamma table, so a mid value of
  // 0x800000 moves down for darken and up for lighten.
  const int32_t dark = LookupGamma(0x800000);
  s.SetDrawMode(DM_LIGHTEN);  // gamma 1 / 1.1
  s.initBeginStroke(img, 0, 0, 1, sBGRA{});
  const int32_t light = LookupGamma(0x800000);
  EXPECT_LT(dark, 0x800000);
  EXPECT_GT(light, 0x800000);
  // This restores the shared table to gamma 1 so later tests do not inherit the lighten table.
  BuildGammaTable(1.0f);
}

TEST(TStrokeTest, RubPenBuffersFollowTheTruncatedPosition) {
  TMTC img(16, 16);
  img.PixelFill(0);
  TStroke s;
  // The start truncates to cell (5, 5) and buffer 0 becomes active. No tip has been captured yet.
  s.initRubPen(img, 5.2f, 5.9f, 1, 2);
  EXPECT_EQ(s.actPenTC, 0);
  EXPECT_EQ(s.getLastPenTC(), nullptr);
  // Same truncated position: nothing moves.
  EXPECT_FALSE(s.nextDoubleRubPen(img, 5.8f, 5.1f, 2));
  EXPECT_EQ(s.getLastPenTC(), nullptr);
  // The first move captures into buffer 1; the last tip is buffer 0.
  EXPECT_TRUE(s.nextDoubleRubPen(img, 6.1f, 5.1f, 2));
  // Each move to a new cell swaps the active buffer, and the previously active buffer becomes the
  // last tip.
  EXPECT_EQ(s.actPenTC, 1);
  EXPECT_EQ(s.getLastPenTC(), s.getPenTC(0));
  EXPECT_TRUE(s.nextDoubleRubPen(img, 6.1f, 7.0f));
  // After the second swap buffer 0 is active again, so buffer 1 is the last tip.
  EXPECT_EQ(s.getLastPenTC(), s.getPenTC(1));
  // Truncation is toward zero: -0.5 and 0.5 are the same column.
  s.initRubPen(img, -0.5f, 0, 1, 2);
  EXPECT_FALSE(s.nextSingleRubPen(img, 0.5f, 0, 2));
  // The move from column 0 to column 1 is the first that changes the cell, so it swaps to buffer
  // 1.
  EXPECT_TRUE(s.nextSingleRubPen(img, 1.5f, 0, 2));
  EXPECT_EQ(s.actPenTC, 1);
  EXPECT_EQ(s.getLastPenTC(), s.getPenTC(0));
}

}  // namespace

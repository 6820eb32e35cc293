#include "main/shell/sizeDialogModel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace sizeDialogModel_test {

// ---- The anchor picker's cells

TEST(SizePosition, CellsOfAn84PixelPickerAndTheMargin) {
  // cw = ch = 80 * 2 / 3 = 53: columns 2..28, 28..55, 55..82.
  const auto rects = SizePositionRects(84, 84);
  EXPECT_EQ(rects[ispLeftTop].Left, 2);
  EXPECT_EQ(rects[ispLeftTop].Right, 28);
  EXPECT_EQ(rects[ispCenterMiddle].Left, 28);
  EXPECT_EQ(rects[ispCenterMiddle].Right, 55);
  EXPECT_EQ(rects[ispRightBottom].Right, 82);
  EXPECT_EQ(rects[ispRightBottom].Bottom, 82);
  struct Case {
    int32_t x, y, cell;
  };
  const Case cases[] = {
      {2, 2, ispLeftTop},      {30, 2, ispCenterTop},    {81, 2, ispRightTop},
      {2, 30, ispLeftMiddle},  {40, 40, ispCenterMiddle}, {60, 40, ispRightMiddle},
      {2, 60, ispLeftBottom},  {40, 81, ispCenterBottom}, {81, 81, ispRightBottom},
      {1, 40, -1},             {40, 1, -1},               {82, 40, -1},
      {40, 83, -1},            {-5, -5, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizePositionAt(rects, c.x, c.y), c.cell) << c.x << "," << c.y;
  }
}

TEST(SizePosition, UnitListsAndTheSizeText) {
  EXPECT_EQ(SizeListUnit(0), utpercent);
  EXPECT_EQ(SizeListUnit(1), utinch);
  EXPECT_EQ(SizeListUnit(2), utcm);
  EXPECT_EQ(SizeListUnit(3), utmm);
  EXPECT_EQ(SizeListUnit(7), utpercent);
  EXPECT_EQ(CurrentSizeText(1000, 500), "1000 × 500 pixel");
}

// ---- The canvas-size dialog

TEST(ImageSizeModel, StartsWithTheSizeInPixelsAndPercent) {
  TImageSizeModel m;
  m.Init(1000, 500, 72);
  EXPECT_EQ(m.NumPixelW.GetValue(), 1000);
  EXPECT_EQ(m.NumPixelH.GetValue(), 500);
  EXPECT_FLOAT_EQ(m.NumWidth.GetValue(), 100);
  EXPECT_FLOAT_EQ(m.NumHeight.GetValue(), 100);
  EXPECT_EQ(m.PixelGroupCaption(), "ピクセル ( 1000 × 500 px )");
  EXPECT_EQ(m.NewWidth(), 1000);
  EXPECT_EQ(m.NewHeight(), 500);
}

TEST(ImageSizeModel, RelativeModeShowsTheChange) {
  TImageSizeModel m;
  m.Init(1000, 500, 72);
  m.SetRelation(true);
  EXPECT_EQ(m.NumPixelW.GetValue(), 0);
  EXPECT_EQ(m.NumPixelH.GetValue(), 0);
  EXPECT_FLOAT_EQ(m.NumWidth.GetValue(), 0);
  // The pixel change ranges so that the size stays within 8 .. 10000.
  EXPECT_EQ(m.NumPixelW.ValueMin(), -992);
  EXPECT_EQ(m.NumPixelW.ValueMax(), 9000);
  EXPECT_FLOAT_EQ(m.NumWidth.ValueMin(), 0.8f - 100);
  EXPECT_FLOAT_EQ(m.NumWidth.ValueMax(), 900);
  m.NumPixelW.SetValue(200);
  EXPECT_EQ(m.PixelGroupCaption(), "ピクセル ( 1200 × 500 px )");
  EXPECT_FLOAT_EQ(m.NumWidth.GetValue(), 20);
  EXPECT_EQ(m.NewWidth(), 1200);
  EXPECT_EQ(m.NewHeight(), 500);
  // Back to absolute numbers: the same new size.
  m.SetRelation(false);
  EXPECT_EQ(m.NumPixelW.GetValue(), 1200);
  EXPECT_FLOAT_EQ(m.NumWidth.GetValue(), 120);
  // A change beyond the limit is held at it.
  m.SetRelation(true);
  m.NumPixelW.SetValue(20000);
  EXPECT_EQ(m.NewWidth(), 10000);
  m.NumPixelW.SetValue(-5000);
  EXPECT_EQ(m.NewWidth(), 8);
}

TEST(ImageSizeModel, PercentLimitsAndUnits) {
  TImageSizeModel m;
  m.Init(1000, 500, 72);
  EXPECT_FLOAT_EQ(m.NumWidth.ValueMin(), 0.8f);
  EXPECT_FLOAT_EQ(m.NumWidth.ValueMax(), 1000);
  EXPECT_FLOAT_EQ(m.NumHeight.ValueMin(), 1.6f);
  EXPECT_FLOAT_EQ(m.NumHeight.ValueMax(), 2000);
  m.NumWidth.SetValue(50);
  EXPECT_EQ(m.NumPixelW.GetValue(), 500);
  EXPECT_EQ(m.NewWidth(), 500);
  m.NumWidth.SetValue(5000);
  EXPECT_EQ(m.NewWidth(), 10000);
  m.NumWidth.SetValue(0.1f);
  EXPECT_EQ(m.NewWidth(), 8);

  // The width in inches at 72 dpi: 500 px are 6.9444 in; 2 in are 144 px.
  m.NumWidth.SetValue(50);
  m.SetWidthUnitIndex(1);
  EXPECT_NEAR(m.NumWidth.GetValue(), 500.0 / 72, 1e-4);
  EXPECT_FLOAT_EQ(m.NumWidth.ValueMin(), 8.0f / 72);
  EXPECT_FLOAT_EQ(m.NumWidth.ValueMax(), 10000.0f / 72);
  m.NumWidth.SetValue(2);
  EXPECT_EQ(m.NumPixelW.GetValue(), 144);
  // In millimetres and back to percent without drift.
  m.SetWidthUnitIndex(3);
  EXPECT_FLOAT_EQ(m.NumWidth.GetValue(), 50.8f);
  m.SetWidthUnitIndex(0);
  EXPECT_FLOAT_EQ(m.NumWidth.GetValue(), 14.4f);
  EXPECT_EQ(m.NewWidth(), 144);
  // A relative entry in cm: +2.54 cm is +72 px.
  m.SetHeightUnitIndex(2);
  m.SetRelation(true);
  EXPECT_FLOAT_EQ(m.NumHeight.GetValue(), 0);
  m.NumHeight.SetValue(2.54f);
  EXPECT_NEAR(m.NumPixelH.GetValue(), 72, 1e-3);
  EXPECT_EQ(m.NewHeight(), 572);
}

// ---- The resolution dialog

TEST(ResolutionModel, AspectLockLimitsBothSides) {
  TResolutionModel m;
  m.Init(4000, 1000, 72);
  ASSERT_TRUE(m.Constraint());
  EXPECT_EQ(m.NumPixelW.ValueMin(), 32);
  EXPECT_EQ(m.NumPixelW.ValueMax(), 10000);
  EXPECT_EQ(m.NumPixelH.ValueMin(), 8);
  EXPECT_EQ(m.NumPixelH.ValueMax(), 2500);
  // The width's percent is held where the height reaches 8 pixels.
  EXPECT_FLOAT_EQ(m.NumWidth.ValueMin(), 0.8f);
  EXPECT_FLOAT_EQ(m.NumHeight.ValueMax(), 250);
  // The height follows the width, and the other way round.
  m.NumPixelW.SetValue(2000);
  EXPECT_EQ(m.NumPixelH.GetValue(), 500);
  EXPECT_FLOAT_EQ(m.NumHeight.GetValue(), 50);
  m.NumPixelH.SetValue(1);
  EXPECT_EQ(m.NumPixelH.GetValue(), 8);
  EXPECT_EQ(m.NumPixelW.GetValue(), 32);
  m.NumHeight.SetValue(300);
  EXPECT_EQ(m.NewHeight(), 2500);
  EXPECT_EQ(m.NewWidth(), 10000);
  // Without the lock each side goes its own way over 8 .. 10000.
  m.SetConstraint(false);
  EXPECT_EQ(m.NumPixelH.ValueMax(), 10000);
  m.NumPixelH.SetValue(100);
  EXPECT_EQ(m.NewWidth(), 10000);
  EXPECT_EQ(m.NewHeight(), 100);
}

TEST(ResolutionModel, ANewResolutionKeepsPhysicalSizesAndPercentPixels) {
  struct Case {
    int32_t widthIndex, heightIndex;
    int32_t width, height;
  };
  // 200 x 100 px at 72 dpi raised to 144 dpi.
  const Case cases[] = {
      {1, 2, 400, 200},  // inches and cm: both double
      {0, 0, 200, 100},  // percent: the pixels stay
      {3, 0, 400, 200},  // mm doubles, the percent height follows by the lock
  };
  for (const Case& c : cases) {
    TResolutionModel m;
    m.Init(200, 100, 72);
    m.SetConstraint(c.widthIndex == 3);
    m.SetWidthUnitIndex(c.widthIndex);
    m.SetHeightUnitIndex(c.heightIndex);
    m.NumResolution.SetValue(144);
    EXPECT_EQ(m.NumPixelW.GetValue(), c.width) << c.widthIndex << c.heightIndex;
    EXPECT_EQ(m.NumPixelH.GetValue(), c.height) << c.widthIndex << c.heightIndex;
    EXPECT_EQ(m.NewWidth(), c.width);
    EXPECT_EQ(m.NewHeight(), c.height);
    EXPECT_EQ(m.NewDpi(), 144);
  }
}

TEST(ResolutionModel, ResolutionClampedAndUpperLimitHeld) {
  TResolutionModel m;
  m.Init(1000, 800, 1200);
  EXPECT_EQ(m.NewDpi(), 600);
  EXPECT_EQ(m.NewWidth(), 1000);
  m.Init(1000, 800, 10);
  EXPECT_EQ(m.NewDpi(), 72);
  // 1000 px at 72 dpi is 13.9 in; at 600 dpi that would be 8333 px; a
  // 2000 px side would pass 10000 and is held there.
  TResolutionModel big;
  big.Init(2000, 100, 72);
  big.SetConstraint(false);
  big.SetWidthUnitIndex(1);
  big.NumResolution.SetValue(600);
  EXPECT_EQ(big.NewWidth(), 10000);
  EXPECT_EQ(big.NewHeight(), 100);
}

}  // namespace sizeDialogModel_test

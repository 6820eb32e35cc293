#include "main/toolwindow/penListRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint8_t P = pmtPencil5;
constexpr uint8_t E = pmtEraser5;
constexpr uint8_t W = pmtWaterColor5;
constexpr uint8_t X = kNoValue;

// Pencils at 0, 2 and 5; one eraser; an unreadable brush; one watercolour.
const std::vector<uint8_t> kTypes{P, E, P, X, W, P};

TEST(PenListRows, FilteredRowsAndCollectionIndexes) {
  EXPECT_EQ(PenMethodTypeCount(kTypes, pmtPencil5), 3);
  EXPECT_EQ(PenMethodTypeCount(kTypes, pmtAirBrush5), 0);
  struct Case {
    TPenMethodType type;
    int32_t row;
    int32_t index;
  };
  const Case rows[] = {
      {pmtPencil5, 0, 0},    {pmtPencil5, 1, 2},   {pmtPencil5, 2, 5},
      {pmtPencil5, 3, 6},  // the append position: after the type's last brush
      {pmtPencil5, 4, -1},   {pmtPencil5, -1, -1}, {pmtEraser5, 1, 2},
      {pmtAirBrush5, 0, -1},  // a type without brushes has no append position
      {pmtAirBrush5, 1, -1},
  };
  for (const Case& c : rows) {
    EXPECT_EQ(PenMethodRowToIndex(kTypes, c.type, c.row), c.index)
        << int(c.type) << " row " << c.row;
  }
  const Case indexes[] = {
      {pmtPencil5, 0, 0},   {pmtPencil5, 0, 1},      {pmtPencil5, 1, 2},
      {pmtPencil5, 1, 4},   {pmtPencil5, 2, 5},      {pmtPencil5, 2, 99},
      {pmtPencil5, -1, -1}, {pmtWaterColor5, -1, 3},  // no watercolour at or before index 3
  };
  for (const Case& c : indexes) {
    EXPECT_EQ(PenMethodIndexToRow(kTypes, c.type, c.index), c.row)
        << int(c.type) << " index " << c.index;
  }
}

TEST(PenListRows, EveryPaintModeReadsBackThroughItsLevelAndType) {
  for (int32_t m = pmBlur1; m <= pmAirBrush5; ++m) {
    const auto pm = TPaintMode(m);
    TPenMethodType t;
    ASSERT_TRUE(PaintModeToPenMethodType(pm, t));
    EXPECT_EQ(PenMethodListPaintMode(PaintModeToPaintLevel(pm), t), pm) << m;
  }
  // pl1 has no mode but pmBlur1: the other types answer their pl2 mode.
  EXPECT_EQ(PenMethodListPaintMode(pl1, pmtPencil), pmPencil3);
  EXPECT_EQ(PenMethodListPaintMode(pl1, pmtEraser5), pmEraser5);
  EXPECT_EQ(PenMethodListPaintMode(pl2, pmtBlur), pmBlur3);
}

TEST(PenListRows, NibPreviewFit) {
  // A 25-pixel preview fits a radius of 11.
  TNibPreviewFit f = NibPreviewFitFor(25, 30, 40.0f);
  EXPECT_TRUE(f.Draw);
  EXPECT_TRUE(f.Reduced);
  EXPECT_FLOAT_EQ(f.Fit, 11.0f);
  EXPECT_FLOAT_EQ(f.Scale, 11.0f / 40.0f);
  f = NibPreviewFitFor(25, 25, 11.0f);
  EXPECT_FALSE(f.Reduced);
  EXPECT_FLOAT_EQ(f.Scale, 1.0f);
  // Below a fitting radius of 1 nothing is drawn: 4 pixels fit 0.5, 5 fit 1.
  EXPECT_FALSE(NibPreviewFitFor(4, 40, 1.0f).Draw);
  EXPECT_TRUE(NibPreviewFitFor(5, 40, 1.0f).Draw);
}

}  // namespace

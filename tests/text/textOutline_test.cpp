#include "main/text/textOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "main/system/leBytes.h"
#include "main/text/textGlyphs.h"
#include "tests/support/failingNew.h"
#include "tests/support/outlineShapes.h"

namespace {

using Crossing = detail::SOutlineCrossing;
using testsupport::RingGlyph;
using testsupport::PolygonContour;

// A 16.16 value of v, which must be a multiple of 1/65536.
int32_t Fixed(double v) {
  return int32_t(std::lround(v * 65536.0));
}

// Builds a cubic outline buffer contour by contour, as the font layer does.
class BufferWriter {
 public:
  // Starts a contour; its size is filled in by End.
  BufferWriter& Contour(uint32_t type, double x, double y) {
    start_ = bytes_.size();
    Put32(0);
    Put32(type);
    Put32(uint32_t(Fixed(x)));
    Put32(uint32_t(Fixed(y)));
    return *this;
  }
  BufferWriter& Record(uint16_t type, const std::vector<std::pair<double, double>>& pts) {
    Put16(type);
    Put16(uint16_t(pts.size()));
    for (const auto& [x, y] : pts) {
      Put32(uint32_t(Fixed(x)));
      Put32(uint32_t(Fixed(y)));
    }
    return *this;
  }
  BufferWriter& End() {
    le::Store32(&bytes_[start_], uint32_t(bytes_.size() - start_));
    return *this;
  }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  void Put16(uint16_t v) {
    bytes_.push_back(uint8_t(v));
    bytes_.push_back(uint8_t(v >> 8));
  }
  void Put32(uint32_t v) {
    Put16(uint16_t(v));
    Put16(uint16_t(v >> 16));
  }
  std::vector<uint8_t> bytes_;
  size_t start_ = 0;
};

// Parses from a heap copy of exactly the buffer's size, so that a read past
// its end is caught by the address sanitizer.
bool Parse(const std::vector<uint8_t>& bytes, TOutLine& out) {
  auto exact = std::make_unique<uint8_t[]>(bytes.size() + (bytes.empty() ? 1 : 0));
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return ParseOutlineBuffer(exact.get(), bytes.size(), out);
}

std::string Str(const sFPos& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g,%g)", double(p.x), double(p.y));
  return buf;
}

// A contour's curves as "start c1 c2 end" per curve.
std::vector<std::string> Curves(const TBezierHeader& contour) {
  std::vector<std::string> r;
  for (const TCubicBezierCurve& c : contour.curves)
    r.push_back(Str(c.startPoint) + Str(c.controlPointS) + Str(c.controlPointE) + Str(c.endPoint));
  return r;
}

std::vector<std::string> Segments(const TApproximateOutLine& segs) {
  std::vector<std::string> r;
  for (const SApproximateCurve& s : segs)
    r.push_back(Str(s.startPoint) + Str(s.endPoint));
  return r;
}

// The image as rows of values, top row first.
std::vector<std::vector<int>> Rows(const TChannel& image) {
  std::vector<std::vector<int>> rows(size_t(image.Height()));
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (int32_t x = 0; x < image.Width(); ++x)
      rows[size_t(y)].push_back(image.getColor(x, y));
  }
  return rows;
}

GLYPHMETRICS Metrics(uint32_t bx, uint32_t by, int32_t ox, int32_t oy) {
  GLYPHMETRICS m{};
  m.gmBlackBoxX = bx;
  m.gmBlackBoxY = by;
  m.gmptGlyphOrigin = POINT{ox, oy};
  return m;
}

std::unique_ptr<TEditTextData> Entry(char16_t c, const GLYPHMETRICS& m, int32_t size,
                                     TApproximateOutLine outline = {}) {
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = c;
  TFont font;
  font.Size = size;
  e->FFontData = std::make_unique<TFontData>(font);
  e->FFontData->FGlyphInfo = m;
  e->outLine = std::move(outline);
  return e;
}

TApproximateOutLine StoredBox(Single x0, Single y0, Single x1, Single y1) {
  return {SApproximateCurve{{x0, y0}, {x1, y0}}, SApproximateCurve{{x1, y0}, {x1, y1}},
          SApproximateCurve{{x1, y1}, {x0, y1}}, SApproximateCurve{{x0, y1}, {x0, y0}}};
}

// ---------------------------------------------------------------- parser

TEST(OutlineBuffer, ParsesLineAndCubicRecordsAndClosesOpenContours) {
  BufferWriter w;
  // Open: ends at (1,6), so a straight curve back to (1,-1.25) is added.
  w.Contour(24, 1, -1.25)
      .Record(1, {{5, -1.25}, {5, 6}})
      .Record(3, {{4.5, 7}, {2, 7}, {1, 6}})
      .End();
  // Not a polygon: skipped without curves.
  w.Contour(25, 0, 0).Record(1, {{3, 3}}).End();
  // Already closed: no closing curve.
  w.Contour(24, 0, 0).Record(1, {{3, 0}, {0, 3}}).Record(1, {{0, 0}}).End();
  // An unknown record type ends its contour where it stands, unclosed; the
  // contour's size still leads to the next one.
  w.Contour(24, 2, 2).Record(1, {{4, 2}}).Record(2, {{9, 9}, {8, 8}}).Record(1, {{7, 7}}).End();
  // A cubic record whose count is no multiple of three uses the whole triples.
  w.Contour(24, 0, 0).Record(3, {{1, 1}, {2, 1}, {3, 0}, {9, 9}}).End();
  TOutLine out;
  ASSERT_TRUE(Parse(w.bytes(), out));
  ASSERT_EQ(out.contours.size(), 4u);
  EXPECT_EQ(Curves(out.contours[0]),
            (std::vector<std::string>{"(1,-1.25)(1,-1.25)(5,-1.25)(5,-1.25)",
                                      "(5,-1.25)(5,-1.25)(5,6)(5,6)", "(5,6)(4.5,7)(2,7)(1,6)",
                                      "(1,6)(1,6)(1,-1.25)(1,-1.25)"}));
  EXPECT_EQ(Curves(out.contours[1]),
            (std::vector<std::string>{"(0,0)(0,0)(3,0)(3,0)", "(3,0)(3,0)(0,3)(0,3)",
                                      "(0,3)(0,3)(0,0)(0,0)"}));
  EXPECT_EQ(Curves(out.contours[2]), (std::vector<std::string>{"(2,2)(2,2)(4,2)(4,2)"}));
  EXPECT_EQ(Curves(out.contours[3]),
            (std::vector<std::string>{"(0,0)(1,1)(2,1)(3,0)", "(3,0)(3,0)(0,0)(0,0)"}));
}

TEST(OutlineBuffer, FixedValuesAndTheEndOfTheBuffer) {
  // -1.25 is the integer part -2 with the fraction 0.75.
  BufferWriter w;
  w.Contour(24, -32768, 32767.5).Record(1, {{-1.25, 1.0 / 65536}}).End();
  TOutLine out;
  ASSERT_TRUE(Parse(w.bytes(), out));
  ASSERT_EQ(out.contours.size(), 1u);
  const TCubicBezierCurve& c = out.contours[0].curves[0];
  EXPECT_EQ(c.startPoint.x, -32768.0f);
  EXPECT_EQ(c.startPoint.y, 32767.5f);
  EXPECT_EQ(c.endPoint.x, -1.25f);
  EXPECT_EQ(c.endPoint.y, 1.0f / 65536.0f);

  // Reading stops one byte short of the end: a last lone byte is no contour.
  std::vector<uint8_t> tail = w.bytes();
  tail.push_back(0xEE);
  ASSERT_TRUE(Parse(tail, out));
  EXPECT_EQ(out.contours.size(), 1u);
  // An empty buffer is an empty outline.
  ASSERT_TRUE(Parse({}, out));
  EXPECT_TRUE(out.contours.empty());
  EXPECT_TRUE(ParseOutlineBuffer(nullptr, 0, out));
}

TEST(OutlineBuffer, DamagedBuffersAreRefusedAndTheOutlineKept) {
  const auto good = [] {
    BufferWriter w;
    w.Contour(24, 0, 0).Record(1, {{3, 0}, {0, 3}}).End();
    return w.bytes();
  };
  const auto withSize = [&](uint32_t cb) {
    auto b = good();
    le::Store32(b.data(), cb);
    return b;
  };
  const auto withCount = [&](uint16_t n) {
    auto b = good();
    le::Store16(b.data() + 18, n);
    return b;
  };
  const auto cut = [&](size_t n) {
    auto b = good();
    b.resize(n);
    return b;
  };
  const auto recordCut = [&] {
    // Two bytes of a record header inside the contour's size.
    auto b = good();
    b.push_back(1);
    b.push_back(0);
    le::Store32(b.data(), uint32_t(b.size()));
    return b;
  };
  const auto secondBad = [&] {
    auto b = good();
    const auto more = withSize(8);
    b.insert(b.end(), more.begin(), more.end());
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"contour size 8", withSize(8)},
      {"contour size 0", withSize(0)},
      {"contour size 15", withSize(15)},
      {"contour size one past the end", withSize(uint32_t(good().size() + 1))},
      {"contour size 0xFFFFFFFF", withSize(0xFFFFFFFFu)},
      {"point count past the contour", withCount(3)},
      {"point count 0xFFFF", withCount(0xFFFF)},
      {"header cut off", cut(10)},
      {"points cut off with the size",
       [&] {
         auto b = cut(30);
         le::Store32(b.data(), 30);
         return b;
       }()},
      {"record header cut off", recordCut()},
      {"damaged second contour", secondBad()},
  };
  for (const Case& c : cases) {
    TOutLine out;
    out.contours.resize(2);
    EXPECT_FALSE(Parse(c.bytes, out)) << c.name;
    EXPECT_EQ(out.contours.size(), 2u) << c.name;
  }
}

// ---------------------------------------------------------------- rasteriser

std::vector<Crossing> CrossingsOf(Single x0, Single y0, Single x1, Single y1) {
  std::vector<Crossing> out;
  // The space of a 10 x 6 image at factor 8.
  detail::AppendSegmentCrossings(SApproximateCurve{{x0, y0}, {x1, y1}}, 79, 47, out);
  return out;
}

std::string Str(const std::vector<Crossing>& cs) {
  std::string s;
  for (const Crossing& c : cs) {
    s += "(" + std::to_string(c.x) + "," + std::to_string(c.row) + (c.dir > 0 ? "+" : "-") + ")";
  }
  return s;
}

TEST(OutlineRasteriser, CrossingsOfOneSegment) {
  const Single inf = std::numeric_limits<Single>::infinity();
  struct Case {
    const char* name;
    Single x0, y0, x1, y1;
    const char* crossings;
  } cases[] = {
      // Steep: one crossing per row of the half-open range, x stepping when
      // the error reaches half of dy.
      {"steep rising", 0, 0, 2, 8, "(0,0-)(0,1-)(1,2-)(1,3-)(1,4-)(1,5-)(2,6-)(2,7-)"},
      // Ordered by x, the walk is the same; the direction is the segment's.
      {"steep, drawn backwards", 2, 8, 0, 0, "(0,0+)(0,1+)(1,2+)(1,3+)(1,4+)(1,5+)(2,6+)(2,7+)"},
      {"steep falling", 0, 8, 2, 0, "(0,7+)(0,6+)(1,5+)(1,4+)(1,3+)(1,2+)(2,1+)(2,0+)"},
      {"vertical", 5, 8, 5, 5, "(5,7+)(5,6+)(5,5+)"},
      // Shallow: a crossing where the row changes; falling steps down first.
      {"shallow rising", 0, 0, 8, 2, "(1,0-)(5,1-)"},
      {"shallow falling", 0, 2, 8, 0, "(1,1+)(5,0+)"},
      {"diagonal", 0, 0, 3, 3, "(0,0-)(1,1-)(2,2-)"},
      {"horizontal", 1, 3, 6, 3, ""},
      {"horizontal after rounding", 1, 3.4f, 6, 2.6f, ""},
      // A segment that rounds to one point adds a pair at it.
      {"point", 2.4f, 3.4f, 1.6f, 2.6f, "(2,3+)(2,3-)"},
      {"point at the corner", 0, 0, 0, 0, "(0,0+)(0,0-)"},
      // Rounding is to even: 2.5 -> 2, 0.5 -> 0, 4.5 -> 4.
      {"ties to even", 2.5f, 0.5f, 2.5f, 4.5f, "(2,0-)(2,1-)(2,2-)(2,3-)"},
      // Outside the space the ends are clamped into it.
      {"left of the space", -3, -1, -3, 3.4f, "(0,0-)(0,1-)(0,2-)"},
      {"right of the space", 100, 0, 1e30f, 2, "(79,0-)(79,1-)"},
      {"infinite ends", -inf, 46, inf, inf, "(39,46-)"},
      {"huge ends", -1e30f, 1e30f, -1e30f, 45, "(0,46+)(0,45+)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(CrossingsOf(c.x0, c.y0, c.x1, c.y1)), c.crossings) << c.name;
  }
}

TEST(OutlineRasteriser, SpansFillWithTheNonzeroRule) {
  struct Case {
    const char* name;
    int32_t w, h, a;
    TApproximateOutLine segs;
    std::vector<std::vector<int>> rows;
  };
  // Outer square 0..24 and an inner one 8..16, in the space of 4 x 4 at 8.
  TApproximateOutLine ringOpposite = StoredBox(0, 0, 24, 24);
  TApproximateOutLine inner = StoredBox(8, 8, 16, 16);
  TApproximateOutLine ringSame = ringOpposite;
  ringSame.insert(ringSame.end(), inner.begin(), inner.end());
  for (auto it = inner.rbegin(); it != inner.rend(); ++it)
    ringOpposite.push_back(SApproximateCurve{it->endPoint, it->startPoint});
  // Two boxes side by side sharing x = 4, seven rows high: each row counts
  // x = 4 twice when the left box's edge there comes first (9 of 8 samples).
  TApproximateOutLine leftFirst = StoredBox(0, 0, 4, 7);
  const TApproximateOutLine right = StoredBox(4, 0, 7, 7);
  leftFirst.insert(leftFirst.end(), right.begin(), right.end());
  TApproximateOutLine rightFirst = StoredBox(4, 0, 7, 7);
  const TApproximateOutLine left = StoredBox(0, 0, 4, 7);
  rightFirst.insert(rightFirst.end(), left.begin(), left.end());
  TApproximateOutLine leftFirst8 = StoredBox(0, 0, 4, 8);
  const TApproximateOutLine right8 = StoredBox(4, 0, 7, 8);
  leftFirst8.insert(leftFirst8.end(), right8.begin(), right8.end());
  Case cases[] = {
      // 6 x 8 samples of 64: 48 * 255 / 64 = 191, in the bottom row.
      {"box 5 x 8",
       10,
       6,
       8,
       StoredBox(0, 0, 5, 8),
       {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {191, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      // At 4: x 0..4 in rows 0..3 gives 16 samples (255) and a column of 4 (63).
      {"box at factor 4", 3, 2, 4, StoredBox(0, 0, 4, 4), {{0, 0, 0}, {255, 63, 0}}},
      // The hole of opposite winding stays empty, bar the spans' closing ends.
      {"ring, hole wound the other way",
       4,
       4,
       8,
       ringOpposite,
       {{0, 0, 0, 0}, {255, 255, 255, 31}, {255, 31, 255, 31}, {255, 255, 255, 31}}},
      {"ring, both wound alike",
       4,
       4,
       8,
       ringSame,
       {{0, 0, 0, 0}, {255, 255, 255, 31}, {255, 255, 255, 31}, {255, 255, 255, 31}}},
      {"shared edge, left first: 63 samples", 2, 2, 8, leftFirst, {{0, 0}, {251, 0}}},
      {"shared edge, right first: one span", 2, 2, 8, rightFirst, {{0, 0}, {223, 0}}},
      {"more than 64 samples are capped", 2, 2, 8, leftFirst8, {{0, 0}, {255, 0}}},
      {"a point is one sample", 2, 2, 8, {SApproximateCurve{{9, 12}, {9, 12}}}, {{0, 3}, {0, 0}}},
      {"nothing", 2, 2, 8, {}, {{0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    TChannel image(c.w, c.h);
    image.PixelFill(0);
    ASSERT_TRUE(RasterizeOutline(c.segs, c.a, image)) << c.name;
    EXPECT_EQ(Rows(image), c.rows) << c.name;
  }
}

TEST(OutlineRasteriser, RefusesNonFinitePointsAndOtherFactors) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const Single inf = std::numeric_limits<Single>::infinity();
  TChannel image(4, 4);
  image.PixelFill(7);
  for (const SApproximateCurve& bad :
       {SApproximateCurve{{nan, 0}, {1, 1}}, SApproximateCurve{{0, 0}, {1, nan}},
        SApproximateCurve{{inf, 0}, {1, 1}}, SApproximateCurve{{0, -inf}, {1, 1}}}) {
    EXPECT_FALSE(RasterizeOutline({SApproximateCurve{{0, 0}, {0, 9}}, bad}, 8, image));
  }
  EXPECT_FALSE(RasterizeOutline(StoredBox(0, 0, 4, 4), 2, image));
  TChannel empty;
  EXPECT_FALSE(RasterizeOutline(StoredBox(0, 0, 4, 4), 8, empty));
  EXPECT_EQ(Rows(image), std::vector<std::vector<int>>(4, std::vector<int>(4, 7)));
}

// ---------------------------------------------------------------- flattening

TEST(OutlineFlattening, StraightCurvesAreOneSegmentAndCurvesStayCloseAndInOrder) {
  TApproximateCurveList out;
  // Four equal x, four equal y: one segment even with control points apart.
  FlattenBezierCurve(TCubicBezierCurve{{3, 1}, {3, 50}, {3, -20}, {3, 9}}, 79, 47, out);
  FlattenBezierCurve(TCubicBezierCurve{{1, 2}, {30, 2}, {-5, 2}, {9, 2}}, 79, 47, out);
  // Clamped into the box.
  FlattenBezierCurve(TCubicBezierCurve{{-4, 50}, {-4, 50}, {90, 50}, {90, 50}}, 79, 47, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(Str(out[0].startPoint) + Str(out[0].endPoint), "(3,1)(3,9)");
  EXPECT_EQ(Str(out[1].startPoint) + Str(out[1].endPoint), "(1,2)(9,2)");
  EXPECT_EQ(Str(out[2].startPoint) + Str(out[2].endPoint), "(0,47)(79,47)");

  // A quarter circle of radius 40: chained segments from end to end, each
  // chord's middle within a unit or so of the circle, halving until then.
  out.clear();
  const TCubicBezierCurve q{{40, 0}, {40, 22.092f}, {22.092f, 40}, {0, 40}};
  FlattenBezierCurve(q, 100, 100, out);
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(Str(out.front().startPoint), "(40,0)");
  EXPECT_EQ(Str(out.back().endPoint), "(0,40)");
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(Str(out[i].startPoint), Str(out[i - 1].endPoint));
    }
    const Single mx = (out[i].startPoint.x + out[i].endPoint.x) / 2;
    const Single my = (out[i].startPoint.y + out[i].endPoint.y) / 2;
    EXPECT_NEAR(std::hypot(mx, my), 40.0, 1.0) << i;
  }
  // A straight line drawn as a cubic needs no halving beyond the first one.
  out.clear();
  FlattenBezierCurve(TCubicBezierCurve{{0, 0}, {10, 10}, {20, 20}, {30, 30}}, 100, 100, out);
  EXPECT_EQ(out.size(), 2u);
}

// ---------------------------------------------------------------- characters

TEST(OutlineGlyph, ImageSizeAndFactor) {
  EXPECT_EQ(GlyphImageSize(Metrics(7, 4, 0, 0)).x, 10);
  EXPECT_EQ(GlyphImageSize(Metrics(7, 4, 0, 0)).y, 6);
  EXPECT_EQ(GlyphImageSize(Metrics(0, 1, 0, 0)).x, 2);
  EXPECT_EQ(GlyphImageSize(Metrics(0, 1, 0, 0)).y, 4);
  EXPECT_EQ(GlyphImageSize(Metrics(4096, 4095, 0, 0)).x, 4098);
  EXPECT_EQ(GlyphImageSize(Metrics(4096, 4095, 0, 0)).y, 4098);
  EXPECT_EQ(GlyphImageSize(Metrics(4097, 1, 0, 0)).x, 0);
  EXPECT_EQ(SupersampleFactor(1), 8);
  EXPECT_EQ(SupersampleFactor(200), 8);
  EXPECT_EQ(SupersampleFactor(201), 4);
  EXPECT_EQ(SupersampleFactor(300), 4);
}

// The glyph's unit box (0,0)..(0.625,1) with origin (1, 5) on a 7 x 4 black
// box stays where it is and becomes (0,0)..(5,8) at factor 8.
std::vector<uint8_t> UnitBoxBuffer(double width) {
  BufferWriter w;
  w.Contour(24, 0, 0).Record(1, {{width, 0}, {width, 1}, {0, 1}}).End();
  return w.bytes();
}

TEST(OutlineGlyph, BuildsTheStoredOutlineAndTheImageFromAParsedBuffer) {
  TOutLine outline;
  ASSERT_TRUE(Parse(UnitBoxBuffer(0.625), outline));
  TEditTextData e;
  e.FCharacter = u'a';
  ASSERT_TRUE(BuildEntryFromOutline(e, outline, Metrics(7, 4, 1, 5), 12));
  EXPECT_EQ(Segments(e.outLine),
            (std::vector<std::string>{"(0,0)(5,0)", "(5,0)(5,8)", "(5,8)(0,8)", "(0,8)(0,0)"}));
  ASSERT_NE(e.FMask, nullptr);
  ASSERT_EQ(e.FMask->Width(), 10);
  ASSERT_EQ(e.FMask->Height(), 6);
  std::vector<std::vector<int>> rows(6, std::vector<int>(10, 0));
  rows[5][0] = 191;
  EXPECT_EQ(Rows(*e.FMask), rows);

  // The move puts the black box one pixel from the left and bottom edges:
  // origin (-2, 3) on a 7 x 4 box moves by (3, 2).
  ASSERT_TRUE(BuildEntryFromOutline(e, outline, Metrics(7, 4, -2, 3), 12));
  EXPECT_EQ(Str(e.outLine[0].startPoint), "(24,16)");
  EXPECT_EQ(Rows(*e.FMask)[3][3], 191);
}

TEST(OutlineGlyph, FactorFollowsThePointSize) {
  TOutLine outline;
  ASSERT_TRUE(Parse(UnitBoxBuffer(0.5), outline));
  struct Case {
    int32_t size;
    const char* corner;
    int coverage;  // 5 x 8 samples of 64, or 3 x 4 of 16
  } cases[] = {{12, "(4,8)", 159}, {200, "(4,8)", 159}, {201, "(2,4)", 191}, {300, "(2,4)", 191}};
  for (const Case& c : cases) {
    TEditTextData e;
    e.FCharacter = u'a';
    ASSERT_TRUE(BuildEntryFromOutline(e, outline, Metrics(7, 4, 1, 5), c.size));
    EXPECT_EQ(Str(e.outLine[1].endPoint), c.corner) << c.size;
    EXPECT_EQ(Rows(*e.FMask)[5][0], c.coverage) << c.size;
  }
}

TEST(OutlineGlyph, NoContoursGiveAClearImageOfTheMetricSizeAndLineBreaksAreLeftAlone) {
  TEditTextData space;
  space.FCharacter = u' ';
  space.outLine = StoredBox(0, 0, 3, 3);
  ASSERT_TRUE(BuildEntryFromOutline(space, TOutLine{}, Metrics(0, 0, 0, 0), 12));
  EXPECT_TRUE(space.outLine.empty());
  ASSERT_NE(space.FMask, nullptr);
  EXPECT_EQ(Rows(*space.FMask), std::vector<std::vector<int>>(2, std::vector<int>(2, 0)));

  TOutLine outline;
  ASSERT_TRUE(Parse(UnitBoxBuffer(0.625), outline));
  for (char16_t c : {u'\r', u'\n'}) {
    TEditTextData e;
    e.FCharacter = c;
    e.outLine = StoredBox(1, 1, 2, 2);
    EXPECT_TRUE(BuildEntryFromOutline(e, outline, Metrics(7, 4, 1, 5), 12));
    EXPECT_EQ(e.FMask, nullptr);
    EXPECT_EQ(e.outLine.size(), 4u);
    EXPECT_TRUE(RebuildEntryFromStoredOutline(e));
    EXPECT_EQ(e.FMask, nullptr);
  }
}

TEST(OutlineGlyph, DamagedInputFailsTheCharacterAndLeavesIt) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const Single inf = std::numeric_limits<Single>::infinity();
  struct Case {
    const char* name;
    GLYPHMETRICS metrics;
    sFPos point;  // one corner of a box outline
    bool builds;
    bool rebuilds;
  } cases[] = {
      {"black box 5000 wide", Metrics(5000, 4, 1, 5), {1, 1}, false, false},
      {"black box 4097 high", Metrics(7, 4097, 1, 5), {1, 1}, false, false},
      {"black box 4096 x 1", Metrics(4096, 1, 1, 2), {1, 1}, true, true},
      {"NaN", Metrics(7, 4, 1, 5), {nan, 1}, false, false},
      {"+inf", Metrics(7, 4, 1, 5), {1, inf}, false, false},
      {"-inf", Metrics(7, 4, 1, 5), {-inf, 1}, false, false},
      // Far outside any glyph: flattening it would not end in reasonable time;
      // stored, it is clamped into the image like any outside point.
      {"huge coordinates", Metrics(7, 4, 1, 5), {1e30f, -1e30f}, false, true},
      {"huge origin", Metrics(7, 4, INT32_MIN, INT32_MAX), {1, 1}, false, true},
  };
  for (const Case& c : cases) {
    TOutLine outline;
    outline.contours.push_back(PolygonContour({{0, 0}, {c.point.x, 0}, c.point, {0, c.point.y}}));
    TEditTextData e;
    e.FCharacter = u'a';
    e.outLine = StoredBox(1, 1, 2, 2);
    EXPECT_EQ(BuildEntryFromOutline(e, outline, c.metrics, 12), c.builds) << c.name;
    if (!c.builds) {
      EXPECT_EQ(e.FMask, nullptr) << c.name;
      EXPECT_EQ(e.outLine.size(), 4u) << c.name;
    }
    auto stored = Entry(u'a', c.metrics, 12, StoredBox(0, 0, c.point.x, c.point.y));
    EXPECT_EQ(RebuildEntryFromStoredOutline(*stored), c.rebuilds) << c.name;
    EXPECT_EQ(stored->FMask != nullptr, c.rebuilds) << c.name;
  }
  // A huge stored box is clamped to the space: its sides run up the first and
  // last sample columns through rows 0..46, so the top row has 7 of 8 rows.
  auto huge = Entry(u'a', Metrics(7, 4, 1, 5), 12, StoredBox(-1e30f, -1e30f, 1e30f, 1e30f));
  ASSERT_TRUE(RebuildEntryFromStoredOutline(*huge));
  std::vector<std::vector<int>> full(6, std::vector<int>(10, 255));
  full[0] = std::vector<int>(10, 223);
  EXPECT_EQ(Rows(*huge->FMask), full);
  // A damaged outline asking for 512 x 32783 crossings is refused before any
  // memory for them is taken; no glyph comes near.
  TApproximateOutLine tall;
  for (int i = 0; i < 512; ++i)
    tall.push_back(SApproximateCurve{{Single(i), 0}, {Single(i), 1e9f}});
  auto many = Entry(u'a', Metrics(4096, 4096, 0, 0), 12, tall);
  EXPECT_FALSE(RebuildEntryFromStoredOutline(*many));
  EXPECT_EQ(many->FMask, nullptr);
  tall.resize(16);
  many->outLine = tall;
  EXPECT_TRUE(RebuildEntryFromStoredOutline(*many));
  // An 8 KB stored outline, 511 segments each crossing every row, stays
  // below 2^24 crossings even on the largest image, yet no glyph crosses its
  // rows anywhere near that often: the limit follows the image's rows.
  for (uint32_t side : {40u, 4096u}) {
    TApproximateOutLine damaged(tall.begin(), tall.begin() + 1);
    damaged.resize(511, damaged[0]);
    auto big = Entry(u'a', Metrics(side, side, 0, 0), 12, damaged);
    EXPECT_FALSE(RebuildEntryFromStoredOutline(*big)) << side;
    EXPECT_EQ(big->FMask, nullptr) << side;
  }
  // Without font data there is neither a size nor a factor.
  TEditTextData bare;
  bare.FCharacter = u'a';
  bare.outLine = StoredBox(0, 0, 5, 5);
  EXPECT_FALSE(RebuildEntryFromStoredOutline(bare));
  EXPECT_EQ(bare.FMask, nullptr);
}

TEST(OutlineGlyph, AMemoryShortageLeavesTheEntryAsItWas) {
  const TOutLine ring = RingGlyph(20, 20, 18, 9);
  TEditTextData whole;
  whole.FCharacter = u'o';
  ASSERT_TRUE(BuildEntryFromOutline(whole, ring, Metrics(40, 40, 0, 40), 12));
  for (int64_t n = 1;; ++n) {
    TEditTextData e;
    e.FCharacter = u'o';
    e.outLine = StoredBox(1, 1, 2, 2);
    bool ok = false;
    bool failed = false;
    {
      FailingNewScope scope(n);
      ok = BuildEntryFromOutline(e, ring, Metrics(40, 40, 0, 40), 12);
      failed = scope.failed();
    }
    if (!failed) {
      EXPECT_TRUE(ok);
      break;
    }
    // The sort of the crossings works on without its scratch memory.
    if (ok) {
      ASSERT_NE(e.FMask, nullptr) << n;
      EXPECT_EQ(Rows(*e.FMask), Rows(*whole.FMask)) << n;
      EXPECT_EQ(Segments(e.outLine), Segments(whole.outLine)) << n;
    } else {
      EXPECT_EQ(e.FMask, nullptr) << n;
      EXPECT_EQ(e.outLine.size(), 4u) << n;
    }
  }
}

TEST(OutlineGlyph, TheStoredOutlineRebuildsTheSameImage) {
  for (int32_t size : {12, 72, 300}) {
    const Single em = Single(std::lround(size * 96.0 / 72.0));
    const TOutLine ring = RingGlyph(em / 2, em / 2, em * 0.45f, em * 0.25f);
    const uint32_t box = uint32_t(em * 0.9f) + 1;
    const GLYPHMETRICS m = Metrics(box, box, int32_t(em * 0.05f), int32_t(em * 0.95f));
    TEditTextData built;
    built.FCharacter = u'o';
    ASSERT_TRUE(BuildEntryFromOutline(built, ring, m, size));
    auto stored = Entry(u'o', m, size, built.outLine);
    ASSERT_TRUE(RebuildEntryFromStoredOutline(*stored));
    EXPECT_EQ(Rows(*stored->FMask), Rows(*built.FMask)) << size;
    // The ring's middle is empty and its band is covered.
    const int32_t mid = built.FMask->Height() / 2;
    EXPECT_EQ(built.FMask->getColor(built.FMask->Width() / 2, mid), 0) << size;
    EXPECT_EQ(built.FMask->getColor(int32_t(em * 0.15f) + 1, mid), 255) << size;
  }
}

TEST(OutlineGlyph, RebuildTextMasksFactorsByFontSizeAndStopsAtTheFirstFailure) {
  // Stored at factor 4 (above 200 points): x 0..4 in rows 0..3.
  struct Case {
    int32_t size;
    int left, right;  // bottom row, columns 0 and 1
  } cases[] = {{300, 255, 63}, {201, 255, 63}, {200, 79, 0}};
  for (const Case& c : cases) {
    TFontList list;
    list.Add(Entry(u'a', Metrics(7, 4, 1, 5), c.size, StoredBox(0, 0, 4, 4)));
    ASSERT_TRUE(RebuildTextMasks(list, false));
    const TChannel& img = *list.GetItem(0)->FMask;
    ASSERT_EQ(img.Width(), 10);
    ASSERT_EQ(img.Height(), 6);
    EXPECT_EQ(img.getColor(0, 5), c.left) << c.size;
    EXPECT_EQ(img.getColor(1, 5), c.right) << c.size;
  }

  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  TFontList list;
  list.Add(Entry(u'a', Metrics(7, 4, 1, 5), 12, StoredBox(0, 0, 5, 8)));
  list.Add(Entry(u'b', Metrics(7, 4, 1, 5), 12, StoredBox(0, 0, nan, 8)));
  list.Add(Entry(u'c', Metrics(7, 4, 1, 5), 12, StoredBox(0, 0, 5, 8)));
  EXPECT_FALSE(RebuildTextMasks(list, true));
  ASSERT_NE(list.GetItem(0)->FMask, nullptr);
  EXPECT_EQ(list.GetItem(0)->FMask->getColor(0, 5), 191);
  EXPECT_EQ(list.GetItem(1)->FMask, nullptr);
  EXPECT_EQ(list.GetItem(2)->FMask, nullptr);
}

}  // namespace

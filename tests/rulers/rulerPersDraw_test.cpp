// Drawing the perspective ruler into a 400 x 300 overlay. The screen copy is
// filled here as the document window fills it: positions through the view
// (scale, rotation, mirror), angles, colours and visibility from the stored
// or the editing copy. Each picture is pinned by a checksum, once checked by
// eye in persdraw_<case>.bmp in the test output folder (QR_RULERS_OUT, or the
// temporary folder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "main/raster/ttc.h"
#include "main/rulers/rulerPers.h"
#include "rulerPersTestSupport.h"

namespace ruler_pers_draw_test {
namespace {

using namespace perstest;

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
constexpr int32_t kW = 400, kH = 300;

struct View {
  float scale = 0.35f;
  float rad = 0;
  bool flip = false;
};

sFPos ToView(sFPos p, const View& v) {
  float x = (p.x - 500) * v.scale, y = (p.y - 400) * v.scale;
  const float c = std::cos(-v.rad), s = std::sin(-v.rad);
  const float rx = x * c - y * s, ry = x * s + y * c;
  return sFPos{(v.flip ? -rx : rx) + kW / 2.0f, ry + kH / 2.0f};
}

void FillView(TPerspectiveData& r, const View& v, bool editing) {
  const SPersLineData& eye = editing ? r.FTmpEyeLevel : r.FEyeLevel;
  const TArrayVanishingPoint& vps = editing ? r.FTmpVanishings : r.FVanishingPoints;
  const SPersGridData& g = editing ? r.FTmpGridPoint : r.FGridPoint;
  r.FViewEyeLevel.movePoint.pos = ToView(eye.movePoint.pos, v);
  for (int32_t i = 0; i < vps.size(); ++i) {
    r.FViewVanishings[i].vanishingPoint.pos = ToView(vps[i].vanishingPoint.pos, v);
    r.FViewVanishings[i].persLine1.movePoint.pos = ToView(vps[i].persLine1.movePoint.pos, v);
    r.FViewVanishings[i].persLine2.movePoint.pos = ToView(vps[i].persLine2.movePoint.pos, v);
  }
  SPersGridData& vg = r.FViewGridPoint;
  vg.floorPoint1.pos = ToView(g.floorPoint1.pos, v);
  vg.floorPoint2.pos = ToView(g.floorPoint2.pos, v);
  vg.floorPoint3.pos = ToView(g.floorPoint3.pos, v);
  vg.floorPoint4.pos = ToView(g.floorPoint4.pos, v);
  vg.heightPoint1.pos = ToView(g.heightPoint1.pos, v);
  vg.heightPoint2.pos = ToView(g.heightPoint2.pos, v);
  vg.widthPoint.pos = ToView(g.widthPoint.pos, v);
  r.initViewData(editing);
  r.setPaperToViewAngle(editing);
}

uint64_t Checksum(const TTC& img) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x) {
      const Cardinal c = img.getColor(x, y);
      for (int32_t k = 0; k < 4; ++k) {
        h ^= uint8_t(c >> (8 * k));
        h *= 1099511628211ull;
      }
    }
  return h;
}

std::filesystem::path OutputDir() {
  if (const char* dir = std::getenv("QR_RULERS_OUT"); dir != nullptr && *dir != '\0') return dir;
  return ::testing::TempDir();
}

// The overlay flattened over white, so that the picture shows what the
// window shows at full density.
void WritePicture(const TTC& img, const std::string& name) {
  TMTC out(img.Width(), img.Height());
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x) {
      const Cardinal p = img.getColor(x, y);
      const Cardinal a = p >> 24;
      Cardinal q = 0xFF000000u;
      for (int32_t k = 0; k < 3; ++k) {
        const Cardinal c = (p >> (8 * k)) & 0xFF;
        q |= ((c * a + 255 * (255 - a)) / 255) << (8 * k);
      }
      out.pixelAt(x, y)->all = q;
    }
  const auto path = OutputDir() / ("persdraw_" + name + ".bmp");
  EXPECT_TRUE(out.saveBitmap(path, 72)) << path;
}

struct DrawCase {
  const char* name;
  TRulerType kind;
  View view;
  bool editing;
  bool tool;
  uint64_t checksum;
};

uint64_t Draw(const DrawCase& c, TTC& img) {
  auto r = MakePers(c.kind);
  if (c.editing) {
    // An edit in progress: the eye level dragged and turned.
    r->prepareMovePoint();
    r->rotEyeLevel(pecEyeLevelAngle, 8 * kDeg);
    r->FTmpGridPoint.heightPoint1.isActive = true;
  }
  FillView(*r, c.view, c.editing);
  if (c.editing) r->FViewGridPoint.heightPoint1.isActive = true;
  img.fillAll(0);
  r->drawPers(img, c.view.flip, c.tool, c.view.scale, c.view.rad);
  return Checksum(img);
}

TEST(PersDraw, EachConstructionGivesItsPicture) {
  const DrawCase cases[] = {
      {"one", typeRulerPersOne, {}, false, true, 0xff1527ede213dafaull},
      {"two", typeRulerPersTwo, {}, false, true, 0x7617ed0ddd427089ull},
      {"three", typeRulerPersThree, {}, false, true, 0x37a9e72861835038ull},
      {"one_editing", typeRulerPersOne, {}, true, true, 0x436e39a0c0d47017ull},
      {"two_turned",
       typeRulerPersTwo,
       {0.35f, 20 * kDeg, false},
       false,
       true,
       0x626929c811c1e3d0ull},
      {"three_mirrored", typeRulerPersThree, {0.3f, 0, true}, false, true, 0xdb52e179d09f3919ull},
      {"two_editing_turned_mirrored",
       typeRulerPersTwo,
       {0.3f, -15 * kDeg, true},
       true,
       true,
       0x435754c278d502full},
      {"three_lines_only", typeRulerPersThree, {}, false, false, 0xf21d9f33b3cf02eaull},
  };
  TTC img(kW, kH, false);
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t sum = Draw(c, img);
    WritePicture(img, c.name);
    EXPECT_EQ(sum, c.checksum) << c.name << ": 0x" << std::hex << sum;
  }
}

TEST(PersDraw, WithoutTheRulerToolNoHandlePixelIsDrawn) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    TTC img(kW, kH, false);
    auto r = MakePers(kind);
    FillView(*r, View{}, false);
    r->setActiveStatusAll(true);
    img.fillAll(0);
    r->drawPers(img, false, false, 0.35f, 0);
    int lines = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const Cardinal p = img.getColor(x, y);
        for (Cardinal fill : {0xFFFFFFFFu, 0xFFFF0000u, 0xFF0000FFu, 0xFF888888u})
          ASSERT_NE(p, fill) << x << "," << y;
        lines += p != 0 ? 1 : 0;
      }
    EXPECT_GT(lines, 0);
  }
}

// Everything hidden draws nothing, handles aside; the eye level hidden takes
// its handles with it.
TEST(PersDraw, AHiddenRulerDrawsNothing) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    TTC img(kW, kH, false);
    auto r = MakePers(kind);
    r->FEyeLevel.visible = false;
    for (int32_t i = 0; i < r->VanishingCount(); ++i) {
      r->FVanishingPoints[i].persLine1.visible = false;
      r->FVanishingPoints[i].persLine2.visible = false;
    }
    r->setFloorVisible(false);
    r->setWall1Visible(false);
    r->setWall2Visible(false);
    FillView(*r, View{}, false);
    img.fillAll(0);
    r->drawPers(img, false, false, 0.35f, 0);
    EXPECT_EQ(Checksum(img), [&] {
      TTC empty(kW, kH, false);
      empty.fillAll(0);
      return Checksum(empty);
    }());
  }
}

// Far zoomed in and out: the drawing ends and gives what such a view shows.
// Zoomed out to 1/1000 the construction shrinks into the view's centre: its
// grid is smaller than a pixel and draws nothing, its handles crowd round
// the centre, and only the eye level and the guides, which run to the edges
// of the view, leave it. Zoomed in 40 times the vanishing points lie
// thousands of pixels outside: the one-point floor shows the single grid line
// through the view (its cells are wider than the view), the two- and
// three-point ones none, and the eye level crosses the view wherever it
// passes through it. Each picture is pinned as well (persdraw_extreme_*.bmp).
TEST(PersDraw, ExtremeViewsEnd) {
  struct Case {
    float scale;
    TRulerType kind;
    // The column of the one floor-grid line in view, -1 for none.
    int32_t floorColumn;
    bool eyeLevelInView;
    uint64_t checksum;
  };
  const Case cases[] = {
      {0.001f, typeRulerPersOne, -1, true, 0x8f4a232a39b95befull},
      {0.001f, typeRulerPersTwo, -1, true, 0x7231de51b11af2efull},
      {0.001f, typeRulerPersThree, -1, true, 0x9896929bc406f1f3ull},
      {40.0f, typeRulerPersOne, 199, false, 0xf68f1dbcc1911c33ull},
      {40.0f, typeRulerPersTwo, -1, true, 0xb8cecee8074ea09aull},
      {40.0f, typeRulerPersThree, -1, true, 0xb8cecee8074ea09aull},
  };
  // Zoomed out, every handle lies within this distance of the view's centre.
  constexpr float kHandleReach = 45.0f;
  for (const Case& c : cases) {
    const std::string name =
        std::string(c.scale < 1 ? "out_" : "in_") + KindName(c.kind);
    SCOPED_TRACE(name);
    TTC img(kW, kH, false);
    auto r = MakePers(c.kind);
    View v;
    v.scale = c.scale;
    FillView(*r, v, false);
    img.fillAll(0);
    r->drawPers(img, false, true, c.scale, 0);
    WritePicture(img, "extreme_" + name);

    const Cardinal floor = r->FGridPoint.floorColor;
    const float eyeY = r->FViewEyeLevel.movePoint.pos.y;
    int32_t floorPixels = 0;
    int32_t eyeColumns = 0;
    for (int32_t x = 0; x < kW; ++x) {
      bool eye = false;
      for (int32_t y = 0; y < kH; ++y) {
        const Cardinal p = img.getColor(x, y);
        if (p == 0) continue;
        if (p == floor) {
          ++floorPixels;
          EXPECT_EQ(x, c.floorColumn) << "a floor pixel at " << x << "," << y;
        }
        if (std::fabs(float(y) - eyeY) <= 1.0f) eye = true;
        // Handles are drawn opaque white; zoomed out they all sit with the
        // construction in the centre.
        if (c.scale < 1 && p == 0xFFFFFFFFu) {
          EXPECT_LE(std::hypot(float(x) - kW / 2.0f, float(y) - kH / 2.0f), kHandleReach)
              << x << "," << y;
        }
      }
      eyeColumns += eye ? 1 : 0;
    }
    EXPECT_EQ(floorPixels, c.floorColumn >= 0 ? kH : 0);
    EXPECT_EQ(eyeColumns, c.eyeLevelInView ? kW : 0);
    EXPECT_EQ(Checksum(img), c.checksum) << "0x" << std::hex << Checksum(img);
  }
}

int CountColour(const TTC& img, Cardinal colour) {
  int n = 0;
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x)
      n += img.getColor(x, y) == colour ? 1 : 0;
  return n;
}

// A width handle close to the near edge makes a thin first cell and many
// cells after it; towards the far edge, fewer and larger ones.
TEST(PersDraw, TheWidthHandleSetsTheCellDepth) {
  int drawn[2] = {0, 0};
  const float widthY[2] = {700, 400};
  for (int k = 0; k < 2; ++k) {
    auto r = MakePers(typeRulerPersOne);
    r->setWall1Visible(false);
    r->FGridPoint.widthPoint.pos.y = widthY[k];
    View v;
    v.scale = 1;
    FillView(*r, v, false);
    TTC img(kW, kH, false);
    img.fillAll(0);
    r->drawPers(img, false, false, 1, 0);
    drawn[k] = CountColour(img, r->FGridPoint.floorColor);
  }
  EXPECT_GT(drawn[0], drawn[1]);
}

// One-point rulers have one wall: nothing in wall 2's colour, whatever its
// flag says, and no second height handle.
TEST(PersDraw, OnePointDrawsNoSecondWall) {
  auto r = MakePers(typeRulerPersOne);
  r->setWall2Color(0xFF00FF00u);
  r->setWall2Visible(true);
  FillView(*r, View{}, false);
  r->FViewGridPoint.heightPoint2.pos = sFPos{30, 30};
  TTC img(kW, kH, false);
  img.fillAll(0);
  r->drawPers(img, false, true, 0.35f, 0);
  EXPECT_EQ(CountColour(img, 0xFF00FF00u), 0);
  EXPECT_EQ(img.getColor(30, 30), 0u);
  EXPECT_GT(CountColour(img, r->FGridPoint.wall1Color), 0);
}

// A hidden guide 1 takes its line and handles; guide 2's line stays.
TEST(PersDraw, AHiddenGuideOneLeavesGuideTwoDrawn) {
  auto r = MakePers(typeRulerPersTwo);
  r->FVanishingPoints[0].persLine1.visible = false;
  r->FVanishingPoints[0].persLine1.color = 0xFF00FF01u;
  r->FVanishingPoints[0].persLine2.color = 0xFF00FF02u;
  FillView(*r, View{}, false);
  TTC img(kW, kH, false);
  img.fillAll(0);
  r->drawPers(img, false, true, 0.35f, 0);
  EXPECT_EQ(CountColour(img, 0xFF00FF01u), 0);
  EXPECT_GT(CountColour(img, 0xFF00FF02u), 0);
}

}  // namespace
}  // namespace ruler_pers_draw_test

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

// Far zoomed in and out, and a construction far outside the view: the grid
// ends by its size limit and nothing is drawn outside the image.
TEST(PersDraw, ExtremeViewsEnd) {
  for (float scale : {0.001f, 40.0f}) {
    for (TRulerType kind : kKinds) {
      TTC img(kW, kH, false);
      auto r = MakePers(kind);
      View v;
      v.scale = scale;
      FillView(*r, v, false);
      img.fillAll(0);
      r->drawPers(img, false, true, scale, 0);
    }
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

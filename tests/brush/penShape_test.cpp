/*
 * Tests the pen-tip object and the list that manages tips, through public calls only. Each
 * CPenShapeObj test builds a fresh tip and checks how loading, attaching, zooming, copying and
 * clearing an image move shapeType, zoomRate, zoomRng, imageRadius and penParam.radius together.
 * The old air-map conversions are checked in both directions. The CPenShapeMngr tests count change
 * notifications through a callback set in SetUp, and check the current index, the modified flag
 * and who owns an inserted tip.
 */
#include "main/brush/penShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "main/raster/channel.h"
#include "main/raster/tmtc.h"

namespace {

// A channel of one grey value.
struct Grey : TChannel {
  // Every pixel gets v; the tests use these images only for their width and height.
  Grey(int32_t w, int32_t h, uint8_t v) : TChannel(w, h) { PixelFill(v); }
};

TEST(CPenShapeObjTest, NewNibDefaults) {
  CPenShapeObj a;
  CPenShapeObj b;
  EXPECT_FALSE(a.enable);
  EXPECT_EQ(a.shapeType, pstStd);
  // Ids come from a running counter, so the tip constructed right after another gets the next id.
  EXPECT_EQ(b.Fid, a.Fid + 1);
  EXPECT_EQ(a.gradMap.mapType, GMAP_LINEAR);
  EXPECT_EQ(a.penParam.radius, 1000);
  EXPECT_EQ(a.penParam.flatRate, 1000);
  EXPECT_EQ(a.zoomRate, 100);
  EXPECT_EQ(a.zoomRng.min, 100);
  EXPECT_EQ(a.zoomRng.max, 100);
  EXPECT_FALSE(a.hasImage());
  SPenShapeData d{};
  EXPECT_FALSE(a.getData(d));
  const int32_t old = a.setNewID();
  EXPECT_GT(a.Fid, old);
  const int32_t current = a.Fid;
  // __setID returns the id it replaces.
  EXPECT_EQ(a.__setID(7), current);
  EXPECT_EQ(a.Fid, 7);
}

TEST(CPenShapeObjTest, ZoomRangeFromTheImageSides) {
  const struct {
    int32_t w, h;
    int32_t min, max, zoom;
  } cases[] = {
      // 400 / 8, 51200 / 1024
      {.w = 8, .h = 1024, .min = 50, .max = 50, .zoom = 50},
      // 51200 / 2 capped at 500
      {.w = 2, .h = 2, .min = 200, .max = 500, .zoom = 200},
      {.w = 10, .h = 10, .min = 40, .max = 500, .zoom = 100},
      // 400 / 300 = 1 stays 1
      {.w = 300, .h = 300, .min = 1, .max = 170, .zoom = 100},
      // the smaller side gives the lower bound
      {.w = 500, .h = 100, .min = 4, .max = 102, .zoom = 100},
      // The bounds cross for a very thin image (400 / 1 > 51200 / 1024): the
      // upper bound wins.
      {.w = 1, .h = 1024, .min = 50, .max = 50, .zoom = 50},
  };
  // The cases fit a lower bound of 400 divided by the shorter side (at least 1) and an upper bound
  // of 51200 divided by the longer side, capped at 500. The zoom is 100 brought into that range,
  // with the upper bound winning when the two cross. The radius is zoom × 100, so 10 x 10 gives
  // 40..500, zoom 100 and radius 10000.
  for (const auto& c : cases) {
    CPenShapeObj nib;
    // Passing true resets the pen parameter while the image is set.
    ASSERT_TRUE(nib.setImage(Grey(c.w, c.h, 0), true));
    EXPECT_EQ(nib.zoomRng.min, c.min) << c.w << "x" << c.h;
    EXPECT_EQ(nib.zoomRng.max, c.max) << c.w << "x" << c.h;
    EXPECT_EQ(nib.zoomRate, c.zoom) << c.w << "x" << c.h;
    EXPECT_EQ(nib.imageRadius, std::max(c.w, c.h));
    EXPECT_EQ(nib.shapeType, pstImage);
    EXPECT_TRUE(nib.hasImage());
    EXPECT_EQ(nib.penParam.radius, c.zoom * 100);
  }
}

TEST(CPenShapeObjTest, AttachRefusesAnEmptyImage) {
  CPenShapeObj nib;
  EXPECT_FALSE(nib.attachImage(std::make_unique<TChannel>(), true));
  EXPECT_FALSE(nib.attachImage(nullptr, true));
  EXPECT_FALSE(nib.hasImage());
  EXPECT_EQ(nib.shapeType, pstStd);
}

// With false, setImage keeps flatRate and degree from setData, but it still sets the radius from
// the zoom and gives the tip a new id. With true, the parameter goes back to flatRate 1000 and
// degree 0.
TEST(CPenShapeObjTest, AttachKeepsOrResetsThePenParameter) {
  CPenShapeObj nib;
  SPenParam p{};
  p.reset(3.0f);
  p.flatRate = 400;
  p.degree = 900;
  nib.setData(nullptr, &p, nullptr);
  const int32_t id = nib.Fid;
  ASSERT_TRUE(nib.setImage(Grey(10, 10, 0), false));
  EXPECT_EQ(nib.penParam.radius, 10000);
  EXPECT_EQ(nib.penParam.flatRate, 400);
  EXPECT_EQ(nib.penParam.degree, 900);
  EXPECT_NE(nib.Fid, id);
  ASSERT_TRUE(nib.setImage(Grey(10, 10, 0), true));
  EXPECT_EQ(nib.penParam.flatRate, 1000);
  EXPECT_EQ(nib.penParam.degree, 0);
  EXPECT_EQ(nib.penParam.radius, 10000);
}

// changeZoom returns true only when it changes the value. It refuses a standard tip, an unchanged
// zoom and a zoom outside zoomRng, and leaves zoomRate as it was. Each accepted zoom sets radius =
// zoom × 100.
TEST(CPenShapeObjTest, ChangeZoom) {
  CPenShapeObj std;
  EXPECT_FALSE(std.changeZoom(150));  // a standard tip has no zoom
  CPenShapeObj nib;
  ASSERT_TRUE(nib.setImage(Grey(10, 10, 0), true));  // 40..500
  EXPECT_FALSE(nib.changeZoom(100));                 // unchanged
  EXPECT_FALSE(nib.changeZoom(39));
  EXPECT_FALSE(nib.changeZoom(501));
  EXPECT_EQ(nib.zoomRate, 100);
  EXPECT_TRUE(nib.changeZoom(40));
  EXPECT_EQ(nib.zoomRate, 40);
  EXPECT_EQ(nib.penParam.radius, 4000);
  EXPECT_TRUE(nib.changeZoom(500));
  EXPECT_FLOAT_EQ(nib.GetRealRadius(), 25.0f);  // 500 / 100 * 10 / 2
  // The image scale is zoomRate / 100, so 500 gives 5.
  EXPECT_FLOAT_EQ(nib.getImageScale(), 5.0f);
}

// After clearImage the radius falls back to the default 1000, and GetRealRadius reads it as 1000 /
// 100 = 10.
TEST(CPenShapeObjTest, ClearImageMakesAStandardTip) {
  CPenShapeObj nib;
  ASSERT_TRUE(nib.setImage(Grey(4, 6, 0), true));
  nib.clearImage();
  EXPECT_FALSE(nib.hasImage());
  EXPECT_EQ(nib.shapeType, pstStd);
  EXPECT_EQ(nib.penParam.radius, 1000);
  EXPECT_FLOAT_EQ(nib.GetRealRadius(), 10.0f);
}

TEST(CPenShapeObjTest, SetImageFromA32BitImageTakesItsLuminance) {
  TMTC tc(3, 2);
  tc.PixelFill(0xFF808080);
  CPenShapeObj nib;
  ASSERT_TRUE(nib.setImage(tc));
  ASSERT_NE(nib.getImage(), nullptr);
  // (128 * 19595 + 128 * 38469 + 128 * 7472) >> 16 = 128.
  EXPECT_EQ(nib.getImage()->getColor(1, 1), 128);
  // imageRadius is the larger side of the 3 x 2 source.
  EXPECT_EQ(nib.imageRadius, 3);
}

// copy takes the source's data, version-2 attribute, image and zoom, but keeps the destination's
// own name and id.
TEST(CPenShapeObjTest, CopyKeepsNameAndIdentity) {
  CPenShapeObj src;
  SPenShapeData d{};
  d.map.reset();
  d.map.flatRate = 300;
  d.param.reset(7.0f);
  d.attr.antiOff = 1;
  src.setData(d);
  src.setFormerData(TQr2PenAttr{ABMAP_PINTOP, true});
  src.setName(u"source");

  CPenShapeObj dst;
  dst.setName(u"mine");
  const int32_t id = dst.Fid;
  ASSERT_TRUE(dst.copy(src));
  EXPECT_EQ(dst.getName(), u"mine");
  EXPECT_EQ(dst.Fid, id);
  SPenShapeData got{};
  ASSERT_TRUE(dst.getData(got));
  EXPECT_EQ(got, d);
  TQr2PenAttr qr2{};
  ASSERT_TRUE(dst.getFormerData(qr2));
  EXPECT_EQ(qr2.AirMapType, ABMAP_PINTOP);
  EXPECT_TRUE(qr2.SmoothEdge);

  CPenShapeObj img;
  img.setData(d);
  ASSERT_TRUE(img.setImage(Grey(10, 10, 0), false));
  ASSERT_TRUE(img.changeZoom(250));
  ASSERT_TRUE(dst.copy(img));
  EXPECT_TRUE(dst.hasImage());
  EXPECT_EQ(dst.zoomRate, 250);
  EXPECT_EQ(dst.penParam.radius, 25000);
  // The image is duplicated, not shared, so the two tips point at different images.
  EXPECT_NE(dst.getImage(), img.getImage());
  EXPECT_FALSE(dst.getFormerData(qr2));  // an image tip has no version-2 attribute

  // A tip that never got data keeps enable false, and copy refuses it as a source.
  CPenShapeObj disabled;
  EXPECT_FALSE(dst.copy(disabled));
}

TEST(CPenShapeObjTest, AirMapConversions) {
  const struct {
    eAirMap air;
    bool smooth;
    eGradeMap map;
    int32_t flat;
  } cases[] = {
      {.air = ABMAP_FLAT90, .smooth = false, .map = GMAP_ROUNDTOP, .flat = 1000},
      {.air = ABMAP_CIRCLE, .smooth = false, .map = GMAP_CIRCLE, .flat = 0},
      {.air = ABMAP_ROUNDTOP, .smooth = false, .map = GMAP_ROUNDTOP, .flat = 0},
      {.air = ABMAP_LINEAR, .smooth = false, .map = GMAP_LINEAR, .flat = 0},
      {.air = ABMAP_PINTOP, .smooth = false, .map = GMAP_PINTOP, .flat = 0},
      {.air = eAirMap(9), .smooth = false, .map = GMAP_ROUNDTOP, .flat = 0},
      {.air = ABMAP_FLAT90, .smooth = true, .map = GMAP_ROUNDTOP, .flat = 0},
      {.air = ABMAP_LINEAR, .smooth = true, .map = GMAP_ROUNDTOP, .flat = 0},
  };
  // Old to new: FLAT90 maps to ROUNDTOP with flatRate 1000. A smooth edge gives ROUNDTOP with
  // flatRate 0 for every type, and the unknown value 9 falls back to ROUNDTOP. Every conversion
  // zeroes addRate.
  for (const auto& c : cases) {
    CPenShapeObj nib;
    nib.gradMap.addRate = 500;
    nib.Qr2PenAttr = {c.air, c.smooth};
    nib.ConvertToNewAirMapType();
    EXPECT_EQ(nib.gradMap.mapType, c.map) << int(c.air) << c.smooth;
    EXPECT_EQ(nib.gradMap.flatRate, c.flat) << int(c.air) << c.smooth;
    EXPECT_EQ(nib.gradMap.addRate, 0);
  }
  CPenShapeObj nib;
  nib.Qr2PenAttr.AirMapType = ABMAP_LINEAR;
  nib.penAttr.antiOff = 1;
  nib.gradMap.addRate = 1000;
  // New to old: LINEAR with addRate 1000 becomes FLAT90 and clears antiOff. 999 is one short of
  // the threshold, so the type stays LINEAR.
  nib.ConvertToFormerAirMapType();
  EXPECT_EQ(nib.Qr2PenAttr.AirMapType, ABMAP_FLAT90);
  EXPECT_EQ(nib.penAttr.antiOff, 0);
  nib.Qr2PenAttr.AirMapType = ABMAP_LINEAR;
  nib.gradMap.addRate = 999;
  nib.ConvertToFormerAirMapType();
  EXPECT_EQ(nib.Qr2PenAttr.AirMapType, ABMAP_LINEAR);
}

// Each setter reports whether it changed anything. 10.0 equals the default radius of 1000 in
// hundredths, and 2.5 is stored as 250.
TEST(CPenShapeObjTest, SettersReportChanges) {
  CPenShapeObj nib;
  EXPECT_FALSE(nib.setGradeMapType(GMAP_LINEAR));
  EXPECT_TRUE(nib.setGradeMapType(GMAP_GAMMA));
  EXPECT_FALSE(nib.setRadiusSingle(10.0f));
  EXPECT_TRUE(nib.setRadiusSingle(2.5f));
  EXPECT_EQ(nib.getRadiusIntX100(), 250);
  EXPECT_TRUE(nib.setAntiOff(true));
  EXPECT_FALSE(nib.setAntiOff(true));
  EXPECT_TRUE(nib.isAntiOff());
}

// ---------------------------------------------------------------------------

class CPenShapeMngrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every change the manager reports adds one to notified, which lets the tests count
    // notifications.
    mngr.setOnChange([this](CPenShapeMngr&) { ++notified; });
  }
  CPenShapeMngr mngr;
  int notified = 0;
};

// makeDefault fills seven unnamed tips and selects the first. A freshly made default list does not
// count as modified.
TEST_F(CPenShapeMngrTest, DefaultNibs) {
  EXPECT_TRUE(mngr.makeDefault());
  ASSERT_EQ(mngr.count(), 7);
  EXPECT_EQ(mngr.getCurIndex(), 0);
  EXPECT_FALSE(mngr.isModified());
  const struct {
    eGradeMap type;
    int32_t flat, radius, radiusMin;
  } expect[7] = {{GMAP_LINEAR, 1000, 100, 750},   {GMAP_LINEAR, 1000, 1600, 333},
                 {GMAP_LINEAR, 1000, 1200, 1000}, {GMAP_LINEAR, 0, 1200, 1000},
                 {GMAP_LINEAR, 0, 3000, 600},     {GMAP_LINEAR, 0, 1500, 600},
                 {GMAP_CIRCLE, 0, 2500, 600}};
  for (int32_t i = 0; i < 7; ++i) {
    SPenShapeData d{};
    ASSERT_TRUE(mngr.getData(i, d));
    EXPECT_EQ(d.map.mapType, expect[i].type) << i;
    EXPECT_EQ(d.map.flatRate, expect[i].flat) << i;
    EXPECT_EQ(d.map.addRate, 0) << i;
    EXPECT_EQ(d.param.radius, expect[i].radius) << i;
    EXPECT_EQ(d.param.radiusMin, expect[i].radiusMin) << i;
    EXPECT_EQ(d.param.flatRate, 1000) << i;
    EXPECT_EQ(d.param.degree, 0) << i;
    EXPECT_EQ(d.attr.antiOff, 0) << i;
    EXPECT_TRUE(mngr.getObj(i)->getName().empty());
  }
}

// Deleting the selected last tip moves the selection to the new last one. Deleting the only tip
// leaves no selection (-1) and no current object.
TEST_F(CPenShapeMngrTest, DeleteMovesTheCurrentIndex) {
  mngr.appendDefaultShapes();
  mngr.setCurIndex(6);
  EXPECT_TRUE(mngr.deleteShape(6));
  EXPECT_EQ(mngr.getCurIndex(), 5);
  EXPECT_TRUE(mngr.isModified());
  // Index 6 no longer exists after the first delete, so the call fails.
  EXPECT_FALSE(mngr.deleteShape(6));
  while (mngr.count() > 1)
    mngr.deleteShape(0);
  mngr.setCurIndex(0);
  EXPECT_TRUE(mngr.deleteShape(0));
  EXPECT_EQ(mngr.getCurIndex(), -1);
  EXPECT_EQ(mngr.getCurObj(), nullptr);
}

// An out-of-range index leaves the selection as it was but still sends a notification. Only
// setCurIndexEx accepts -1, and isValidEx counts -1 as valid but not -2.
TEST_F(CPenShapeMngrTest, InvalidIndexKeepsTheIndexButNotifies) {
  mngr.appendDefaultShapes();
  mngr.setCurIndex(2);
  const int before = notified;
  mngr.setCurIndex(9);
  EXPECT_EQ(mngr.getCurIndex(), 2);
  EXPECT_EQ(notified, before + 1);
  mngr.setCurIndex(-1);
  EXPECT_EQ(mngr.getCurIndex(), 2);
  mngr.setCurIndexEx(-1);
  EXPECT_EQ(mngr.getCurIndex(), -1);
  EXPECT_FALSE(mngr.isValidEx(-2));
  EXPECT_TRUE(mngr.isValidEx(-1));
}

TEST_F(CPenShapeMngrTest, InsertAppendAndLastPath) {
  auto nib = std::make_unique<CPenShapeObj>();
  // Position 1 in an empty list is refused: the call returns -1 and the pointer stays with the
  // caller. A successful insert takes ownership and empties the pointer.
  EXPECT_EQ(mngr.insertShape(1, nib), -1);
  ASSERT_NE(nib, nullptr);  // left with the caller
  EXPECT_FALSE(mngr.isModified());
  EXPECT_EQ(mngr.insertShape(0, nib), 0);
  EXPECT_EQ(nib, nullptr);
  EXPECT_TRUE(mngr.isModified());
  CPenShapeObj src;
  src.setData(SPenShapeData{});
  src.setName(u"dup");
  // The duplicate keeps the name but gets its own id.
  EXPECT_EQ(mngr.appendShapeDup(src), 1);
  EXPECT_EQ(mngr.getObj(1)->getName(), u"dup");
  EXPECT_NE(mngr.getObj(1)->Fid, src.Fid);
  CPenShapeObj disabled;
  EXPECT_EQ(mngr.appendShapeDup(disabled), -1);

  const int before = notified;
  // Setting the same path again sends no notification, while SetModified sends one. reset returns
  // how many tips it removed.
  mngr.SetLastPath(u"a.psh");
  mngr.SetLastPath(u"a.psh");
  EXPECT_EQ(notified, before + 1);
  mngr.SetModified(true);
  EXPECT_EQ(notified, before + 2);
  EXPECT_EQ(mngr.reset(), 2);
  EXPECT_EQ(mngr.count(), 0);
}

}  // namespace

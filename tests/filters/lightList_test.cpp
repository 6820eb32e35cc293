// The older lighting: its vector and matrix classes, the set-up of a light,
// the list that ends at the first light missing a pixel, the cone threshold,
// the refused records, the mask and its offset, damaged numbers and the
// thread count.
#include "main/filters/lightList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "main/filters/lightVectors.h"
#include "main/layers/mask2.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"

namespace {

using filtertest::Word;

TEST(LightVectors, OperationsGiveTheirDefinedResults) {
  TVector2 a;
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_EQ(a.y, 0.0f);
  a.x = 1.0f;
  a.Rotate(M_PI / 2);
  EXPECT_NEAR(a.x, 0.0f, 1e-7f);
  EXPECT_NEAR(a.y, 1.0f, 1e-7f);
  a = TVector2{3.0f, 4.0f};
  EXPECT_EQ(a.Size(), 5.0f);
  a.Mul(-2.0);
  EXPECT_EQ(a.x, -6.0f);
  EXPECT_EQ(a.y, -8.0f);

  TVector3 v;
  EXPECT_EQ(v.Size(), 0.0f);
  v.SetSize(3.0);  // a zero vector stays
  EXPECT_EQ(v.Size(), 0.0f);
  v.Sets(2.0f, 3.0f, 6.0f);
  EXPECT_EQ(v.Size(), 7.0f);
  TVector3 w;
  w.Sets(1.0f, -1.0f, 0.5f);
  EXPECT_EQ(v.DotProduct(w), 2.0f);
  TVector3 p;
  p.Sets(1.0f, 2.0f, 3.0f);
  TVector3 q;
  q.Sets(4.0f, 6.0f, 3.0f);
  EXPECT_EQ(p.Distance(q), 5.0f);
  EXPECT_EQ(p.Distance(p), 0.0f);
  q.Sub(p);
  EXPECT_EQ(q.x, 3.0f);
  EXPECT_EQ(q.y, 4.0f);
  EXPECT_EQ(q.z, 0.0f);
  q.SetSize(10.0);
  EXPECT_EQ(q.x, 6.0f);
  EXPECT_EQ(q.y, 8.0f);
}

// The rotations as the row vector times the matrix: about x, y turns into
// -z; about y, x into z; about z, x into y.
TEST(LightVectors, RotationsTurnTheAxesAsTheMatricesSay) {
  T44Matrix m;
  m.SetXRotation(0.3);
  EXPECT_EQ(m.m00, 1.0);
  EXPECT_EQ(m.m33, 1.0);
  EXPECT_DOUBLE_EQ(m.m11, std::cos(0.3));
  EXPECT_DOUBLE_EQ(m.m21, std::sin(0.3));
  EXPECT_DOUBLE_EQ(m.m12, -std::sin(0.3));
  EXPECT_EQ(m.m01, 0.0);
  struct Case {
    int axis;
    TVector3 from, to;
  };
  const auto V = [](Single x, Single y, Single z) {
    TVector3 r;
    r.Sets(x, y, z);
    return r;
  };
  const Case cases[] = {
      {0, V(0, 1, 0), V(0, 0, -1)}, {0, V(0, 0, 1), V(0, 1, 0)}, {1, V(0, 0, 1), V(-1, 0, 0)},
      {1, V(1, 0, 0), V(0, 0, 1)},  {2, V(1, 0, 0), V(0, 1, 0)}, {2, V(0, 1, 0), V(-1, 0, 0)},
      {2, V(0, 0, 1), V(0, 0, 1)},
  };
  for (const Case& c : cases) {
    TVector3 v = c.from;
    if (c.axis == 0) v.RotateArroundX(M_PI / 2);
    if (c.axis == 1) v.RotateArroundY(M_PI / 2);
    if (c.axis == 2) v.RotateArroundZ(M_PI / 2);
    EXPECT_NEAR(v.x, c.to.x, 1e-7f) << c.axis;
    EXPECT_NEAR(v.y, c.to.y, 1e-7f) << c.axis;
    EXPECT_NEAR(v.z, c.to.z, 1e-7f) << c.axis;
  }
}

SFltLight Light(int32_t kind, Single posx, Single posy, int32_t posz, int32_t range,
                Single theta = 0, Single phi = 0, int32_t wide = 0) {
  SFltLight l{};
  l.kind = kind;
  l.power = 100;
  l.color.all = 0x00C86432u;  // red 200, green 100, blue 50
  l.range = range;
  l.posx = posx;
  l.posy = posy;
  l.posz = posz;
  l.theta = theta;
  l.phi = phi;
  l.wide = wide;
  return l;
}

TEST(LightList, SetParamCompressesTheColourAndTurnsTheAxis) {
  TLight l;
  SFltLight rec = Light(flkSpot, 0.25f, 0.5f, 50, 30, 1.0f, 0.5f, 40);
  rec.power = 150;
  l.setParam(rec, 80, 60);
  EXPECT_DOUBLE_EQ(l.m_r, (100.0 + 128.0) * 1.5);
  EXPECT_DOUBLE_EQ(l.m_g, (50.0 + 128.0) * 1.5);
  EXPECT_DOUBLE_EQ(l.m_b, (25.0 + 128.0) * 1.5);
  EXPECT_DOUBLE_EQ(l.m_wide, 0.6);
  EXPECT_DOUBLE_EQ(l.m_range, 24.0);
  EXPECT_DOUBLE_EQ(l.m_x, 20.0);
  EXPECT_DOUBLE_EQ(l.m_y, 30.0);
  EXPECT_DOUBLE_EQ(l.m_z, 40.0);
  EXPECT_EQ(l.m_pos.x, 20.0f);
  EXPECT_EQ(l.m_pos.z, 40.0f);
  // (sin|phi| cos theta, sin|phi| sin theta, -cos phi), for phi of either sign.
  for (Single phi : {0.5f, -0.5f}) {
    rec.phi = phi;
    l.setParam(rec, 80, 60);
    EXPECT_NEAR(l.m_dir.x, std::sin(0.5) * std::cos(1.0), 1e-6);
    EXPECT_NEAR(l.m_dir.y, std::sin(0.5) * std::sin(1.0), 1e-6);
    EXPECT_NEAR(l.m_dir.z, -std::cos(0.5), 1e-6);
  }
  rec.kind = flkPoint;  // keeps the axis straight down
  l.setParam(rec, 80, 60);
  EXPECT_EQ(l.m_dir.x, 0.0f);
  EXPECT_EQ(l.m_dir.z, -1.0f);

  TLighting list;
  list.SetAmb(Word(0x00FF8040), Word(99));
  EXPECT_NEAR(list.ambB(), 64 * 0.99 - 255, 1e-12);
  EXPECT_NEAR(list.ambG(), 128 * 0.99 - 255, 1e-12);
  EXPECT_NEAR(list.ambR(), 255 * 0.99 - 255, 1e-12);
}

// A 40 x 40 black opaque source (M = 40), a white ambient at 100 (offset 0).
struct SOldScene {
  CBlockVMTC src{40, 40};
  CBlockVMTC dest{40, 40};
  CMaskData mask{0};
  TLighting list;
  SOldScene() {
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        src.setPixel(x, y, 0xFF000000u);
        dest.setPixel(x, y, 0xFF000000u);
      }
    list.ClearLight();
    list.SetAmb(Word(0x00FFFFFF), Word(100));
  }
  bool Render(TPoint ofs = {0, 0}) {
    return list.Rendering(&src, &dest, &mask, ofs, false, nullptr);
  }
};

Cardinal Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// A at (10, 10) reaching 4 pixels, B at (30, 10) reaching 40, both at
// height 0; the compressed colour is (228, 178, 153). A light that misses a
// pixel hides those after it; one right above the pixel adds its full colour
// and hides them too.
TEST(LightList, TheListEndsAtTheFirstLightThatMisses) {
  const SFltLight A = Light(flkPoint, 0.25f, 0.25f, 0, 10);
  const SFltLight B = Light(flkPoint, 0.75f, 0.25f, 0, 100);
  const SFltLight odd = Light(7, 0.25f, 0.25f, 0, 10);
  struct Case {
    const char* what;
    std::vector<SFltLight> lights;
    int32_t x, y;
    Cardinal want;
  };
  const Case cases[] = {
      {"A misses, B is hidden", {A, B}, 30, 10, Rgb(0, 0, 0)},
      {"B right above: full colour", {B, A}, 30, 10, Rgb(228, 178, 153)},
      {"A right above: full colour, B hidden", {A, B}, 10, 10, Rgb(228, 178, 153)},
      {"B at half reach, then A right above: both", {B, A}, 10, 10, Rgb(255, 255, 229)},
      {"a light of another kind is passed over", {odd, B}, 30, 10, Rgb(228, 178, 153)},
      {"B alone at half reach: cos^2 = 1/2", {B}, 10, 10, Rgb(114, 89, 76)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SOldScene s;
    for (const SFltLight& l : c.lights)
      ASSERT_TRUE(s.list.AddLight(l, 40, 40));
    ASSERT_TRUE(s.Render());
    EXPECT_EQ(s.dest.getColor(c.x, c.y), c.want);
  }
}

// A cone 4 pixels high pointing down with the threshold 1 - 50 / 100: under
// it cos(0.05 pi) of the colour, outside the threshold nothing.
TEST(LightList, ConeLightsLightInsideTheirThreshold) {
  struct Case {
    int32_t kind;
    int32_t x, y;
    Cardinal want;
  };
  const Case cases[] = {
      {flkSpot, 20, 20, Rgb(225, 175, 151)},
      {flkWarm, 20, 20, Rgb(225, 175, 151)},
      {flkSpot, 30, 20, Rgb(0, 0, 0)},
      {flkWarm, 30, 20, Rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.x);
    SOldScene s;
    ASSERT_TRUE(s.list.AddLight(Light(c.kind, 0.5f, 0.5f, 10, 100, 0, 0, 50), 40, 40));
    ASSERT_TRUE(s.Render());
    EXPECT_EQ(s.dest.getColor(c.x, c.y), c.want);
  }
}

// Records without reach, cone lights (by the kind's low byte) narrower than 1
// degree and missing images are refused with the destination as it was; a 17th light is
// ignored.
TEST(LightList, RefusedLightsAndMissingImagesChangeNothing) {
  for (const SFltLight& bad :
       {Light(flkPoint, 0.5f, 0.5f, 0, 0), Light(flkSpot, 0.5f, 0.5f, 0, -3, 0, 0, 40),
        Light(flkWarm, 0.5f, 0.5f, 10, 100, 0, 0, 0), Light(flkSpot, 0.5f, 0.5f, 10, 100),
        Light(256 + flkSpot, 0.5f, 0.5f, 10, 100)}) {
    SOldScene s;
    ASSERT_TRUE(s.list.AddLight(Light(flkPoint, 0.5f, 0.5f, 0, 100), 40, 40));
    EXPECT_FALSE(s.list.AddLight(bad, 40, 40));
    EXPECT_EQ(s.list.lightCount(), 1);
    EXPECT_FALSE(s.Render());
    EXPECT_EQ(s.dest.getColor(20, 20), 0xFF000000u);
    s.list.ClearLight();
    ASSERT_TRUE(s.list.AddLight(Light(flkPoint, 0.5f, 0.5f, 0, 100), 40, 40));
    EXPECT_TRUE(s.Render());
    EXPECT_NE(s.dest.getColor(20, 20), 0xFF000000u);
  }
  SOldScene s;
  ASSERT_TRUE(s.list.AddLight(Light(flkPoint, 0.5f, 0.5f, 0, 100), 40, 40));
  CBlockVMTC small(20, 40);
  EXPECT_FALSE(s.list.Rendering(nullptr, &s.dest, nullptr, {0, 0}, false, nullptr));
  EXPECT_FALSE(s.list.Rendering(&s.src, nullptr, nullptr, {0, 0}, false, nullptr));
  EXPECT_FALSE(s.list.Rendering(&s.src, &small, nullptr, {0, 0}, false, nullptr));
  EXPECT_EQ(s.dest.getColor(20, 20), 0xFF000000u);
  for (int32_t i = 1; i < TLighting::kMaxLights; ++i)
    ASSERT_TRUE(s.list.AddLight(Light(flkPoint, 0.5f, 0.5f, 0, 100), 40, 40));
  EXPECT_FALSE(s.list.AddLight(Light(flkPoint, 0.5f, 0.5f, 0, 100), 40, 40));
  EXPECT_EQ(s.list.lightCount(), 16);
}

// The weight is the mask's value at the pixel moved by the offset; 0 leaves
// the pixel alone, and so does a point outside the mask image.
TEST(LightList, TheMaskIsReadAtTheOffset) {
  SOldScene s;
  s.mask.createMask(40, 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      s.mask.Image()->setPixel(x, y, x < 10 ? 0 : 255);
  ASSERT_TRUE(s.list.AddLight(Light(flkPoint, 0.5f, 0.5f, 0, 1000), 40, 40));
  ASSERT_TRUE(s.Render({5, 0}));
  EXPECT_EQ(s.dest.getColor(4, 20), 0xFF000000u);
  EXPECT_NE(s.dest.getColor(5, 20), 0xFF000000u);
  EXPECT_NE(s.dest.getColor(34, 20), 0xFF000000u);
  EXPECT_EQ(s.dest.getColor(35, 20), 0xFF000000u);  // outside the mask image
}

// NaN and infinite positions and angles end the list at once: the pixels
// show the ambient term; huge numbers saturate. Nothing is undefined.
TEST(LightList, DamagedNumbersGiveADefinedPicture) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const Single inf = std::numeric_limits<Single>::infinity();
  const SFltLight lights[] = {
      Light(flkPoint, nan, 0.5f, 0, 100),
      Light(flkPoint, 0.5f, inf, 0, 100),
      Light(flkSpot, 0.5f, 0.5f, 10, 100, nan, 0, 50),
      Light(flkWarm, 0.5f, 0.5f, 10, 100, 0, nan, 50),
      Light(flkWarm, 0.5f, -inf, 10, 100, 0, 0.1f, 50),
  };
  for (const SFltLight& l : lights) {
    SOldScene s;
    ASSERT_TRUE(s.list.AddLight(l, 40, 40));
    ASSERT_TRUE(s.list.AddLight(Light(flkPoint, 0.5f, 0.5f, 0, 1000), 40, 40));
    ASSERT_TRUE(s.Render());
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(s.dest.getColor(x, y), 0xFF000000u);
  }
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  SFltLight huge = Light(flkSpot, 0.5f, 0.5f, kMax, kMax, 0.2f, 0.3f, kMax);
  huge.power = kMax;
  for (int32_t kind : {flkPoint, flkWarm, flkSpot}) {
    huge.kind = kind;
    SOldScene s;
    s.list.SetAmb(Word(0x00FFFFFF), Word(std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(s.list.AddLight(huge, 40, 40));
    EXPECT_TRUE(s.Render());
  }
}

// The pixels do not depend on the number of threads.
TEST(LightList, ThreadCountsGiveTheSamePixels) {
  std::vector<Cardinal> first;
  for (int32_t threads : filtertest::kThreadCounts) {
    platform::BandPool pool(threads);
    CBlockVMTC src(150, 170), dest(150, 170);
    uint32_t seed = 17;
    for (int32_t y = 0; y < 170; ++y)
      for (int32_t x = 0; x < 150; ++x) {
        filtertest::NextBits(seed);
        src.setPixel(x, y, seed);
        dest.setPixel(x, y, seed ^ 0x00FFFFFFu);
      }
    CMaskData mask(0);
    mask.createMask(150, 170);
    for (int32_t y = 0; y < 170; ++y)
      for (int32_t x = 0; x < 150; ++x)
        mask.Image()->setPixel(x, y, uint8_t((x * 7 + y * 3) % 256));
    TLighting list;
    list.SetAmb(Word(0x00A0B0C0), Word(60));
    ASSERT_TRUE(list.AddLight(Light(flkSpot, 0.3f, 0.4f, 30, 120, 0.5f, 0.7f, 60), 150, 170));
    ASSERT_TRUE(list.AddLight(Light(flkWarm, 0.6f, 0.5f, 20, 200, 2.0f, -0.4f, 80), 150, 170));
    ASSERT_TRUE(list.AddLight(Light(flkPoint, 0.7f, 0.7f, 10, 90), 150, 170));
    ASSERT_TRUE(list.Rendering(&src, &dest, &mask, {3, -2}, false, nullptr, &pool));
    std::vector<Cardinal> px;
    for (int32_t y = 0; y < 170; ++y)
      for (int32_t x = 0; x < 150; ++x)
        px.push_back(dest.getColor(x, y));
    if (first.empty())
      first = px;
    else
      EXPECT_EQ(px, first) << threads;
  }
}

}  // namespace

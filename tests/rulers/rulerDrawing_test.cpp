// The three guide rulers drawn into a 400 x 300 overlay, as checksums of the
// pixels. Each image is written as a BMP into the test output folder
// (QR_RULER_DRAWING_OUT, else the temporary folder), where the checksums were
// checked by eye before they were stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ios>
#include <numbers>
#include <string>

#include "main/raster/tmtc.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"

namespace ruler_drawing_test {
namespace {

// Multiplying by kDeg turns degrees into radians: 30 * kDeg is about 0.5236, as the first parallel
// case uses.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180;
// The rectangle handed to the radiant and circle rulers at construction, the same 400 x 300 as
// every image drawn here.
const sRect kView{{{0, 0, 400, 300}}};

// 64-bit FNV-1a over every pixel, rows top to bottom, each colour's four bytes lowest first, so
// any changed byte or pixel order changes the result.
uint64_t Checksum(const TMTC& image) {
  uint64_t h = 14695981039346656037ull;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const uint32_t c = image.getColor(x, y);
      for (int k = 0; k < 4; ++k) {
        h ^= uint8_t(c >> (8 * k));
        h *= 1099511628211ull;
      }
    }
  return h;
}

// An unset or empty QR_RULER_DRAWING_OUT falls back to the test framework's temporary folder.
std::filesystem::path OutputDir() {
  if (const char* dir = std::getenv("QR_RULER_DRAWING_OUT"); dir != nullptr && *dir != '\0')
    return dir;
  return ::testing::TempDir();
}

struct SCase {
  const char* name;
  std::function<void(TMTC&)> draw;
  uint64_t checksum;
};

// The angle call with false comes before prepareRot and the one with true after it; the cases pass
// a nonzero tmpAngle only together with editing, and all share space 37 and one colour.
void DrawParallel(TMTC& image, TParallelRulerSnapWay way, float angle, bool editing, float tmpAngle,
                  bool flip, float rad) {
  TParallelData p(false);
  p.setVisible(true);
  p.setSnapWay(way, false);
  p.setAngle(false, angle);
  p.setSpace(37, false);
  p.prepareRot();
  p.setAngle(true, tmpAngle);
  p.setColor(0xFF2040C0u, true);
  p.drawRuler(image, flip, editing, 1, rad);
}

// The point given to setRulerPos is the same one passed to drawRuler, {150, 120}.
void DrawRadiant(TMTC& image, bool editing, bool flip, float rad) {
  TRadiantData r(kView, false);
  r.setVisible(true);
  r.setRulerPos({150, 120});
  r.prepareMove();
  r.setSpace(15, true);
  r.setColor(0xFF008000u, true);
  r.drawRuler(image, {150, 120}, editing, flip, 1, rad);
}

// The ruler data is copied out, given a 120 x 60 radius turned 20 degrees, its handles placed, and
// copied back; the hit test at the right handle's view position uses the drawing's scale and its
// result is dropped, before prepareEdit and a move of {-30, 20}.
void DrawCircle(TMTC& image, bool editing, bool handles, bool flip, float rad, float scale) {
  TCircleRulerData c(kView, false);
  c.setVisible(true);
  SCircleRulerData d = c.FRulerData;
  d.radius = {120, 60};
  d.angle = 20 * kDeg;
  PlaceCircleHandles(d);
  c.copyData(d);
  (void)c.isInsideControlPoints(
      {int32_t(c.FViewRulerData.ctrlRight.pos.x), int32_t(c.FViewRulerData.ctrlRight.pos.y)},
      scale);
  c.prepareEdit();
  c.move({-30, 20});
  c.drawRuler(image, flip, handles, editing, scale, rad);
}

// Each case pairs a drawing with the checksum of the untouched overlay; the written BMP is not
// what these sums cover.
const SCase kCases[] = {
    {"parallel_way1_30deg",
     [](TMTC& i) { DrawParallel(i, proWay1, 30 * kDeg, false, 0, false, 0); },
     0x9c47fc7710f45b07ull},
    {"parallel_way2_fast", [](TMTC& i) { DrawParallel(i, proWay2, 0, false, 0, false, 0); },
     0x0ccb2509e2d7549bull},
    {"parallel_way3_editing_turned_mirrored",
     [](TMTC& i) { DrawParallel(i, proWay3, 0, true, 10 * kDeg, true, 0.4f); },
     0x2acea258a0b85788ull},
    {"radiant_stored", [](TMTC& i) { DrawRadiant(i, false, false, 0); }, 0x65eb75fb9b7d264dull},
    {"radiant_editing_turned_mirrored", [](TMTC& i) { DrawRadiant(i, true, true, 0.3f); },
     0xa687b7deab42dfc8ull},
    {"circle_stored_handles", [](TMTC& i) { DrawCircle(i, false, true, false, 0, 1); },
     0x2ef728fe37a09869ull},
    {"circle_editing_turned_mirrored", [](TMTC& i) { DrawCircle(i, true, true, true, 0.5f, 1.5f); },
     0x608da536a1e56255ull},
    {"circle_without_ruler_tool", [](TMTC& i) { DrawCircle(i, false, false, false, 0, 1); },
     0x3a155484fd2020e3ull},
};

// Each case gets a fresh image cleared to 0, so no case sees pixels from another.
TEST(RulerDrawing, EachKindDrawsItsStoredChecksum) {
  for (const SCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TMTC image(400, 300);
    ASSERT_TRUE(image.isEnable());
    image.fillAll(0);
    c.draw(image);
    const auto path = OutputDir() / (std::string("ruler_") + c.name + ".bmp");
    // Whitening runs on a copy, so the checksum below still covers the overlay with its
    // transparent zeros.
    TMTC opaque(image);
    // The overlay is mostly transparent; written over white for the eye.
    for (int32_t y = 0; y < 300; ++y)
      for (int32_t x = 0; x < 400; ++x)
        if (opaque.getColor(x, y) == 0) opaque.pixelAt(x, y)->all = 0xFFFFFFFFu;
    EXPECT_TRUE(opaque.saveBitmap(path, 72)) << path;
    // On a mismatch the actual sum is printed in hex, ready to store once the BMP has been
    // checked.
    const uint64_t sum = Checksum(image);
    EXPECT_EQ(sum, c.checksum) << std::hex << sum;
  }
}

// Without the ruler tool no handle pixel (white, red or black) is drawn.
TEST(RulerDrawing, NoHandlePixelWithoutTheRulerTool) {
  // Editing is on and handles off here, so every drawn pixel must be the line colour 0xFFFF8080;
  // more than 500 of them shows the ellipse was drawn at all.
  TMTC image(400, 300);
  image.fillAll(0);
  DrawCircle(image, true, false, false, 0, 1);
  int lines = 0;
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 400; ++x) {
      const uint32_t c = image.getColor(x, y);
      ASSERT_TRUE(c == 0 || c == 0xFFFF8080u) << x << "," << y;
      lines += c != 0;
    }
  EXPECT_GT(lines, 500);
}

// A hidden circle draws neither its ellipse nor its handles, stored or editing.
TEST(RulerDrawing, AHiddenCircleDrawsNothingEvenWithHandles) {
  // Both states run, each on its own cleared image; the circle keeps its constructed shape, is
  // never made visible, and is asked for handles.
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "stored");
    TMTC image(400, 300);
    image.fillAll(0);
    TCircleRulerData c(kView, false);
    c.setVisible(false);
    c.prepareEdit();
    c.drawRuler(image, false, true, editing, 1, 0);
    for (int32_t y = 0; y < 300; ++y)
      for (int32_t x = 0; x < 400; ++x)
        ASSERT_EQ(image.getColor(x, y), 0u) << x << "," << y;
  }
}

}  // namespace
}  // namespace ruler_drawing_test

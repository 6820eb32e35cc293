// Whole engine-5 strokes: a fixed list of pen samples, smoothed and
// interpolated by the B-spline, walked into dabs and rendered for each
// version-5 paint mode into a small image. The pixels must be the same on
// every run and at every optimisation level, so each case is rendered twice
// and compared, and its pixels are held to a checksum recorded once the
// written pictures had been checked by eye.
//
// The pictures go to $QR_STROKE5_OUT when set, else to the test's temporary
// folder: stroke5_<case>.bmp (the 32-bit result flattened over a grey
// checkerboard, or the pencil's coverage channel as grey).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "main/brush/brushRecords.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/strokeWriters.h"
#include "main/brush/toolModel.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"

namespace {

constexpr int32_t kSize = 64;

// An S-shaped stroke across the image with rising and falling pressure,
// written out so that no library function takes part in producing it.
constexpr SStrokeData kSamples[] = {
    {6.0f, 40.0f, 0.20f},   {9.5f, 33.5f, 0.35f},   {13.25f, 27.0f, 0.50f}, {18.0f, 22.5f, 0.65f},
    {23.75f, 21.0f, 0.80f}, {29.5f, 23.25f, 0.90f}, {34.0f, 29.0f, 1.00f},  {37.5f, 36.5f, 0.95f},
    {42.25f, 42.0f, 0.85f}, {48.0f, 44.5f, 0.70f},  {53.5f, 42.0f, 0.55f},  {57.0f, 36.25f, 0.40f},
    {58.5f, 30.0f, 0.25f},
};

struct SCase {
  const char* name;
  TPaintMode mode;
  int32_t radiusX100;
  int32_t flatRate;
  int32_t degree;
  int32_t radiusMin;
  eGradeMap map;
  int32_t mapFlat;
  int32_t mapAdd;
  uint16_t effect1, effect2, effect3;
  bool prsRadius;
  bool prsOpaque;
  Single opacity;
  int32_t spacing;  // per mille
  int32_t smooth;
  Cardinal canvas;  // the 32-bit target's content (0: the two-colour canvas)
  Cardinal colour;
  bool bitmapNib;
  uint64_t checksum;
};

// FNV-1a over the pixel values row by row.
uint64_t Checksum(const TMTC& tc, const TChannel& ch) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      const Cardinal c = tc.getColor(x, y);
      for (int32_t k = 0; k < 4; ++k)
        add(uint8_t(c >> (8 * k)));
      add(ch.getColor(x, y));
    }
  return h;
}

// Left half red, right half blue, a transparent band across the middle.
void FillCanvas(TMTC& tc, Cardinal canvas) {
  if (canvas != 0) {
    tc.PixelFill(canvas);
    return;
  }
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      Cardinal c = x < kSize / 2 ? 0xFFD02020 : 0xFF2040D0;
      if (y >= 28 && y < 34) c = 0x00FFFFFF;
      tc.pixelAt(x, y)->all = c;
    }
}

// A 12 x 8 nib: an ink ring with a lighter centre.
void FillNibImage(TChannel& img) {
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x) {
      const int32_t dx = 2 * x - (img.Width() - 1);
      const int32_t dy = 2 * y - (img.Height() - 1);
      const int32_t d2 = dx * dx + dy * dy;
      *img.seek(x, y) = d2 > 100 ? 255 : (d2 > 30 ? 0 : 140);
    }
}

struct SResult {
  std::unique_ptr<TMTC> image;
  std::unique_ptr<TChannel> channel;
};

SResult RenderCase(const SCase& c) {
  SResult res;
  res.image = std::make_unique<TMTC>(kSize, kSize);
  res.channel = std::make_unique<TChannel>(kSize, kSize);
  FillCanvas(*res.image, c.canvas);
  res.channel->PixelFill(0);

  TStroke stroke(2);
  stroke.SetDrawColor(c.colour);
  stroke.setFgCol(c.colour);
  stroke.setOpaque(c.opacity);
  CPenRender5 render(&stroke, false);
  CStrokeMngr5 mngr(&stroke, &render);

  SPenRenderAttr attr{};
  EXPECT_TRUE(PaintModeToRenderAttr(c.mode, attr));
  attr.setEffect(1, c.effect1);
  attr.setEffect(2, c.effect2);
  attr.setEffect(3, c.effect3);
  render.changeRenderAttr(attr, 7);

  SPenParam pen{};
  pen.reset(1.0f);
  pen.radius = c.radiusX100;
  pen.flatRate = c.flatRate;
  pen.degree = c.degree;
  pen.radiusMin = c.radiusMin;
  render.changePenParam(pen);
  SGradeMapParam map{};
  map.mapType = c.map;
  map.flatRate = c.mapFlat;
  map.addRate = c.mapAdd;
  render.changeGradeParam(map);

  CPenShapeObj nib;
  if (c.bitmapNib) {
    nib.setData(&map, &pen, nullptr);
    TChannel img(12, 8);
    FillNibImage(img);
    EXPECT_TRUE(nib.setImage(img, false));
    EXPECT_TRUE(nib.changeZoom(c.radiusX100 / 100));
    render.setPenShapeObj(&nib, true, true, true);
  }

  SStrokeParam sp{};
  sp.reset();
  sp.enbPrsRadius = c.prsRadius;
  sp.enbPrsOpaque = c.prsOpaque;
  sp.spacing = c.spacing;
  sp.smooth = c.smooth;
  sp.interpolateType = iptBSpline;
  mngr.setParam(sp);

  // The order of the document's stroke operations.
  EXPECT_TRUE(mngr.InitStroke(0, res.image.get(), res.channel.get(), &stroke));
  EXPECT_TRUE(mngr.start(kSamples[0], nullptr, 0, 0, 0x00FFFFFF));
  SetupStrokePixelWriters(stroke, nullptr);
  for (size_t i = 1; i < std::size(kSamples); ++i) {
    mngr.add(kSamples[i]);
    mngr.SetTarget(res.image.get(), res.channel.get());
    mngr.setObject(&stroke, true);
    mngr.stroker();
  }
  SStrokeData last = kSamples[std::size(kSamples) - 1];
  last.p = 0;
  for (int32_t k = 0; k <= c.smooth; ++k) {
    mngr.add(last);
    mngr.stroker();
  }
  mngr.endStroke();
  ResetStrokePixelWriters();
  return res;
}

std::filesystem::path OutputDir() {
  if (const char* dir = std::getenv("QR_STROKE5_OUT"); dir != nullptr && *dir != '\0') return dir;
  return ::testing::TempDir();
}

void WritePicture(const SCase& c, const SResult& r) {
  const auto path = OutputDir() / (std::string("stroke5_") + c.name + ".bmp");
  if (c.mode == pmPencil5) {
    EXPECT_TRUE(r.channel->save(path, 72)) << path;
    return;
  }
  TMTC view(kSize, kSize);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      const Cardinal bg = ((x / 4 + y / 4) & 1) != 0 ? 0xC0u : 0x80u;
      const Cardinal p = r.image->getColor(x, y);
      const Cardinal a = p >> 24;
      Cardinal out = 0xFF000000u;
      for (int32_t k = 0; k < 3; ++k) {
        const Cardinal ch = (p >> (8 * k)) & 0xFF;
        out |= ((ch * a + bg * (255 - a)) / 255) << (8 * k);
      }
      view.pixelAt(x, y)->all = out;
    }
  EXPECT_TRUE(view.saveBitmap(path, 72)) << path;
}

const SCase kCases[] = {
    // name, mode, radius, flat, degree, radiusMin, map, mapFlat, mapAdd,
    // effects, prsRadius, prsOpaque, opacity, spacing, smooth, canvas,
    // colour, bitmap, checksum
    {"pencil", pmPencil5, 350, 1000,       0,          300,   GMAP_LINEAR,
     600,      0,         0,   0,          0,          true,  false,
     1.0f,     100,       2,   0xFFFFFFFF, 0xFF000000, false, 0xb929955fb201ba37ull},
    {"eraser", pmEraser5, 500, 600, 300,        1000,  GMAP_LINEAR,
     300,      0,         0,   0,   0,          false, true,
     1.0f,     150,       2,   0,   0xFF000000, false, 0x5e7c397c71a1fb7eull},
    {"watercolor",
     pmWaterColor5,
     600,
     1000,
     0,
     1000,
     GMAP_CIRCLE,
     0,
     0,
     40,
     30,
     5,
     false,
     true,
     1.0f,
     100,
     2,
     0,
     0xFF20A040,
     false,
     0xf0ffd099ed1caaa4ull},
    {"airbrush", pmAirBrush5, 800, 1000,       0,          1000,  GMAP_ROUNDTOP,
     200,        100,         0,   0,          0,          false, true,
     0.6f,       100,         2,   0x00FFFFFF, 0xFF3060C0, false, 0x6a8293d4f9b4f93dull},
    {"watercolor_bitmap",
     pmWaterColor5,
     15000,
     1000,
     450,
     1000,
     GMAP_LINEAR,
     500,
     0,
     60,
     50,
     3,
     false,
     true,
     1.0f,
     300,
     2,
     0,
     0xFF602080,
     true,
     0x7487b03331b6d852ull},
};

void PrintTo(const SCase& c, std::ostream* os) {
  *os << c.name;
}

class Stroke5RenderTest : public ::testing::TestWithParam<SCase> {};

TEST_P(Stroke5RenderTest, SamePixelsEveryRunAndTheRecordedChecksum) {
  const SCase& c = GetParam();
  const SResult a = RenderCase(c);
  const SResult b = RenderCase(c);
  WritePicture(c, a);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      ASSERT_EQ(a.image->getColor(x, y), b.image->getColor(x, y)) << x << "," << y;
      ASSERT_EQ(a.channel->getColor(x, y), b.channel->getColor(x, y)) << x << "," << y;
    }
  const uint64_t sum = Checksum(*a.image, *a.channel);
  EXPECT_EQ(sum, c.checksum) << c.name << ": 0x" << std::hex << sum;
}

INSTANTIATE_TEST_SUITE_P(Modes, Stroke5RenderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

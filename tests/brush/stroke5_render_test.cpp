// Whole engine-5 strokes: a fixed list of pen samples, smoothed and
// interpolated by the B-spline, walked into dabs and rendered for each
// version-5 paint mode into a small image. The pixels must be the same on
// every run and at every optimisation level, so each case is rendered twice
// and compared, then held to a golden a reviewer can read: the picture as text
// art in data/stroke5/<case>.txt, one character per pixel. A checksum over
// every byte sums up what the text art rounds.
//
// QR_UPDATE_GOLDENS=1 rewrites the golden files from the current pixels
// (review the diff before committing it). The pictures also go out as images
// to $QR_STROKE5_OUT when set, else to the test's temporary folder:
// stroke5_<case>.bmp (the 32-bit result flattened over a grey checkerboard,
// or the pencil's coverage channel as grey).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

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
// The canvas of the 32-bit cases that shows colour pick-up and erasing.
constexpr Cardinal kTwoColourCanvas = 0;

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
  uint16_t effect1 = 0;
  uint16_t effect2 = 0;
  uint16_t effect3 = 0;
  bool prsRadius;
  bool prsOpaque;
  Single opacity;
  int32_t spacing;  // per mille
  int32_t smooth;
  Cardinal canvas;  // the 32-bit target's content, or kTwoColourCanvas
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

// kTwoColourCanvas: left half red, right half blue, a transparent band across
// the middle.
void FillCanvas(TMTC& tc, Cardinal canvas) {
  if (canvas != kTwoColourCanvas) {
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

// ---- Text-art goldens ----------------------------------------------------

// One character per pixel value: '.' for 0, '#' for 255, and the tenths
// '1'..'9' between.
char ArtChar(uint32_t v) {
  if (v == 0) return '.';
  if (v >= 255) return '#';
  return char('0' + std::clamp<uint32_t>(v * 10 / 255, 1, 9));
}

uint32_t LargestChannelChange(Cardinal before, Cardinal after) {
  uint32_t change = 0;
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t a = int32_t((before >> (8 * k)) & 0xFF);
    const int32_t b = int32_t((after >> (8 * k)) & 0xFF);
    change = std::max(change, uint32_t(std::abs(a - b)));
  }
  return change;
}

// A golden's lines, and for each the place it shows.
struct STextArt {
  std::vector<std::string> lines;
  std::vector<std::string> places;

  void add(std::string line, std::string place) {
    lines.push_back(std::move(line));
    places.push_back(std::move(place));
  }
  // A section: its title, then its rows, or "untouched" when every value is 0.
  template <class Value>
  void addSection(const std::string& title, const char* what, Value&& value) {
    add("# " + title, "the title of " + std::string(what));
    std::vector<std::string> rows;
    bool touched = false;
    for (int32_t y = 0; y < kSize; ++y) {
      std::string row;
      for (int32_t x = 0; x < kSize; ++x) {
        const uint32_t v = value(x, y);
        touched = touched || v != 0;
        row += ArtChar(v);
      }
      rows.push_back(std::move(row));
    }
    if (!touched) {
      add("untouched", std::string(what));
      return;
    }
    for (int32_t y = 0; y < kSize; ++y)
      add(std::move(rows[size_t(y)]), std::string(what) + " row " + std::to_string(y));
  }
};

// The image as its change from the canvas (the largest difference of any
// channel, alpha included), and the coverage channel.
STextArt TextArtOf(const SCase& c, const SResult& r) {
  TMTC canvas(kSize, kSize);
  FillCanvas(canvas, c.canvas);
  STextArt art;
  art.add(std::string("# ") + c.name + ": " + std::to_string(kSize) + " x " +
              std::to_string(kSize) + ", one character per pixel: '.' 0, '1'..'9' tenths, '#' 255",
          "the heading");
  art.addSection("image: the largest channel change from the canvas", "image",
                 [&](int32_t x, int32_t y) {
                   return LargestChannelChange(canvas.getColor(x, y), r.image->getColor(x, y));
                 });
  art.addSection("channel: the coverage", "channel",
                 [&](int32_t x, int32_t y) { return uint32_t(r.channel->getColor(x, y)); });
  return art;
}

std::filesystem::path GoldenPath(const SCase& c) {
  return std::filesystem::path(__FILE__).parent_path() / "data" / "stroke5" /
         (std::string(c.name) + ".txt");
}

bool UpdateGoldens() {
  const char* v = std::getenv("QR_UPDATE_GOLDENS");
  return v != nullptr && std::string(v) == "1";
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path);
  for (const std::string& line : lines)
    out << line << '\n';
  EXPECT_TRUE(out.good()) << path;
}

// Empty when the art matches the golden; else where they first differ.
std::string FirstDifference(const STextArt& art, const std::vector<std::string>& golden) {
  const size_t n = std::min(art.lines.size(), golden.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string& now = art.lines[i];
    const std::string& was = golden[i];
    if (now == was) continue;
    size_t col = 0;
    while (col < now.size() && col < was.size() && now[col] == was[col])
      ++col;
    auto at = [col](const std::string& line) {
      return col < line.size() ? "'" + std::string(1, line[col]) + "'" : std::string("the end");
    };
    std::ostringstream msg;
    msg << "line " << i + 1 << " (" << art.places[i] << "), column " << col << ": golden "
        << at(was) << ", now " << at(now);
    return msg.str();
  }
  if (art.lines.size() != golden.size())
    return "the golden has " + std::to_string(golden.size()) + " lines, the picture " +
           std::to_string(art.lines.size());
  return {};
}

const SCase kCases[] = {
    {.name = "pencil",
     .mode = pmPencil5,
     .radiusX100 = 350,
     .flatRate = 1000,
     .degree = 0,
     .radiusMin = 300,
     .map = GMAP_LINEAR,
     .mapFlat = 600,
     .mapAdd = 0,
     .prsRadius = true,
     .prsOpaque = false,
     .opacity = 1.0f,
     .spacing = 100,
     .smooth = 2,
     .canvas = 0xFFFFFFFF,
     .colour = 0xFF000000,
     .bitmapNib = false,
     .checksum = 0xb929955fb201ba37ull},
    {.name = "eraser",
     .mode = pmEraser5,
     .radiusX100 = 500,
     .flatRate = 600,
     .degree = 300,
     .radiusMin = 1000,
     .map = GMAP_LINEAR,
     .mapFlat = 300,
     .mapAdd = 0,
     .prsRadius = false,
     .prsOpaque = true,
     .opacity = 1.0f,
     .spacing = 150,
     .smooth = 2,
     .canvas = kTwoColourCanvas,
     .colour = 0xFF000000,
     .bitmapNib = false,
     .checksum = 0x5e7c397c71a1fb7eull},
    {.name = "watercolor",
     .mode = pmWaterColor5,
     .radiusX100 = 600,
     .flatRate = 1000,
     .degree = 0,
     .radiusMin = 1000,
     .map = GMAP_CIRCLE,
     .mapFlat = 0,
     .mapAdd = 0,
     .effect1 = 40,
     .effect2 = 30,
     .effect3 = 5,
     .prsRadius = false,
     .prsOpaque = true,
     .opacity = 1.0f,
     .spacing = 100,
     .smooth = 2,
     .canvas = kTwoColourCanvas,
     .colour = 0xFF20A040,
     .bitmapNib = false,
     .checksum = 0xf0ffd099ed1caaa4ull},
    {.name = "airbrush",
     .mode = pmAirBrush5,
     .radiusX100 = 800,
     .flatRate = 1000,
     .degree = 0,
     .radiusMin = 1000,
     .map = GMAP_ROUNDTOP,
     .mapFlat = 200,
     .mapAdd = 100,
     .prsRadius = false,
     .prsOpaque = true,
     .opacity = 0.6f,
     .spacing = 100,
     .smooth = 2,
     .canvas = 0x00FFFFFF,
     .colour = 0xFF3060C0,
     .bitmapNib = false,
     .checksum = 0x6a8293d4f9b4f93dull},
    {.name = "watercolor_bitmap",
     .mode = pmWaterColor5,
     .radiusX100 = 15000,
     .flatRate = 1000,
     .degree = 450,
     .radiusMin = 1000,
     .map = GMAP_LINEAR,
     .mapFlat = 500,
     .mapAdd = 0,
     .effect1 = 60,
     .effect2 = 50,
     .effect3 = 3,
     .prsRadius = false,
     .prsOpaque = true,
     .opacity = 1.0f,
     .spacing = 300,
     .smooth = 2,
     .canvas = kTwoColourCanvas,
     .colour = 0xFF602080,
     .bitmapNib = true,
     .checksum = 0x7487b03331b6d852ull},
};

void PrintTo(const SCase& c, std::ostream* os) {
  *os << c.name;
}

class Stroke5RenderTest : public ::testing::TestWithParam<SCase> {};

TEST_P(Stroke5RenderTest, SamePixelsEveryRunAndTheRecordedGolden) {
  const SCase& c = GetParam();
  const SResult a = RenderCase(c);
  const SResult b = RenderCase(c);
  WritePicture(c, a);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      ASSERT_EQ(a.image->getColor(x, y), b.image->getColor(x, y)) << x << "," << y;
      ASSERT_EQ(a.channel->getColor(x, y), b.channel->getColor(x, y)) << x << "," << y;
    }

  const STextArt art = TextArtOf(c, a);
  const std::filesystem::path golden = GoldenPath(c);
  if (UpdateGoldens()) {
    WriteLines(golden, art.lines);
    std::cout << "rewrote " << golden.string() << "\n";
  } else {
    const std::vector<std::string> expected = ReadLines(golden);
    ASSERT_FALSE(expected.empty())
        << "no golden at " << golden << " (QR_UPDATE_GOLDENS=1 writes it)";
    const std::string diff = FirstDifference(art, expected);
    if (!diff.empty()) {
      const auto now =
          std::filesystem::path(::testing::TempDir()) / (std::string("stroke5_") + c.name + ".txt");
      WriteLines(now, art.lines);
      ADD_FAILURE() << c.name << ": the picture differs from " << golden << " at " << diff
                    << "; the picture now is in " << now;
    }
  }

  const uint64_t sum = Checksum(*a.image, *a.channel);
  EXPECT_EQ(sum, c.checksum) << c.name << ": 0x" << std::hex << sum;
}

INSTANTIATE_TEST_SUITE_P(Modes, Stroke5RenderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

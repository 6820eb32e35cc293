// Whole recorded strokes through the document: one fixed list of samples
// painted at paint levels 2, 4 and 5 with the pencil, eraser, watercolour and
// air brush of each engine onto a 256 x 256 document, ending with the pen
// lifted. The merged image must be the same on every run and at every
// optimisation level, so each case is painted on two documents and compared,
// then held to a checksum over every byte of the merged image, stored once the
// picture was looked at. The pictures go out as BMP files to
// $QR_STROKE_PIXELS_OUT when set, else to the test's temporary folder:
// strokePixels_<case>.bmp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/toolModel.h"
#include "main/layers/Layer.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/paper/paperTestHost.h"

namespace {

using testsupport::SEventPaper;

constexpr int32_t kSize = 256;
constexpr Cardinal kCanvas = 0xFFE0C080u;  // a tan layer, so that erasing shows the paper
constexpr Cardinal kBand = 0xFF3080C0u;    // a blue band across it for the pick-up
constexpr Cardinal kInk = 0xFFC02020u;

// An arc across the document with the pressure rising and falling, written
// out so that no library function takes part in producing it. The pen is
// lifted at the last sample.
constexpr SStrokeData kSamples[] = {
    {20.0f, 128.0f, 0.20f},    {29.5f, 144.5f, 0.31f},   {38.75f, 160.25f, 0.42f},
    {48.25f, 174.0f, 0.52f},   {57.5f, 185.25f, 0.62f},  {67.0f, 193.25f, 0.70f},
    {76.25f, 197.25f, 0.78f},  {85.75f, 197.75f, 0.85f}, {95.25f, 194.0f, 0.91f},
    {104.5f, 186.5f, 0.95f},   {114.0f, 175.75f, 0.98f}, {123.25f, 162.25f, 1.00f},
    {132.75f, 146.75f, 1.00f}, {142.0f, 130.25f, 0.98f}, {151.5f, 113.75f, 0.95f},
    {160.75f, 97.75f, 0.91f},  {170.25f, 83.75f, 0.85f}, {179.75f, 72.25f, 0.78f},
    {189.0f, 63.75f, 0.70f},   {198.5f, 59.0f, 0.62f},   {207.75f, 58.25f, 0.52f},
    {217.25f, 61.25f, 0.42f},  {226.5f, 68.25f, 0.31f},  {236.0f, 78.5f, 0.20f},
    {240.0f, 84.0f, 0.0f},
};

enum class ETool { kPencil, kEraser, kWaterColour, kAirBrush };

struct SCase {
  const char* name;
  ePaintLevel level;
  ETool tool;
  uint64_t checksum;
};

void PrintTo(const SCase& c, std::ostream* os) {
  *os << c.name;
}

TDrawMode DrawModeOf(ETool ATool) {
  switch (ATool) {
    case ETool::kPencil:
      return DM_PEN;
    case ETool::kEraser:
      return DM_ERASE;
    case ETool::kWaterColour:
      return DM_WC;
    case ETool::kAirBrush:
      return DM_AIRBRUSH;
  }
  return DM_PEN;
}

TPaintMode PaintModeOf(ETool ATool, ePaintLevel ALevel) {
  const bool v5 = ALevel == PAINT_LEVEL_Qr5;
  switch (ATool) {
    case ETool::kPencil:
      return v5 ? pmPencil5 : pmPencil4;
    case ETool::kEraser:
      return v5 ? pmEraser5 : pmEraser4;
    case ETool::kWaterColour:
      return v5 ? pmWaterColor5 : pmWaterColor4;
    case ETool::kAirBrush:
      return v5 ? pmAirBrush5 : pmAirBrush4;
  }
  return pmPencil4;
}

// Fills the effects, nib and profile of either engine's renderer the way the
// tool window hands a brush over.
template <class TRender>
void SetupRender(TRender& ARender, TPaintMode AMode, Single ARadius) {
  SPenRenderAttr attr{};
  ASSERT_TRUE(PaintModeToRenderAttr(AMode, attr));
  attr.setEffect(1, 40);
  attr.setEffect(2, 30);
  attr.setEffect(3, 5);
  ARender.changeRenderAttr(attr, 7);
  SPenParam pen{};
  pen.reset(ARadius);
  ARender.changePenParam(pen);
  SGradeMapParam map{};
  map.reset();
  ARender.changeGradeParam(map);
}

// A document with the shell's stroke and both renderers, its layer tan with
// a blue band, at the case's paint level.
class SStrokeDocument {
 public:
  explicit SStrokeDocument(ePaintLevel ALevel)
      : render4_(&stroke, false), render5_(&stroke, false), doc_(kSize, kSize) {
    shell_.stroke = &stroke;
    shell_.penRender = &render4_;
    shell_.penRender5 = &render5_;
    stroke.SetDrawLayer(0);
    stroke.SetDrawColor(kInk);
    doc_.Paint(0, sBox{{{0, 0, kSize, kSize}}}, kCanvas);
    doc_.Paint(0, sBox{{{0, 100, kSize, 60}}}, kBand);
    EXPECT_TRUE(paper().SetFlow(flow(), 0, true));
    EXPECT_TRUE(paper().startPaintModeQR5());
    EXPECT_TRUE(paper().switchPaintLevel(ALevel));
    SStrokeParam prm{};
    prm.reset();
    prm.enbPrsRadius = true;
    TPaperTestHooks::Strokes(paper()).strokeMngr4->setParam(prm);
    TPaperTestHooks::Strokes(paper()).strokeMngr5->setParam(prm);
  }

  void SetTool(ETool ATool) {
    stroke.SetDrawMode(DrawModeOf(ATool));
    stroke.SetPenWidth(ATool == ETool::kAirBrush ? 12.0f : 7.0f);
    stroke.SetPenIfSize(true);
    stroke.SetPenIfTrans(ATool == ETool::kAirBrush || ATool == ETool::kWaterColour);
    stroke.SetPenIfEdge(true);
    stroke.SetPenMin(20.0f);
    stroke.SetPenEnv(40.0f);
    stroke.SetPenSpeed(2.0f);
    stroke.SetPenEffect(40.0f);
    const Single radius = ATool == ETool::kAirBrush ? 12.0f : 7.0f;
    SetupRender(render4_, PaintModeOf(ATool, PAINT_LEVEL_Qr4), radius);
    SetupRender(render5_, PaintModeOf(ATool, PAINT_LEVEL_Qr5), radius);
  }

  // Begin, one add per sample and end, recorded, as the document window calls
  // them at the document's paint level. False when an operation refuses.
  bool Paint() {
    const SStrokeData& first = kSamples[0];
    sBox all{};
    switch (paper().getActPaintLevel()) {
      case PAINT_LEVEL_Qr2:
        if (!paper().eventStrokeBegin2(flow(), stroke, first.x, first.y, first.p, true))
          return false;
        for (size_t i = 1; i < std::size(kSamples); ++i) {
          const SStrokeData& s = kSamples[i];
          (void)paper().EventStrokeAdd2(flow(), stroke, s.x, s.y, s.p, nullptr, true, nullptr);
        }
        return paper().EventStrokeEnd(flow(), stroke, all, true);
      case PAINT_LEVEL_Qr4:
        paper().SetInfluenceOpaqueStroke4(true);
        if (!paper().eventStrokeBegin4(flow(), stroke, first.x, first.y, first.p, true))
          return false;
        for (size_t i = 1; i < std::size(kSamples); ++i) {
          const SStrokeData& s = kSamples[i];
          if (!paper().eventStrokeAdd4(flow(), stroke, s.x, s.y, s.p, true)) return false;
        }
        return paper().eventStrokeEnd4(flow(), stroke, all, true);
      case PAINT_LEVEL_Qr5:
        if (!paper().eventStrokeBegin5(flow(), stroke, first.x, first.y, first.p, true))
          return false;
        for (size_t i = 1; i < std::size(kSamples); ++i) {
          const SStrokeData& s = kSamples[i];
          if (!paper().eventStrokeAdd5(flow(), stroke, s.x, s.y, s.p, true)) return false;
        }
        return paper().eventStrokeEnd5(flow(), stroke, all, true);
      default:
        return false;
    }
  }

  // View level 0 after a full composite.
  const TTC& Merged() {
    paper().makeMergedImage();
    return *TPaperTestHooks::Views(paper()).FMergedImageList[0];
  }

  TPaper& paper() { return doc_.paper; }
  TFlowImage& flow() { return *doc_.Flow(); }
  SEventPaper& doc() { return doc_; }

  TStroke stroke;

 private:
  TestShell shell_;
  CPenRender render4_;
  CPenRender5 render5_;
  SEventPaper doc_;
};

std::vector<Cardinal> Pixels(const TMTC& AImage) {
  std::vector<Cardinal> p;
  p.reserve(size_t(AImage.Width()) * size_t(AImage.Height()));
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x)
      p.push_back(AImage.getColor(x, y));
  return p;
}

// FNV-1a over the bytes of every pixel, blue first, row by row.
uint64_t Checksum(const std::vector<Cardinal>& APixels) {
  uint64_t h = 1469598103934665603ull;
  for (const Cardinal c : APixels)
    for (int32_t k = 0; k < 4; ++k) {
      h ^= uint8_t(c >> (8 * k));
      h *= 1099511628211ull;
    }
  return h;
}

std::filesystem::path OutputDir() {
  if (const char* dir = std::getenv("QR_STROKE_PIXELS_OUT"); dir != nullptr && *dir != '\0')
    return dir;
  return ::testing::TempDir();
}

const SCase kCases[] = {
    {"level2_pencil", PAINT_LEVEL_Qr2, ETool::kPencil, 0x276242496292e4a3ull},
    {"level2_eraser", PAINT_LEVEL_Qr2, ETool::kEraser, 0xd2e5694d92b8520eull},
    {"level2_watercolour", PAINT_LEVEL_Qr2, ETool::kWaterColour, 0x93a4a2e28f114df9ull},
    {"level2_airbrush", PAINT_LEVEL_Qr2, ETool::kAirBrush, 0xd4a64567555ad0ccull},
    {"level4_pencil", PAINT_LEVEL_Qr4, ETool::kPencil, 0x46d9289fdfbb6477ull},
    {"level4_eraser", PAINT_LEVEL_Qr4, ETool::kEraser, 0x559128c2af9246bcull},
    {"level4_watercolour", PAINT_LEVEL_Qr4, ETool::kWaterColour, 0x6298dc5b76e83852ull},
    {"level4_airbrush", PAINT_LEVEL_Qr4, ETool::kAirBrush, 0x94f0bd238ced64c7ull},
    {"level5_pencil", PAINT_LEVEL_Qr5, ETool::kPencil, 0x78bf34ed2047f36dull},
    {"level5_eraser", PAINT_LEVEL_Qr5, ETool::kEraser, 0x2c4d07027b8a5c4bull},
    {"level5_watercolour", PAINT_LEVEL_Qr5, ETool::kWaterColour, 0x6ff7c40355dc017cull},
    {"level5_airbrush", PAINT_LEVEL_Qr5, ETool::kAirBrush, 0xc6e258f7b16b9a5dull},
};

class PaperStrokePixels : public ::testing::TestWithParam<SCase> {};

TEST_P(PaperStrokePixels, TheMergedImageIsTheSameEveryRunAndTheStoredOne) {
  const SCase& c = GetParam();
  std::vector<Cardinal> first;
  for (int32_t run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    SStrokeDocument doc(c.level);
    doc.SetTool(c.tool);
    const std::vector<Cardinal> before = Pixels(doc.Merged());
    const int32_t undoBefore = doc.doc().Undo().getUndoCnt();
    ASSERT_TRUE(doc.Paint());
    EXPECT_FALSE(doc.paper().UseFlowImage());
    EXPECT_FALSE(doc.doc().Recorder().isStroking());
    EXPECT_EQ(doc.doc().Undo().getUndoCnt(), undoBefore + 1);
    const TTC& merged = doc.Merged();
    std::vector<Cardinal> pixels = Pixels(merged);
    EXPECT_NE(pixels, before) << "the stroke changed nothing";
    if (run == 0) {
      const auto path = OutputDir() / (std::string("strokePixels_") + c.name + ".bmp");
      EXPECT_TRUE(merged.saveBitmap(path, 72)) << path;
      first = std::move(pixels);
    } else {
      ASSERT_EQ(pixels.size(), first.size());
      for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], first[i]) << "x " << i % kSize << ", y " << i / kSize;
    }
  }
  const uint64_t sum = Checksum(first);
  EXPECT_EQ(sum, c.checksum) << c.name << ": 0x" << std::hex << sum;
}

INSTANTIATE_TEST_SUITE_P(LevelsAndTools, PaperStrokePixels, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                           return std::string(info.param.name);
                         });

// Spacing 0 comes only from a damaged set or record; it enters engine 4 at its
// editor minimum, so the stroke ends normally with the pixels of that minimum.
TEST(PaperStrokeSpacing, SpacingZeroAtLevelFourPaintsAsTheMinimumSpacing) {
  std::vector<Cardinal> pictures[2];
  for (const int32_t spacing : {0, kMinStrokeSpacing}) {
    SCOPED_TRACE(spacing);
    SStrokeDocument doc(PAINT_LEVEL_Qr4);
    doc.SetTool(ETool::kPencil);
    SStrokeParam prm{};
    TPaperTestHooks::Strokes(doc.paper()).strokeMngr4->getParam(prm);
    prm.spacing = spacing;
    TPaperTestHooks::Strokes(doc.paper()).strokeMngr4->setParam(prm);
    ASSERT_TRUE(doc.Paint());
    EXPECT_FALSE(doc.paper().UseFlowImage());
    EXPECT_GT(TPaperTestHooks::Strokes(doc.paper()).strokeMngr4->getPenPutCount(), 100);
    pictures[spacing == 0 ? 0 : 1] = Pixels(doc.Merged());
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

struct SHsl {
  int32_t lightness2;  // max + min: twice the lightness
  int32_t chroma;      // max - min
};

SHsl HslOf(Cardinal AColor) {
  const sBGRA p{.all = AColor};
  const int32_t hi = std::max({p.R, p.G, p.B});
  const int32_t lo = std::min({p.R, p.G, p.B});
  return SHsl{hi + lo, hi - lo};
}

// Burn at level 2 reshapes the saturation through the shared curve; the
// version-4 burn maps the lightness through the same table. One short stroke
// of each over the same coloured layer.
TEST(PaperStrokeBurn, LevelTwoChangesSaturationEngineFourLightness) {
  constexpr Cardinal kPatch = 0xFFC86432u;  // R 200, G 100, B 50
  SHsl after[2]{};
  for (const ePaintLevel level : {PAINT_LEVEL_Qr2, PAINT_LEVEL_Qr4}) {
    SCOPED_TRACE(int(level));
    SStrokeDocument doc(level);
    doc.doc().Paint(0, sBox{{{0, 0, kSize, kSize}}}, kPatch);
    ASSERT_TRUE(doc.paper().SetFlow(doc.flow(), 0, true));
    doc.stroke.SetDrawMode(DM_DARKEN);
    doc.stroke.SetPenWidth(8.0f);
    doc.stroke.SetPenEffect(100.0f);
    CPenRender& render = *doc.paper().getActivePenRender();
    SetupRender(render, pmBurn4, 8.0f);
    SPenRenderAttr attr = render.getRenderAttr();
    attr.setEffect(1, 100);
    render.changeRenderAttr(attr, 7);
    const Single xs[] = {100.0f, 104.0f, 108.0f, 112.0f, 116.0f, 120.0f};
    sBox all{};
    if (level == PAINT_LEVEL_Qr2) {
      ASSERT_TRUE(doc.paper().eventStrokeBegin2(doc.flow(), doc.stroke, xs[0], 128, 1, false));
      for (const Single x : xs)
        (void)doc.paper().EventStrokeAdd2(doc.flow(), doc.stroke, x, 128, 1, nullptr, false,
                                          nullptr);
      (void)doc.paper().EventStrokeEnd(doc.flow(), doc.stroke, all, false);
    } else {
      ASSERT_TRUE(doc.paper().eventStrokeBegin4(doc.flow(), doc.stroke, xs[0], 128, 1, false));
      for (const Single x : xs)
        ASSERT_TRUE(doc.paper().eventStrokeAdd4(doc.flow(), doc.stroke, x, 128, 1, false));
      ASSERT_TRUE(doc.paper().eventStrokeEnd4(doc.flow(), doc.stroke, all, false));
    }
    after[level == PAINT_LEVEL_Qr2 ? 0 : 1] = HslOf(doc.doc().Layer(0).Image()->getColor(106, 128));
  }
  // Both build the table for the exponent 1 + 100 x 0.002. Level 2 drains
  // the colour and keeps the lightness within the drift of its repeated HSL
  // truncation; engine 4 darkens.
  const SHsl was = HslOf(kPatch);
  EXPECT_LT(after[0].chroma, was.chroma / 2);
  EXPECT_NEAR(after[0].lightness2, was.lightness2, was.lightness2 / 10);
  EXPECT_LT(after[1].lightness2, was.lightness2 / 2);
}

}  // namespace

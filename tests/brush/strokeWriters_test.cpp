#include "main/brush/strokeWriters.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "main/brush/stroke.h"
#include "main/brush/tone.h"
#include "main/brush/toneMngr.h"
#include "main/layers/mask2.h"
#include "tests/brush/maskView.h"
#include "main/raster/channelDraw.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

namespace {

// A tone collection whose working copy the test hands in (the collection
// builds none of its own).
class TestToneMngr : public CToneMngr {
 public:
  void setWorkingCopy(std::unique_ptr<CPatObj> pat) { modPat = std::move(pat); }
};

// A 2 x 2 pattern: (0, 0) = 0, (1, 0) = 128, (0, 1) = 255, (1, 1) = 64.
std::unique_ptr<CPat8> MakeTonePattern() {
  auto pat = std::make_unique<CPat8>(2, 2, 0);
  *pat->seek(0, 0) = 0;
  *pat->seek(1, 0) = 128;
  *pat->seek(0, 1) = 255;
  *pat->seek(1, 1) = 64;
  pat->setEnable(true);
  return pat;
}

// A document as the writers see it, with fields the tests set.
class TestDocument : public IPixelWriterDocument {
 public:
  CToneMngr* toneMngr() const override { return tone; }
  bool masksEnabled() const override { return masks; }
  const ICoverageMask* activeMask() const override { return mask; }
  bool hasLayers() const override { return layers; }
  TPoint activeLayerViewPos() const override { return layerPos; }
  bool activeLayerLockTransparent() const override { return locked; }
  bool isPlayingEvents() const override { return playing; }
  bool isPaintLevelQr1() const override { return qr1; }
  Cardinal calcGradColor(int32_t, int32_t) const override { return grad; }

  CToneMngr* tone = nullptr;
  bool masks = false;
  const ICoverageMask* mask = nullptr;
  bool layers = true;
  TPoint layerPos{0, 0};
  bool locked = false;
  bool playing = false;
  bool qr1 = false;
  Cardinal grad = 0;  // sRGBA: $AABBGGRR
};

// Every test starts and ends in the start-up state of this thread.
class StrokeWriters : public ::testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }
  static void Restore() {
    SetPixelWriterLock(false);
    SetPixelWriterWindow(nullptr);
    ResetStrokePixelWriters();
    ResetSaturationCurve();
  }

  // A 6 x 4 mask at viewPos (3, 1): mask pixel (x, y) lies over paper pixel
  // (x - 3, y - 1).
  static std::unique_ptr<CMaskData> MakeMask() {
    auto m = std::make_unique<CMaskData>(0, 6, 4);
    m->viewPos = TPoint{3, 1};
    return m;
  }
};

// ---- The 8-bit maximum combine -------------------------------------------------

TEST_F(StrokeWriters, MaximumCombineNeverLowersAPixel) {
  struct Case {
    uint8_t pixel, value, coverage, expected;
  };
  const Case cases[] = {
      {200, 150, 255, 200},                    // v = 150 is not greater than 200
      {100, 150, 255, 150},                    // v = 150 raises it
      {0, 200, 128, 100},                      // 25600 div 255 = 100
      {100, 200, 128, 100},                    // v = 100 equals the pixel: kept
      {99, 200, 128, 100},  {50, 255, 1, 50},  // v = 1
      {0, 255, 255, 255},   {0, 1, 254, 0},    // 254 div 255 = 0
      {7, 0, 255, 7},
  };
  for (const Case& c : cases) {
    uint8_t px = c.pixel;
    PutPixel8Plain(&px, 0, 0, c.value, c.coverage);
    EXPECT_EQ(px, c.expected) << int(c.pixel) << " " << int(c.value) << " " << int(c.coverage);
  }
  EXPECT_EQ(GetCurrentPixelMix8(), &PixelCombineMax8);
}

TEST_F(StrokeWriters, InstalledCallbacksClipToTheirImage) {
  TChannel ch(3, 2);
  ch.PixelFill(0);
  const fptrChannelPixelPut put8 = GetChannelPixelPutProc();
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT32_MIN, 0}, {0, INT32_MAX}})
    put8(ch, x, y, 255, 255);
  put8(ch, 2, 1, 255, 255);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(ch.getColor(x, y), x == 2 && y == 1 ? 255 : 0);

  TMTC img(2, 2);
  img.fillAll(0);
  const fptrImagePixelPut put32 = GetImagePixelPutProc();
  put32(img, 2, 0, 0xFFFFFFFFu, 255);
  put32(img, -1, 1, 0xFFFFFFFFu, 255);
  put32(img, 1, 1, 0xFF112233u, 255);
  EXPECT_EQ(img.getColor(0, 0), 0u);
  EXPECT_EQ(img.getColor(1, 0), 0u);
  EXPECT_EQ(img.getColor(0, 1), 0u);
  EXPECT_EQ(img.getColor(1, 1), 0x00112233u);  // PixelPutCoverage keeps the alpha
}

// ---- Selection -------------------------------------------------------------------

TEST_F(StrokeWriters, SelectionFollowsToneGradationAndMask) {
  auto mask = MakeMask();
  const MaskView maskView(*mask);
  TestDocument doc;
  doc.masks = true;
  struct Row {
    bool tone, grad, mask;
    fptrPixelWriter8 w8;
    fptrPixelWriter32 w32;
  };
  const Row rows[] = {
      {false, false, false, &PutPixel8Plain, &PutPixel32Plain},
      {false, false, true, &PutPixel8Mask, &PutPixel32Mask},
      {false, true, false, &PutPixel8Plain, &PutPixel32Grad},
      {false, true, true, &PutPixel8Mask, &PutPixel32GradMask},
      {true, false, false, &PutPixel8Tone, &PutPixel32Tone},
      {true, false, true, &PutPixel8MaskTone, &PutPixel32ToneMask},
      {true, true, false, &PutPixel8Tone, &PutPixel32ToneGrad},
      {true, true, true, &PutPixel8MaskTone, &PutPixel32ToneGradMask},
  };
  for (const Row& r : rows) {
    doc.mask = r.mask ? &maskView : nullptr;
    SetPixelWriterWindow(&doc);
    TStroke s;
    s.m_bUseTone = r.tone;
    s.m_bUseGradation = r.grad;
    for (bool protect : {false, true}) {
      s.m_bProtectMask = protect;
      SelectStrokePixelWriters(s);
      EXPECT_EQ(GetStrokePixelWriter8(), r.w8) << r.tone << r.grad << r.mask;
      EXPECT_EQ(GetStrokePixelWriter32(), r.w32) << r.tone << r.grad << r.mask;
      EXPECT_EQ(GetCurrentPixelMix32(), protect ? &PixelPutCoverage : &MixPixelAlphaOver);
    }
  }
}

TEST_F(StrokeWriters, MaskWithoutContentOrDisabledMasksSelectsUnmaskedWriters) {
  CMaskData empty(0);  // no image: no content
  const MaskView emptyView(empty);
  auto mask = MakeMask();
  const MaskView maskView(*mask);
  TestDocument doc;
  doc.layerPos = TPoint{1, 0};
  TStroke s;

  doc.masks = true;
  doc.mask = &emptyView;
  SetPixelWriterWindow(&doc);
  SelectStrokePixelWriters(s);
  EXPECT_EQ(GetPixelWriterMask(), &emptyView);
  EXPECT_EQ(GetPixelWriterMaskOffset().x, 0);
  EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Plain);

  doc.masks = false;
  doc.mask = &maskView;
  SelectStrokePixelWriters(s);  // refreshes the context
  EXPECT_EQ(GetPixelWriterMask(), nullptr);
  EXPECT_EQ(GetStrokePixelWriter32(), &PutPixel32Plain);

  doc.masks = true;
  SelectStrokePixelWriters(s);
  EXPECT_EQ(GetPixelWriterMask(), &maskView);
  // Mask viewPos (3, 1) minus layer viewPos (1, 0).
  EXPECT_EQ(GetPixelWriterMaskOffset().x, 2);
  EXPECT_EQ(GetPixelWriterMaskOffset().y, 1);
  EXPECT_EQ(GetStrokePixelWriter32(), &PutPixel32Mask);
}

TEST_F(StrokeWriters, LockKeepsTheInstalledWritersWhileTheSwitchChanges) {
  TestDocument doc;
  TestToneMngr tone;
  doc.tone = &tone;
  SetPixelWriterWindow(&doc);
  TStroke s;
  SelectStrokePixelWriters(s);
  SetPixelWriterLock(true);
  EXPECT_TRUE(s.switchScreenTone(true, true));
  EXPECT_TRUE(s.m_bUseTone);
  EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Plain);
  EXPECT_EQ(GetStrokePixelWriter32(), &PutPixel32Plain);
  // The context and the profile still follow the stroke.
  s.m_abMap = ABMAP_CIRCLE;
  SelectStrokePixelWriters(s);
  EXPECT_EQ(GetAirbrushMapType(), ABMAP_CIRCLE);
  EXPECT_EQ(GetPixelWriterToneMngr(), &tone);

  SetPixelWriterLock(false);
  SelectStrokePixelWriters(s);
  EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Tone);
}

TEST_F(StrokeWriters, SetupFollowsTheLayerLockAndThePlayModeOverride) {
  TestDocument doc;
  SetPixelWriterWindow(&doc);
  // The switches not named are off.
  struct Case {
    bool layers = false;
    bool locked = false;
    bool playing = false;
    bool qr1 = false;
    bool protect = false;  // the stroke's switch afterwards
    fptrPixelPut4core mix = nullptr;
  };
  const Case cases[] = {
      {.layers = true, .mix = &MixPixelAlphaOver},
      {.layers = true, .locked = true, .protect = true, .mix = &PixelPutCoverage},
      // No layers: the switch stays.
      {.locked = true, .mix = &MixPixelAlphaOver},
      // Playing at another level.
      {.layers = true, .playing = true, .mix = &MixPixelAlphaOver},
      // Qr1 but not playing.
      {.layers = true, .qr1 = true, .mix = &MixPixelAlphaOver},
      // Playing at Qr1.
      {.layers = true, .playing = true, .qr1 = true, .mix = &PixelPutCoverage},
  };
  for (const Case& c : cases) {
    doc.layers = c.layers;
    doc.locked = c.locked;
    doc.playing = c.playing;
    doc.qr1 = c.qr1;
    TStroke s;
    SetupStrokePixelWriters(s, &doc);
    EXPECT_EQ(s.m_bProtectMask, c.protect) << c.layers << c.locked << c.playing << c.qr1;
    EXPECT_EQ(GetCurrentPixelMix32(), c.mix) << c.layers << c.locked << c.playing << c.qr1;
  }
  // Without a document only the selection runs.
  TStroke s;
  s.m_bProtectMask = true;
  SetupStrokePixelWriters(s, nullptr);
  EXPECT_TRUE(s.m_bProtectMask);
  EXPECT_EQ(GetCurrentPixelMix32(), &PixelPutCoverage);
}

TEST_F(StrokeWriters, PreviewSetupRebuildsTheStrokesProfile) {
  TStroke s;
  s.m_abMap = ABMAP_PINTOP;
  SetupPreviewPixelWriters(s);
  EXPECT_EQ(GetAirbrushMapType(), ABMAP_PINTOP);
  EXPECT_EQ(GetAirbrushMap()[0], kAirbrushFull);
  EXPECT_EQ(GetAirbrushMap()[1], 16189376);  // (1 - sqrt(1 - (2046/2047)^2)) * F
  EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Plain);
}

void StoreValue8(uint8_t* dst, uint8_t value, uint8_t) {
  *dst = value;
}

TEST_F(StrokeWriters, ResetRestoresTheStartUpState) {
  TestDocument doc;
  TestToneMngr tone;
  doc.tone = &tone;
  SetPixelWriterWindow(&doc);
  TStroke s;
  s.m_bUseTone = true;
  s.m_abMap = ABMAP_FLAT90;
  SelectStrokePixelWriters(s);
  SetCurrentPixelMix8(&StoreValue8);
  ASSERT_EQ(GetStrokePixelWriter8(), &PutPixel8Tone);

  ResetStrokePixelWriters();
  EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Plain);
  EXPECT_EQ(GetStrokePixelWriter32(), &PutPixel32Plain);
  EXPECT_EQ(GetChannelPixelPutProc(), &ChannelPixelPutPlain);
  EXPECT_EQ(GetImagePixelPutProc(), &ImagePixelPutPlain);
  EXPECT_EQ(GetCurrentPixelMix8(), &PixelCombineMax8);
  EXPECT_EQ(GetCurrentPixelMix32(), &PixelPutCoverage);
  EXPECT_EQ(GetAirbrushMapType(), ABMAP_LINEAR);
  EXPECT_EQ(GetAirbrushMap()[1], 16703516);
}

// A selection taken as a value and set again gives back the writers, their
// callbacks, both mixes and the profile, whatever was selected between.
TEST_F(StrokeWriters, ASelectionSetAgainIsTheOneTaken) {
  TestDocument doc;
  TestToneMngr tone;
  doc.tone = &tone;
  SetPixelWriterWindow(&doc);
  TStroke s;
  s.m_bUseTone = true;
  s.m_bProtectMask = true;
  s.m_abMap = ABMAP_FLAT90;
  SelectStrokePixelWriters(s);
  SetCurrentPixelMix8(&StoreValue8);
  const SStrokePixelWriterSelection taken = GetStrokePixelWriterSelection();
  const TAirbrushMap profile = GetAirbrushMap();
  const fptrChannelPixelPut channelHook = GetChannelPixelPutProc();
  const fptrImagePixelPut imageHook = GetImagePixelPutProc();

  ResetStrokePixelWriters();
  ASSERT_NE(GetStrokePixelWriter8(), taken.writer8);
  SetStrokePixelWriterSelection(taken);
  EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Tone);
  EXPECT_EQ(GetStrokePixelWriter32(), &PutPixel32Tone);
  EXPECT_EQ(GetChannelPixelPutProc(), channelHook);
  EXPECT_EQ(GetImagePixelPutProc(), imageHook);
  EXPECT_EQ(GetCurrentPixelMix8(), &StoreValue8);
  EXPECT_EQ(GetCurrentPixelMix32(), &PixelPutCoverage);
  EXPECT_EQ(GetAirbrushMapType(), ABMAP_FLAT90);
  EXPECT_EQ(GetAirbrushMap(), profile);
}

// ---- 8-bit writers on small buffers ----------------------------------------------

TEST_F(StrokeWriters, MaskWritersReadTheMaskAtTheOffsetPosition) {
  auto mask = MakeMask();
  const MaskView maskView(*mask);
  // Flow pixel (x, y) reads mask pixel (x + 2, y + 1) with the layer at (1, 0).
  mask->Image()->setPixel(2, 1, 255);
  mask->Image()->setPixel(3, 1, 128);
  mask->Image()->setPixel(4, 1, 0);
  TestDocument doc;
  doc.masks = true;
  doc.mask = &maskView;
  doc.layerPos = TPoint{1, 0};
  SetPixelWriterWindow(&doc);

  struct Case {
    int32_t x, y;
    uint8_t coverage, before, expected;
  };
  const Case cases[] = {
      // m = 255: combine(255, 200)
      {.x = 0, .y = 0, .coverage = 255, .before = 10, .expected = 200},
      // m = 255 * 128 div 255 = 128; 128 * 200 div 255 = 100
      {.x = 1, .y = 0, .coverage = 255, .before = 10, .expected = 100},
      // m = 100 * 128 div 255 = 50; 50 * 200 div 255 = 39
      {.x = 1, .y = 0, .coverage = 100, .before = 10, .expected = 39},
      // m = 0: nothing
      {.x = 2, .y = 0, .coverage = 255, .before = 10, .expected = 10},
      // mask pixel (-1, 1): outside the mask
      {.x = -3, .y = 0, .coverage = 255, .before = 10, .expected = 10},
      // mask pixel (6, 4): outside the mask
      {.x = 4, .y = 3, .coverage = 255, .before = 10, .expected = 10},
  };
  for (const Case& c : cases) {
    uint8_t px = c.before;
    PutPixel8Mask(&px, c.x, c.y, 200, c.coverage);
    EXPECT_EQ(px, c.expected) << c.x << "," << c.y << " c " << int(c.coverage);
  }
}

TEST_F(StrokeWriters, ToneWritersScreenTheCoverage) {
  TestToneMngr tone;
  tone.setWorkingCopy(MakeTonePattern());
  auto mask = MakeMask();
  const MaskView maskView(*mask);
  mask->Image()->setPixel(3, 2, 128);  // flow (0, 1) with the layer at (0, 0)
  mask->Image()->setPixel(4, 2, 255);  // flow (1, 1)
  TestDocument doc;
  doc.tone = &tone;
  SetPixelWriterWindow(&doc);

  struct Case {
    int32_t x, y;
    uint8_t expected;  // from 10 with value 200 and coverage 255
  };
  const Case toneCases[] = {
      {0, 0, 10},     // tone 0: nothing
      {1, 0, 100},    // t = 128: 128 * 200 div 255 = 100
      {0, 1, 200},    // t = 255
      {3, 1, 50},     // pattern (1, 1) = 64: 64 * 200 div 255 = 50
      {-2, -1, 200},  // pattern (0, 1), remainders taken positive
  };
  for (const Case& c : toneCases) {
    uint8_t px = 10;
    PutPixel8Tone(&px, c.x, c.y, 200, 255);
    EXPECT_EQ(px, c.expected) << c.x << "," << c.y;
  }

  // The collection's offset moves the pattern: (0, 0) now reads (1, 0).
  tone.ofsPos = TPoint{1, 0};
  uint8_t px = 10;
  PutPixel8Tone(&px, 0, 0, 200, 255);
  EXPECT_EQ(px, 100);
  tone.ofsPos = TPoint{0, 0};

  // Mask then tone: m = 128 at flow (0, 1), t = 128 * 255 div 255 = 128.
  doc.masks = true;
  doc.mask = &maskView;
  SetPixelWriterWindow(&doc);
  px = 10;
  PutPixel8MaskTone(&px, 0, 1, 200, 255);
  EXPECT_EQ(px, 100);
  px = 10;
  PutPixel8MaskTone(&px, 1, 1, 200, 255);  // m = 255, tone 64: 50
  EXPECT_EQ(px, 50);
  px = 10;
  PutPixel8MaskTone(&px, 0, 0, 200, 255);  // mask 0
  EXPECT_EQ(px, 10);

  // Without a working copy the collection passes the coverage through.
  tone.setWorkingCopy(nullptr);
  px = 10;
  PutPixel8Tone(&px, 0, 0, 200, 255);
  EXPECT_EQ(px, 200);
  // Without a collection likewise.
  doc.tone = nullptr;
  SetPixelWriterWindow(&doc);
  px = 10;
  PutPixel8Tone(&px, 0, 0, 200, 128);
  EXPECT_EQ(px, 100);
}

// ---- 32-bit writers ----------------------------------------------------------------

TEST_F(StrokeWriters, ProtectionKeepsAlphaZeroWhileOverRaisesIt) {
  const Cardinal colour = 0xFF204080u;  // R 0x20, G 0x40, B 0x80
  sBGRA px{};
  SetCurrentPixelMix32(&PixelPutCoverage);
  PutPixel32Plain(&px, 0, 0, colour, 128);
  // (c * 128) div 255 over 0: 32 -> 16, 64 -> 32, 128 -> 64; alpha kept.
  EXPECT_EQ(px.all, 0x00102040u);

  px.all = 0;
  SetCurrentPixelMix32(&MixPixelAlphaOver);
  PutPixel32Plain(&px, 0, 0, colour, 128);
  // Alpha 0 + 128 * 255 div 255 = 128; the colour goes in with 128 * 255 div 128.
  EXPECT_EQ(px.all, 0x80204080u);
}

TEST_F(StrokeWriters, GradationWriterScalesByTheStopOpacity) {
  TestDocument doc;
  doc.grad = 0x80102030u;  // sRGBA: opacity 0x80, B 0x10, G 0x20, R 0x30
  SetPixelWriterWindow(&doc);
  SetCurrentPixelMix32(&PixelPutCoverage);

  sBGRA px{};
  px.all = 0xFFFFFFFFu;
  PutPixel32Grad(&px, 5, 7, 0x00000000u, 255);
  // Coverage 255 * 128 div 255 = 128 over white:
  // R (48 * 128 + 255 * 127) div 255 = 151, G (32 * ..) = 143, B (16 * ..) = 135.
  EXPECT_EQ(px.R, 151);
  EXPECT_EQ(px.G, 143);
  EXPECT_EQ(px.B, 135);
  EXPECT_EQ(px.A, 255);

  // A stop of opacity 0 paints nothing through the plain gradation writer...
  doc.grad = 0x00102030u;
  px.all = 0xFFFFFFFFu;
  PutPixel32Grad(&px, 0, 0, 0, 255);
  EXPECT_EQ(px.all, 0xFFFFFFFFu);
  // ...but paints where the tone lets coverage through.
  PutPixel32ToneGrad(&px, 0, 0, 0, 255);
  EXPECT_EQ(px.all, 0xFF302010u);

  // Tone + gradation uses the tone's coverage only.
  TestToneMngr tone;
  tone.setWorkingCopy(MakeTonePattern());
  doc.tone = &tone;
  doc.grad = 0x00000000u;  // black, opacity 0
  SetPixelWriterWindow(&doc);
  px.all = 0xFFFFFFFFu;
  PutPixel32ToneGrad(&px, 1, 0, 0, 255);  // t = 128: 255 * 127 div 255 = 127
  EXPECT_EQ(px.all, 0xFF7F7F7Fu);
  px.all = 0xFFFFFFFFu;
  PutPixel32ToneGrad(&px, 0, 0, 0, 255);  // t = 0
  EXPECT_EQ(px.all, 0xFFFFFFFFu);

  // Without a window there is no gradation: nothing is written.
  SetPixelWriterWindow(nullptr);
  PutPixel32Grad(&px, 0, 0, 0, 255);
  PutPixel32ToneGrad(&px, 0, 0, 0, 255);
  EXPECT_EQ(px.all, 0xFFFFFFFFu);
}

TEST_F(StrokeWriters, MaskedThirtyTwoBitWritersPassTheMaskCoverageOn) {
  auto mask = MakeMask();
  const MaskView maskView(*mask);
  mask->Image()->setPixel(3, 1, 128);  // flow (0, 0)
  TestToneMngr tone;
  tone.setWorkingCopy(MakeTonePattern());
  TestDocument doc;
  doc.masks = true;
  doc.mask = &maskView;
  doc.tone = &tone;
  doc.grad = 0xFF000000u;  // black, opaque
  SetPixelWriterWindow(&doc);
  SetCurrentPixelMix32(&PixelPutCoverage);

  // m = 128 at (0, 0); white mixed with black at 128: 255 * 127 div 255 = 127.
  sBGRA px{};
  px.all = 0xFFFFFFFFu;
  PutPixel32Mask(&px, 0, 0, 0xFF000000u, 255);
  EXPECT_EQ(px.all, 0xFF7F7F7Fu);
  px.all = 0xFFFFFFFFu;
  PutPixel32GradMask(&px, 0, 0, 0x00FFFFFFu, 255);  // g opaque: coverage 128
  EXPECT_EQ(px.all, 0xFF7F7F7Fu);
  // Tone at (0, 0) is 0: nothing, whatever the mask.
  px.all = 0xFFFFFFFFu;
  PutPixel32ToneMask(&px, 0, 0, 0xFF000000u, 255);
  PutPixel32ToneGradMask(&px, 0, 0, 0xFF000000u, 255);
  EXPECT_EQ(px.all, 0xFFFFFFFFu);
  // Mask 0 at (1, 0) (mask pixel (4, 1)): nothing.
  PutPixel32Mask(&px, 1, 0, 0xFF000000u, 255);
  PutPixel32GradMask(&px, 1, 0, 0xFF000000u, 255);
  EXPECT_EQ(px.all, 0xFFFFFFFFu);

  // Tone 255 at (0, 1) and mask 255 there (mask pixel (3, 2)).
  mask->Image()->setPixel(3, 2, 255);
  PutPixel32ToneMask(&px, 0, 1, 0xFF000000u, 255);
  EXPECT_EQ(px.all, 0xFF000000u);
  px.all = 0xFFFFFFFFu;
  PutPixel32ToneGradMask(&px, 0, 1, 0x00FFFFFFu, 255);
  EXPECT_EQ(px.all, 0xFF000000u);
}

TEST_F(StrokeWriters, DeleteWithinMaskScalesTheAlphaAndKeepsClearPixelsClear) {
  auto mask = MakeMask();
  const MaskView maskView(*mask);
  mask->Image()->setPixel(3, 1, 128);  // flow (0, 0): m = 128 at coverage 255
  TestDocument doc;
  doc.masks = true;
  doc.mask = &maskView;
  SetPixelWriterWindow(&doc);

  struct Case {
    fptrPixelPut4core mix;
    Cardinal before, expected;
  };
  const Case cases[] = {
      // Alpha kept by the mix (200), then 200 * 127 div 255 = 99; the colour
      // moves half-way to white: 0 + 255 * 128 div 255 = 128.
      {&PixelPutCoverage, 0xC8000000u, 0x63808080u},
      // Over: 200 + 128 * 55 div 255 = 227; 227 * 127 div 255 = 113.
      {&MixPixelAlphaOver, 0xC8000000u, 0x71000000u},
      // Alpha 0 stays 0 although "over" raised it.
      {&MixPixelAlphaOver, 0x00000000u, 0x00FFFFFFu},
  };
  for (const Case& c : cases) {
    SetCurrentPixelMix32(c.mix);
    sBGRA px{};
    px.all = c.before;
    PutPixel32MaskErase(&px, 0, 0, 0xFFFFFFFFu, 255);
    EXPECT_EQ(px.A, c.expected >> 24) << std::hex << c.before;
    if (c.mix == &PixelPutCoverage) {
      EXPECT_EQ(px.all, c.expected);
    }
  }
  // Mask 0: untouched.
  sBGRA px{};
  px.all = 0xC8000000u;
  PutPixel32MaskErase(&px, 1, 0, 0xFFFFFFFFu, 255);
  EXPECT_EQ(px.all, 0xC8000000u);
}

TEST_F(StrokeWriters, ALockedDeleteWriterGoesThroughTheImageCallback) {
  auto mask = MakeMask();
  const MaskView maskView(*mask);
  mask->Image()->setPixel(3, 1, 255);
  TestDocument doc;
  doc.masks = true;
  doc.mask = &maskView;
  SetPixelWriterWindow(&doc);
  TStroke s;
  SelectStrokePixelWriters(s);
  ASSERT_EQ(GetStrokePixelWriter32(), &PutPixel32Mask);

  SetPixelWriterLock(true);
  const fptrPixelWriter32 saved = GetStrokePixelWriter32();
  SetStrokePixelWriter32(&PutPixel32MaskErase);
  SelectStrokePixelWriters(s);  // a reselection in between keeps it
  EXPECT_EQ(GetStrokePixelWriter32(), &PutPixel32MaskErase);
  TMTC img(2, 1);
  img.fillAll(0xC8000000u);
  GetImagePixelPutProc()(img, 0, 0, 0xFFFFFFFFu, 255);
  EXPECT_EQ(img.getColor(0, 0) >> 24, 0u);  // m = 255: 200 * 0 div 255
  EXPECT_EQ(img.getColor(1, 0), 0xC8000000u);
  SetStrokePixelWriter32(saved);
  SetPixelWriterLock(false);
  EXPECT_EQ(GetStrokePixelWriter32(), &PutPixel32Mask);
}

void HalveIntoPixel(psBGRA pixel, int32_t, int32_t, Cardinal, Cardinal coverage) {
  pixel->all = coverage / 2;
}
void StoreXPlusY(uint8_t* pixel, int32_t x, int32_t y, uint8_t, uint8_t) {
  *pixel = uint8_t(x + y);
}

TEST_F(StrokeWriters, WritersOutsideTheTablesGoThroughTheSelectedWriter) {
  SetStrokePixelWriter32(&HalveIntoPixel);
  SetStrokePixelWriter8(&StoreXPlusY);
  TMTC img(1, 1);
  GetImagePixelPutProc()(img, 0, 0, 0, 200);
  EXPECT_EQ(img.getColor(0, 0), 100u);
  TChannel ch(4, 4);
  GetChannelPixelPutProc()(ch, 3, 2, 0, 0);
  EXPECT_EQ(ch.getColor(3, 2), 5);
  GetChannelPixelPutProc()(ch, 4, 2, 0, 0);  // clipped
  SetStrokePixelWriter8(nullptr);
  EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Plain);
}

// ---- Air-brush profiles ------------------------------------------------------------

TEST_F(StrokeWriters, AirbrushProfilesAtChosenEntries) {
  constexpr int32_t F = kAirbrushFull;
  struct Case {
    eAirMap map;
    int32_t i, expected;
  };
  // Values from the profile formulas, evaluated by hand with 50-digit decimals.
  const Case cases[] = {
      {ABMAP_FLAT90, 0, F},
      {ABMAP_FLAT90, 1843, F},
      {ABMAP_FLAT90, 1844, F},
      {ABMAP_FLAT90, 1845, 16629356},  // F - round(F / 203)
      {ABMAP_FLAT90, 1945, 8397002},
      {ABMAP_FLAT90, 2046, 82324},
      {ABMAP_FLAT90, 2047, 0},
      {ABMAP_LINEAR, 0, F},
      {ABMAP_LINEAR, 1, 16703516},
      {ABMAP_LINEAR, 1023, 8359922},
      {ABMAP_LINEAR, 2046, 8164},
      {ABMAP_LINEAR, 2047, 0},
      {ABMAP_CIRCLE, 0, F},
      {ABMAP_CIRCLE, 1, 16711678},
      {ABMAP_CIRCLE, 512, 16180487},
      {ABMAP_CIRCLE, 1023, 14475095},
      {ABMAP_CIRCLE, 2046, 522303},
      {ABMAP_CIRCLE, 2047, 0},
      {ABMAP_ROUNDTOP, 0, F},
      {ABMAP_ROUNDTOP, 1, 16711668},
      {ABMAP_ROUNDTOP, 1024, 8349717},
      {ABMAP_ROUNDTOP, 2046, 11},
      {ABMAP_ROUNDTOP, 2047, 0},
      {ABMAP_PINTOP, 0, F},
      {ABMAP_PINTOP, 1, 16189376},
      {ABMAP_PINTOP, 1023, 2241298},
      {ABMAP_PINTOP, 2046, 1},
      {ABMAP_PINTOP, 2047, 0},
  };
  TAirbrushMap map{};
  for (const Case& c : cases) {
    BuildAirbrushMap(c.map, map);
    EXPECT_EQ(map[size_t(c.i)], c.expected) << int(c.map) << " i " << c.i;
  }
  // Every profile falls from the centre outwards.
  for (eAirMap m : {ABMAP_FLAT90, ABMAP_CIRCLE, ABMAP_ROUNDTOP, ABMAP_LINEAR, ABMAP_PINTOP}) {
    BuildAirbrushMap(m, map);
    for (size_t i = 1; i < map.size(); ++i)
      ASSERT_LE(map[i], map[i - 1]) << int(m) << " " << i;
  }
}

TEST_F(StrokeWriters, SelectAirbrushMapStoresAndRebuildsOnChange) {
  TStroke s;
  SelectAirbrushMap(&s, ABMAP_CIRCLE, false);
  EXPECT_EQ(s.m_abMap, ABMAP_CIRCLE);
  EXPECT_EQ(GetAirbrushMapType(), ABMAP_CIRCLE);
  EXPECT_EQ(GetAirbrushMap()[1], 16711678);
  SelectAirbrushMap(nullptr, ABMAP_FLAT90, false);
  EXPECT_EQ(s.m_abMap, ABMAP_CIRCLE);
  EXPECT_EQ(GetAirbrushMap()[2046], 82324);
  // A value outside the five maps is the linear profile.
  SelectAirbrushMap(&s, eAirMap(9), false);
  EXPECT_EQ(s.m_abMap, ABMAP_LINEAR);
  EXPECT_EQ(GetAirbrushMapType(), ABMAP_LINEAR);
  EXPECT_EQ(GetAirbrushMap()[2046], 8164);
}

// ---- Gamma table ---------------------------------------------------------------------

TEST_F(StrokeWriters, GammaTableAndLookup) {
  BuildGammaTable(2.0f);
  EXPECT_EQ(SaturationCurve[0], 0);
  EXPECT_EQ(SaturationCurve[1], 0);         // 0.0156
  EXPECT_EQ(SaturationCurve[1023], 16368);  // 16367.996
  EXPECT_EQ(SaturationCurve[2046], 65472);  // 65471.98
  EXPECT_EQ(SaturationCurve[2047], 65536);
  EXPECT_EQ(LookupGamma(0xFF0000), 255 * 65536);
  // 0x800000 >> 13 = 1024; 1024 * 2047 div 2040 = 1027; round(16496.25) * 255.
  EXPECT_EQ(LookupGamma(0x800000), 16496 * 255);
  EXPECT_EQ(LookupGamma(0), 0);
  // Out of range: clamped.
  EXPECT_EQ(LookupGamma(0x7FFFFFFF), 255 * 65536);
  EXPECT_EQ(LookupGamma(-5), 0);

  // A gamma that is not a positive number is taken as 1: round(i * 65536 / 2047).
  for (Single bad : {0.0f, -1.0f, NAN, INFINITY}) {
    BuildGammaTable(bad);
    EXPECT_EQ(SaturationCurve[1], 32);
    EXPECT_EQ(SaturationCurve[1023], 32752);
    EXPECT_EQ(SaturationCurve[2047], 65536);
  }
}

TEST_F(StrokeWriters, GammaMixMapsTheLightness) {
  BuildGammaTable(2.0f);
  sBGRA px{};
  px.all = 0x40808080u;  // grey 128, alpha 0x40
  MixPixelGamma(&px, 0, 255);
  // 255 * (128 / 255)^2 = 64.25: the fixed-point path lands within one step.
  EXPECT_NEAR(px.R, 64, 1);
  EXPECT_EQ(px.R, px.G);
  EXPECT_EQ(px.G, px.B);
  EXPECT_EQ(px.A, 0x40);
  for (Cardinal fixed : {0x12FFFFFFu, 0x12000000u}) {
    px.all = fixed;
    MixPixelGamma(&px, 0, 255);
    EXPECT_EQ(px.all, fixed);
  }
  px.all = 0x40808080u;
  MixPixelGamma(&px, 0xFFFFFFFFu, 0);
  EXPECT_EQ(px.all, 0x40808080u);
}

// ---- Threads -------------------------------------------------------------------------

TEST_F(StrokeWriters, EachThreadHasItsOwnWriterState) {
  // A new thread starts in the start-up state whatever this one selected.
  TestToneMngr tone;
  tone.setWorkingCopy(MakeTonePattern());
  TestDocument toneDoc;
  toneDoc.tone = &tone;
  SetPixelWriterWindow(&toneDoc);
  TStroke s;
  s.m_bUseTone = true;
  s.m_abMap = ABMAP_CIRCLE;
  SelectStrokePixelWriters(s);
  SetPixelWriterLock(true);
  std::thread([&] {
    EXPECT_EQ(GetPixelWriterWindow(), nullptr);
    EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Plain);
    EXPECT_FALSE(GetPixelWriterLock());
    EXPECT_EQ(GetAirbrushMapType(), ABMAP_LINEAR);
    EXPECT_EQ(GetAirbrushMap()[1], 16703516);
  }).join();
  SetPixelWriterLock(false);

  // Two threads paint at the same time, one through a tone and a mask, the
  // other through the plain writers with "over"; each gets its own results.
  auto mask = std::make_unique<CMaskData>(0, 4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      mask->Image()->setPixel(x, y, x == 0 ? 0 : 255);
  const MaskView maskView(*mask);
  TestDocument maskDoc;
  maskDoc.masks = true;
  maskDoc.mask = &maskView;
  maskDoc.tone = &tone;
  TestDocument plainDoc;

  std::barrier sync(2);
  std::vector<uint8_t> result8[2];
  std::vector<Cardinal> result32[2];
  auto worker = [&](int id) {
    TStroke st;
    st.m_bUseTone = id == 0;
    SetPixelWriterWindow(id == 0 ? &maskDoc : &plainDoc);
    SelectStrokePixelWriters(st);
    sync.arrive_and_wait();
    TChannel ch(4, 4);
    TMTC img(4, 4);
    for (int round = 0; round < 200; ++round) {
      ch.PixelFill(0);
      img.fillAll(0);
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
          GetChannelPixelPutProc()(ch, x, y, 200, 255);
          GetImagePixelPutProc()(img, x, y, 0xFF0000FFu, 255);
        }
    }
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        result8[id].push_back(ch.getColor(x, y));
        result32[id].push_back(img.getColor(x, y));
      }
    SetPixelWriterWindow(nullptr);
  };
  std::thread t0(worker, 0), t1(worker, 1);
  t0.join();
  t1.join();

  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const size_t i = size_t(y * 4 + x);
      // Thread 0: mask 0 in column 0; tone (x mod 2, y mod 2): 0, 128, 255, 64.
      const int tv[2][2] = {{0, 128}, {255, 64}};
      const int t = x == 0 ? 0 : tv[y % 2][x % 2];
      const int expected8 = t * 200 / 255;
      EXPECT_EQ(result8[0][i], expected8) << x << "," << y;
      // The 32-bit tone writer with "over" onto a clear pixel at coverage t:
      // alpha t, the colour in full.
      const Cardinal expected32 = t == 0 ? 0u : (Cardinal(t) << 24) | 0x0000FFu;
      EXPECT_EQ(result32[0][i], expected32) << x << "," << y;
      // Thread 1: plain writers everywhere.
      EXPECT_EQ(result8[1][i], 200);
      EXPECT_EQ(result32[1][i], 0xFF0000FFu);
    }
}

// A thread starts without a writers' window: a stroke set up with the
// thread's window paints without a tone collection or a mask.
TEST(StrokeWritersWindow, AThreadStartsWithoutAWindow) {
  std::thread([] {
    EXPECT_EQ(GetPixelWriterWindow(), nullptr);
    TStroke s;
    s.m_bUseTone = true;
    SetupStrokePixelWriters(s, GetPixelWriterWindow());
    EXPECT_EQ(GetPixelWriterMask(), nullptr);
    EXPECT_EQ(GetPixelWriterToneMngr(), nullptr);
    EXPECT_EQ(GetStrokePixelWriter8(), &PutPixel8Tone);
    uint8_t px = 0;
    PutPixel8Tone(&px, 0, 0, 200, 255);  // the tone passes the coverage through
    EXPECT_EQ(px, 200);
  }).join();
}

}  // namespace

#include "main/brush/strokeWriters.h"

#include <algorithm>
#include <cmath>

#include "main/brush/stroke.h"
#include "main/brush/toneMngr.h"
#include "main/raster/channelDraw.h"
#include "main/raster/color.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

namespace {

// ---- Air-brush profiles ----------------------------------------------------
// Entry i is the density at the distance fraction i / 2047 from the dab centre.
// The rounded forms never meet a tie (their divisors 2047 and 203 are odd while
// the doubled numerators are even), so adding half the divisor rounds to
// nearest. The truncated forms are evaluated in extended precision.

constexpr int64_t kF = kAirbrushFull;

constexpr TAirbrushMap BuildLinearMap() {
  TAirbrushMap map{};
  for (int32_t i = 0; i < kAirbrushMapSize; ++i)
    map[size_t(i)] = int32_t((kF * (2047 - i) + 1023) / 2047);
  return map;
}

// The state the writers consult, one per thread (see the header). A thread
// starts as ResetStrokePixelWriters leaves it.
struct SWriterState {
  const IPixelWriterDocument* window = nullptr;
  CToneMngr* tone = nullptr;
  const ICoverageMask* mask = nullptr;
  TPoint maskOfs{0, 0};
  fptrPixelWriter8 writer8 = &PutPixel8Plain;
  fptrPixelWriter32 writer32 = &PutPixel32Plain;
  bool locked = false;
  eAirMap airMapType = ABMAP_LINEAR;
  TAirbrushMap airMap = BuildLinearMap();
};

thread_local constinit SWriterState tState{};

// ---- Coverage through the mask, the tone and the gradation ------------------

// The positions are image coordinates and the offset a mask's viewPos
// difference; the sum wraps instead of overflowing for absurd values, which
// only lands outside the mask.
using detail::WrapAdd;

// m: the current mask's value at the offset position times c, div 255 (0
// outside the mask image, and 0 without a current mask: nothing is selected).
inline uint32_t MaskCoverage(int32_t x, int32_t y, uint32_t c) {
  const SWriterState& s = tState;
  if (s.mask == nullptr) return 0;
  return s.mask->effectMask(WrapAdd(x, s.maskOfs.x), WrapAdd(y, s.maskOfs.y), c);
}

// t: the tone collection's coverage at (x, y) for c; c itself without a
// collection (as the collection answers when no tone is current).
inline uint32_t ToneCoverage(int32_t x, int32_t y, uint32_t c) {
  const CToneMngr* tone = tState.tone;
  return tone != nullptr ? tone->effectScreenTone(x, y, c) : c;
}

// An sRGBA ($AABBGGRR) as the $AARRGGBB colour the mixes read.
inline Cardinal SwapRedBlue(Cardinal g) {
  return (g & 0xFF00FF00u) | ((g & 0xFFu) << 16) | ((g >> 16) & 0xFFu);
}

inline void Combine8(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint32_t coverage) {
  PutPixel8Plain(pixel, x, y, value, uint8_t(coverage));
}

inline void Mix32(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, uint32_t coverage) {
  PutPixel32Plain(pixel, x, y, colour, coverage);
}

// The masked writers: m; when m != 0, the unmasked writer with coverage m.
template <auto Unmasked, class Pixel, class Value>
inline void ThroughMask(Pixel pixel, int32_t x, int32_t y, Value value, uint32_t coverage) {
  const uint32_t m = MaskCoverage(x, y, coverage & 0xFFu);
  if (m == 0) return;
  Unmasked(pixel, x, y, value, m);
}

// ---- The callbacks installed in the raster core -----------------------------
// Each clips to its image and hands the pixel's address to one writer; the
// writer is a template argument, so choosing the callback once per stroke
// chooses the whole per-pixel path. Writers set by SetStrokePixelWriter8/32
// that are not in the tables go through the generic callbacks, which call the
// thread's selected writer.

template <fptrPixelWriter8 W>
void ChannelHook(TChannel& ch, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  if (uint32_t(x) >= uint32_t(ch.Width()) || uint32_t(y) >= uint32_t(ch.Height())) return;
  W(DibPixelAddr8(*ch.TCDS(), x, y), x, y, value, coverage);
}

template <fptrPixelWriter32 W>
void ImageHook(TMTC& image, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  if (uint32_t(x) >= uint32_t(image.Width()) || uint32_t(y) >= uint32_t(image.Height())) return;
  W(DibPixelAddr32(*image.TCDS(), x, y), x, y, colour, coverage);
}

void ChannelHookSelected(TChannel& ch, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  if (uint32_t(x) >= uint32_t(ch.Width()) || uint32_t(y) >= uint32_t(ch.Height())) return;
  tState.writer8(DibPixelAddr8(*ch.TCDS(), x, y), x, y, value, coverage);
}

void ImageHookSelected(TMTC& image, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  if (uint32_t(x) >= uint32_t(image.Width()) || uint32_t(y) >= uint32_t(image.Height())) return;
  tState.writer32(DibPixelAddr32(*image.TCDS(), x, y), x, y, colour, coverage);
}

struct SWriter8Entry {
  fptrPixelWriter8 writer;
  fptrChannelPixelPut hook;
};
struct SWriter32Entry {
  fptrPixelWriter32 writer;
  fptrImagePixelPut hook;
};

// The plain writers use the raster core's own plain callbacks (the same clip
// and the same writer).
constexpr SWriter8Entry kWriters8[] = {
    {&PutPixel8Plain, &ChannelPixelPutPlain},
    {&PutPixel8Mask, &ChannelHook<&PutPixel8Mask>},
    {&PutPixel8Tone, &ChannelHook<&PutPixel8Tone>},
    {&PutPixel8MaskTone, &ChannelHook<&PutPixel8MaskTone>},
};

constexpr SWriter32Entry kWriters32[] = {
    {&PutPixel32Plain, &ImagePixelPutPlain},
    {&PutPixel32Mask, &ImageHook<&PutPixel32Mask>},
    {&PutPixel32Tone, &ImageHook<&PutPixel32Tone>},
    {&PutPixel32ToneMask, &ImageHook<&PutPixel32ToneMask>},
    {&PutPixel32Grad, &ImageHook<&PutPixel32Grad>},
    {&PutPixel32GradMask, &ImageHook<&PutPixel32GradMask>},
    {&PutPixel32ToneGrad, &ImageHook<&PutPixel32ToneGrad>},
    {&PutPixel32ToneGradMask, &ImageHook<&PutPixel32ToneGradMask>},
    {&PutPixel32MaskErase, &ImageHook<&PutPixel32MaskErase>},
};

void InstallWriter8(fptrPixelWriter8 writer) {
  if (writer == nullptr) writer = &PutPixel8Plain;
  tState.writer8 = writer;
  fptrChannelPixelPut hook = &ChannelHookSelected;
  for (const SWriter8Entry& e : kWriters8)
    if (e.writer == writer) hook = e.hook;
  SetChannelPixelPutProc(hook);
}

void InstallWriter32(fptrPixelWriter32 writer) {
  if (writer == nullptr) writer = &PutPixel32Plain;
  tState.writer32 = writer;
  fptrImagePixelPut hook = &ImageHookSelected;
  for (const SWriter32Entry& e : kWriters32)
    if (e.writer == writer) hook = e.hook;
  SetImagePixelPutProc(hook);
}

// The selection table: [tone][gradation][mask has content].
struct SWriterPair {
  fptrPixelWriter8 w8;
  fptrPixelWriter32 w32;
};
constexpr SWriterPair kSelection[2][2][2] = {
    // tone off
    {
        {{&PutPixel8Plain, &PutPixel32Plain}, {&PutPixel8Mask, &PutPixel32Mask}},
        {{&PutPixel8Plain, &PutPixel32Grad}, {&PutPixel8Mask, &PutPixel32GradMask}},
    },
    // tone on
    {
        {{&PutPixel8Tone, &PutPixel32Tone}, {&PutPixel8MaskTone, &PutPixel32ToneMask}},
        {{&PutPixel8Tone, &PutPixel32ToneGrad}, {&PutPixel8MaskTone, &PutPixel32ToneGradMask}},
    },
};

bool IsValidAirMap(eAirMap map) {
  return uint32_t(map) < uint32_t(ABMAP_MAX_NUM);
}

}  // namespace

// ---- Context ------------------------------------------------------------------

void SetPixelWriterWindow(const IPixelWriterDocument* window) {
  tState.window = window;
  RefreshPixelWriterContext();
}

const IPixelWriterDocument* GetPixelWriterWindow() {
  return tState.window;
}

void RefreshPixelWriterContext() {
  SWriterState& s = tState;
  const IPixelWriterDocument* w = s.window;
  s.tone = w != nullptr ? w->toneMngr() : nullptr;
  s.mask = nullptr;
  s.maskOfs = TPoint{0, 0};
  if (w == nullptr || !w->masksEnabled()) return;
  s.mask = w->activeMask();
  if (ICoverageMask::hasMask(s.mask)) {
    const TPoint layer = w->activeLayerViewPos();
    const TPoint view = s.mask->viewPos();
    s.maskOfs = TPoint{WrapAdd(view.x, -layer.x), WrapAdd(view.y, -layer.y)};
  }
}

const ICoverageMask* GetPixelWriterMask() {
  return tState.mask;
}

TPoint GetPixelWriterMaskOffset() {
  return tState.maskOfs;
}

CToneMngr* GetPixelWriterToneMngr() {
  return tState.tone;
}

// ---- Selection ----------------------------------------------------------------

void SelectStrokePixelWriters(const TStroke& stroke) {
  RefreshPixelWriterContext();
  SelectAirbrushMap(nullptr, stroke.m_abMap, false);
  if (tState.locked) return;
  const bool masked = ICoverageMask::hasMask(tState.mask);
  const SWriterPair& pair = kSelection[stroke.m_bUseTone][stroke.m_bUseGradation][masked];
  InstallWriter8(pair.w8);
  InstallWriter32(pair.w32);
  SetCurrentPixelMix32(stroke.m_bProtectMask ? &PixelPutCoverage : &MixPixelAlphaOver);
}

void SetupStrokePixelWriters(TStroke& stroke, const IPixelWriterDocument* document) {
  SelectStrokePixelWriters(stroke);
  if (document == nullptr) return;
  if (document->hasLayers())
    stroke.switchMaskProtection(document->activeLayerLockTransparent(), true);
  if (document->isPlayingEvents() && document->isPaintLevelQr1())
    SetCurrentPixelMix32(&PixelPutCoverage);
}

void SetupPreviewPixelWriters(TStroke& stroke) {
  SelectAirbrushMap(&stroke, stroke.m_abMap, true);
  SetupStrokePixelWriters(stroke, nullptr);
}

void ResetStrokePixelWriters() {
  InstallWriter8(&PutPixel8Plain);
  InstallWriter32(&PutPixel32Plain);
  SetCurrentPixelMix8(&PixelCombineMax8);
  SetCurrentPixelMix32(&PixelPutCoverage);
  SelectAirbrushMap(nullptr, ABMAP_LINEAR, true);
}

fptrPixelWriter8 GetStrokePixelWriter8() {
  return tState.writer8;
}

fptrPixelWriter32 GetStrokePixelWriter32() {
  return tState.writer32;
}

void SetStrokePixelWriter8(fptrPixelWriter8 writer) {
  InstallWriter8(writer);
}

void SetStrokePixelWriter32(fptrPixelWriter32 writer) {
  InstallWriter32(writer);
}

void SetPixelWriterLock(bool locked) {
  tState.locked = locked;
}

bool GetPixelWriterLock() {
  return tState.locked;
}

SStrokePixelWriterSelection GetStrokePixelWriterSelection() {
  const SWriterState& s = tState;
  return SStrokePixelWriterSelection{s.writer8, s.writer32, GetCurrentPixelMix8(),
                                     GetCurrentPixelMix32(), s.airMapType};
}

void SetStrokePixelWriterSelection(const SStrokePixelWriterSelection& selection) {
  InstallWriter8(selection.writer8);
  InstallWriter32(selection.writer32);
  SetCurrentPixelMix8(selection.mix8);
  SetCurrentPixelMix32(selection.mix32);
  SelectAirbrushMap(nullptr, selection.airMap, false);
}

// ---- 8-bit writers --------------------------------------------------------------

void PutPixel8Mask(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  ThroughMask<&PutPixel8Plain>(pixel, x, y, value, coverage);
}

void PutPixel8Tone(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  const uint32_t t = ToneCoverage(x, y, coverage);
  if (t == 0) return;
  Combine8(pixel, x, y, value, t);
}

void PutPixel8MaskTone(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  ThroughMask<&PutPixel8Tone>(pixel, x, y, value, coverage);
}

// ---- 32-bit writers -------------------------------------------------------------

void PutPixel32Mask(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  ThroughMask<&PutPixel32Plain>(pixel, x, y, colour, coverage);
}

void PutPixel32Tone(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  const uint32_t t = ToneCoverage(x, y, coverage & 0xFFu);
  if (t == 0) return;
  Mix32(pixel, x, y, colour, t);
}

void PutPixel32ToneMask(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  ThroughMask<&PutPixel32Tone>(pixel, x, y, colour, coverage);
}

// Without a current window there is no gradation to paint: nothing is written.
void PutPixel32Grad(psBGRA pixel, int32_t x, int32_t y, Cardinal, Cardinal coverage) {
  const uint32_t c = coverage & 0xFFu;
  if (c == 0) return;
  const IPixelWriterDocument* w = tState.window;
  if (w == nullptr) return;
  const Cardinal g = w->calcGradColor(x, y);
  Mix32(pixel, x, y, SwapRedBlue(g), c * (g >> 24) * 32897u >> 23);
}

void PutPixel32GradMask(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  ThroughMask<&PutPixel32Grad>(pixel, x, y, colour, coverage);
}

void PutPixel32ToneGrad(psBGRA pixel, int32_t x, int32_t y, Cardinal, Cardinal coverage) {
  const uint32_t t = ToneCoverage(x, y, coverage & 0xFFu);
  if (t == 0) return;
  const IPixelWriterDocument* w = tState.window;
  if (w == nullptr) return;
  Mix32(pixel, x, y, SwapRedBlue(w->calcGradColor(x, y)), t);
}

void PutPixel32ToneGradMask(psBGRA pixel, int32_t x, int32_t y, Cardinal colour,
                            Cardinal coverage) {
  ThroughMask<&PutPixel32ToneGrad>(pixel, x, y, colour, coverage);
}

void PutPixel32MaskErase(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  const uint32_t m = MaskCoverage(x, y, coverage & 0xFFu);
  if (m == 0) return;
  const bool wasClear = pixel->A == 0;
  Mix32(pixel, x, y, colour, m);
  pixel->A = wasClear ? 0 : MulTable[size_t(pixel->A) * 256u + (255u - m)];
}

// ---- Air-brush profiles ---------------------------------------------------------

void BuildAirbrushMap(eAirMap map, TAirbrushMap& out) {
  constexpr long double F = kAirbrushFull;
  switch (IsValidAirMap(map) ? map : ABMAP_LINEAR) {
    case ABMAP_FLAT90:
      for (int32_t i = 0; i < kAirbrushMapSize; ++i)
        out[size_t(i)] = i < 1844 ? int32_t(kF) : int32_t(kF - (kF * (i - 1844) + 101) / 203);
      break;
    case ABMAP_CIRCLE:
      for (int32_t i = 0; i < kAirbrushMapSize; ++i) {
        const long double x = (long double)i / 2047.0L;
        out[size_t(i)] = int32_t(std::sqrt(1.0L - x * x) * F);
      }
      break;
    case ABMAP_ROUNDTOP:
      for (int32_t i = 0; i < kAirbrushMapSize; ++i) {
        const long double x = (long double)i / 2047.0L;
        out[size_t(i)] = int32_t((2.0L * x * x * x - 3.0L * x * x + 1.0L) * F);
      }
      break;
    case ABMAP_PINTOP:
      for (int32_t i = 0; i < kAirbrushMapSize; ++i) {
        const long double y = 1.0L - (long double)i / 2047.0L;
        out[size_t(i)] = int32_t((1.0L - std::sqrt(1.0L - y * y)) * F);
      }
      break;
    case ABMAP_LINEAR:
    default:
      out = BuildLinearMap();
      break;
  }
}

void SelectAirbrushMap(TStroke* stroke, eAirMap map, bool force) {
  if (!IsValidAirMap(map)) map = ABMAP_LINEAR;
  if (stroke != nullptr) stroke->m_abMap = map;
  SWriterState& s = tState;
  if (!force && map == s.airMapType) return;
  BuildAirbrushMap(map, s.airMap);
  s.airMapType = map;
}

const TAirbrushMap& GetAirbrushMap() {
  return tState.airMap;
}

eAirMap GetAirbrushMapType() {
  return tState.airMapType;
}

// ---- Gamma table ----------------------------------------------------------------

void BuildGammaTable(Single gamma) {
  const long double g = std::isfinite(gamma) && gamma > 0 ? (long double)gamma : 1.0L;
  for (int32_t i = 0; i < kSaturationCurveSize; ++i) {
    const long double v = std::pow((long double)i / 2047.0L, g) * 65536.0L;
    SaturationCurve[size_t(i)] = int32_t(std::nearbyint(v));
  }
}

int32_t LookupGamma(int32_t v) {
  v = std::clamp(v, 0, 0xFF0000);
  const int32_t index = (v >> 13) * 2047 / 2040;
  return SaturationCurve[size_t(index)] * 255;
}

void MixPixelGamma(psBGRA pixel, Cardinal, Cardinal coverage) {
  coverage &= 0xFFu;
  if (coverage == 0) return;
  sHSLFix hsl;
  ColorToHSL(*pixel, hsl);
  hsl.l = LookupGamma(hsl.l);
  sBGR out;
  HSLToColor(hsl, out);
  PixelPutCoverage(pixel, (Cardinal{out.R} << 16) | (Cardinal{out.G} << 8) | out.B, coverage);
}

/*
 * Holds the pressure-gamma exponent's drag arithmetic in whole hundredths and draws its gauge in
 * three passes. First the curve's area is filled on a work surface four times the inner size. That
 * surface is then reduced by the scaler and copied pixel by pixel into the image. Last, the dotted
 * cross goes straight onto the image.
 */
#include "main/ui/pressureGamma.h"

#include <algorithm>
#include <cmath>

#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"
#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"

namespace {

constexpr int32_t kOneHundredths = 100;  // gamma 1.00
constexpr int32_t kMinHundredths = 5;
constexpr int32_t kMaxHundredths = 600;
// 128 of 255, about half coverage of Highlight over BtnFace.
constexpr Cardinal kCurveCoverage = 128;
constexpr Cardinal kCrossCoverage = 51;  // a fifth

Cardinal ToCardinal(TColor32 C) {
  return C.bgra();
}

// Colour channels toward C by Coverage / 255, alpha kept.
void PutKeepAlpha(TColor32& Pixel, TColor32 C, Cardinal Coverage) {
  Pixel.b = uint8_t(Lerp255(C.b, Pixel.b, Coverage));
  Pixel.g = uint8_t(Lerp255(C.g, Pixel.g, Coverage));
  Pixel.r = uint8_t(Lerp255(C.r, Pixel.r, Coverage));
}

void PutDot(TMemoryGraphic& Image, int32_t X, int32_t Y, TColor32 C) {
  // Dots outside the image are dropped.
  if (Image.GetContains(X, Y)) PutKeepAlpha(*Image.Seek(X, Y), C, kCrossCoverage);
}

}  // namespace

float PressureGammaStored(float AGamma) {
  return AGamma >= 0.0f ? AGamma : 0.0f;  // NaN fails the test too
}

float PressureGammaDragStep(float AGamma, int32_t ADelta, bool AShift) {
  // Rounded to whole hundredths, so 0.98 gives 98.
  const auto m = static_cast<int32_t>(std::trunc(double(AGamma) * 100.0 + 0.5));
  int64_t d = ADelta;
  // From 1.00, a step of 3 becomes 15 and gives 1.15. From 0.98, a step of 5 reaches 103, which is
  // past 100, so the result is exactly 1. With Shift, 57 and a step of 2 give (11 + 2) * 5 = 65,
  // that is 0.65.
  if (m > kOneHundredths || (m == kOneHundredths && d > 0)) d *= 5;
  if ((m < kOneHundredths && m + d > kOneHundredths) ||
      (m > kOneHundredths && m + d < kOneHundredths))
    return 1.0f;
  int64_t v = AShift ? (m / 5 + d) * 5 : m + d;
  if (v >= kMaxHundredths) v = kMaxHundredths;
  if (v <= kMinHundredths) v = kMinHundredths;
  return static_cast<float>(double(v) / 100.0);
}

sSize PressureGammaWorkSize(int32_t AWidth, int32_t AHeight) {
  // Each side is 4 * (side - 4): a 40-pixel control has a 36-pixel inner area and a 144-pixel work
  // side.
  return sSize{4 * AWidth - 16, 4 * AHeight - 16};
}

bool DrawPressureGammaPicture(TMemoryGraphic& AImage, TMTC& AWork, float AGamma) {
  const int32_t w = AImage.Width();
  const int32_t h = AImage.Height();
  if (!AImage.GetPrepared() || w <= 4 || h <= 4) return false;
  (void)AImage.DrawRectangle(sRect{0, 0, w, h}, 1, SysColor32GrayText, BlendCopy, BlendCopy);
  (void)AImage.DrawRectangle(sRect{1, 1, w - 1, h - 1}, 1, SysColor32Window, BlendCopy, BlendCopy);
  const sBox inner{{{2, 2, w - 4, h - 4}}};

  const sSize ws = PressureGammaWorkSize(w, h);
  // The work surface is resized only when its size differs.
  if ((AWork.Width() != ws.x || AWork.Height() != ws.y) && !AWork.Resize(ws.x, ws.y)) return false;
  if (!AWork.isEnable()) return false;
  AWork.PixelFill(ToCardinal(SysColor32BtnFace));
  const Cardinal highlight = ToCardinal(SysColor32Highlight);
  for (int32_t b = 0; b < ws.x; ++b) {
    const double y = std::pow(double(b) / double(ws.x), double(AGamma));
    // Column b is covered from row round(ws.y * (1 - (b / ws.x)^gamma)) down to the bottom, so the
    // filled area lies under the curve.
    const auto top = static_cast<int32_t>(std::trunc(double(ws.y) - y * double(ws.y) + 0.5));
    for (int32_t row = std::max(top, 0); row < ws.y; ++row)
      PixelPutCoverage(AWork.pixelAt(b, row), highlight, kCurveCoverage);
  }

  TMTC reduced(inner.w, inner.h);
  if (!reduced.isEnable()) return false;
  CScaleImageTMTC scaler(AWork, &reduced);
  if (!scaler.scale(sBox{{{0, 0, ws.x, ws.y}}}, sBox{{{0, 0, inner.w, inner.h}}})) return false;
  for (int32_t y = 0; y < inner.h; ++y)
    for (int32_t x = 0; x < inner.w; ++x) {
      const sBGRA& p = *reduced.pixelAt(x, y);
      AImage.SetPixel(inner.x + x, inner.y + y, MakeColor32(p.B, p.G, p.R, p.A));
    }

  const TColor32 ink = SysColor32WindowText;
  const int32_t midRow = inner.y + (inner.h - 1) / 2;
  // Dots fall every second pixel and run inward from both ends, two pixels thick. With inner.w 36,
  // n runs 0 to 8: left dots at offsets 0 to 16, right dots at 35 down to 19.
  for (int32_t n = 0; n <= (inner.w - 1) / 4; ++n)
    for (const int32_t x : {inner.x + 2 * n, inner.x + inner.w - 2 * n - 1}) {
      PutDot(AImage, x, midRow, ink);
      PutDot(AImage, x, midRow + 1, ink);
    }
  const int32_t midCol = inner.x + (inner.w - 1) / 2;
  for (int32_t n = 0; n <= (inner.h - 1) / 4; ++n)
    for (const int32_t y : {inner.y + 2 * n, inner.y + inner.h - 2 * n - 1}) {
      PutDot(AImage, midCol, y, ink);
      PutDot(AImage, midCol + 1, y, ink);
    }
  return true;
}

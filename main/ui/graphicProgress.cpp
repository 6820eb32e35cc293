/*
 * Formats progress captions (a count, the elapsed or the estimated remaining time, or a
 * percentage) as UTF-16 text, and draws a framed progress bar with its caption into a memory
 * graphic. It also builds greyed-out copies of images and turns a horizontal drag into a value.
 * The functions share no state, and each works only on its arguments.
 */
#include "main/ui/graphicProgress.h"

#include <cmath>
#include <cstdio>

#include "main/raster/numeric.h"
#include "main/ui/appearance.h"

namespace {

// Widens byte by byte, so only ASCII text comes through unchanged.
std::u16string Widen(const char* s) {
  // The formats below give ASCII digits; the captions come in apart.
  std::u16string out;
  for (; *s != 0; ++s)
    out.push_back(char16_t(uint8_t(*s)));
  return out;
}

// Hours are not wrapped: 3723004 ms gives 1:02:03.004.
std::u16string TimeText(std::u16string_view ACaption, uint64_t AMs) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%llu:%2.2u:%2.2u.%3.3u",
                static_cast<unsigned long long>(AMs / 3600000), unsigned(AMs / 60000 % 60),
                unsigned(AMs / 1000 % 60), unsigned(AMs % 1000));
  return std::u16string(ACaption) + Widen(buf);
}

}  // namespace

// Scales the elapsed time by the remaining work over the work done: 2000 ms at 25 of 100 gives
// 2000 * 75 / 25 = 6000 ms. The answer is zero before any progress and once the work is done.
uint64_t GraphicProgressRestTime(uint32_t AElapsed, int32_t APosition, int32_t AMax) {
  if (APosition <= 0 || APosition >= AMax) return 0;
  return uint64_t(AElapsed) * uint64_t(int64_t(AMax) - APosition) / uint64_t(APosition);
}

std::u16string GraphicProgressText(TGraphicProgressBarType AType, int32_t APosition, int32_t AMax,
                                   uint32_t AElapsed) {
  char buf[64];
  switch (AType) {
    case gpbPosition:
      std::snprintf(buf, sizeof buf, "%d / %d", int(APosition), int(AMax));
      return Widen(buf);
    case gpbPastTime:
      return TimeText(u"経過: ", AElapsed);
    case gpbRestTime:
      return TimeText(u"残り: ", GraphicProgressRestTime(AElapsed, APosition, AMax));
    // A percentage with two decimals, clamped to 0..100 with NaN read as 0: 1 of 3 gives 33.33%.
    default: {
      float p = 100.0f * FractionToFloat(TFraction{APosition, AMax});
      if (!(p >= 0.0f)) p = 0.0f;
      if (p > 100.0f) p = 100.0f;
      std::snprintf(buf, sizeof buf, "%1.2f%%", double(p));
      return Widen(buf);
    }
  }
}

// Draws an outer frame in the grey-text colour and an inner one in the window colour, then the
// face, the done part and the right-aligned caption. Example: a 100-wide image has an inner width
// of 96, so half done fills columns 2 to 50.
bool DrawGraphicProgressBar(TMemoryGraphic& AImage, int32_t APosition, int32_t AMax,
                            std::u16string_view AText, const TUIFont& AFont) {
  if (!AImage.GetPrepared() || AImage.Width() < 4 || AImage.Height() < 4) return false;
  const int32_t w = AImage.Width(), h = AImage.Height();
  (void)AImage.DrawRectangle(sRect{{{0, 0, w, h}}}, 1, SysColor32GrayText, BlendCopy, BlendCopy);
  (void)AImage.DrawRectangle(sRect{{{1, 1, w - 1, h - 1}}}, 1, SysColor32Window, BlendCopy,
                             BlendCopy);
  sRect inner{{{2, 2, w - 2, h - 2}}};
  (void)AImage.FillRectangle(inner, SysColor32BtnFace, BlendCopy, BlendCopy);
  const float f = FractionToFloat(TFraction{APosition, AMax});
  // In floating point first: f is 32767 for a maximum of 0, and the done
  // width only matters as far as the picture reaches.
  const float done = std::trunc(f * float(inner.x1 - inner.x0) + 0.5f);
  if (done >= 1.0f) {
    const int32_t right = done >= float(w) ? w : inner.x0 + int32_t(done);
    (void)AImage.FillRectangle(sRect{{{inner.x0, inner.y0, std::min(right, w), inner.y1}}},
                               SysColor32HighlightHalf, LerpByteSingle, BlendKeep);
  }
  if (!AText.empty()) {
    (void)AImage.DrawText(AText, inner, AFont, SysColor32WindowText,
                          DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  return true;
}

// Every pixel becomes the grey-text colour with alpha (255 - mean brightness) * alpha / 255, so
// dark ink stays and white or transparent pixels vanish. An opaque pixel of grey 60 gets alpha
// 195.
bool MakeGreyedImage(const TMemoryGraphic& ASource, TMemoryGraphic& ADisabled) {
  if (!ASource.GetPrepared()) return false;
  if (!ADisabled.SetSize(ASource.Width(), ASource.Height())) return false;
  for (int32_t y = 0; y < ASource.Height(); ++y) {
    for (int32_t x = 0; x < ASource.Width(); ++x) {
      const TColor32 s = *ASource.Seek(x, y);
      TColor32 d = SysColor32GrayText;
      const float light = (float(s.b) + float(s.g) + float(s.r)) / 3.0f;
      d.a = uint8_t(std::trunc((255.0f - light) * float(s.a) / 255.0f));
      *ADisabled.Seek(x, y) = d;
    }
  }
  return true;
}

// Counts 100 pixels per unit: from a start of 1.0, a drag 250 pixels right gives 3.5. The 64-bit
// subtraction cannot overflow.
float GraphicLabelDragValue(int32_t AX, int32_t ALastX, float AStart) {
  return float(int64_t(AX) - ALastX) / 100.0f + AStart;
}

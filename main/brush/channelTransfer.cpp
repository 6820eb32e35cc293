#include "main/brush/channelTransfer.h"

#include <algorithm>

#include "main/brush/gradation.h"
#include "main/raster/color.h"
#include "main/raster/paintSlots.h"

namespace {

// Clips box and position for a transfer from channel into image; false when
// nothing remains.
bool ClipTransfer(const TMTC& image, const TChannel& channel, TPoint& position, sBox& box) {
  if (!image.isEnable() || !channel.isEnable()) return false;
  return ClipBlitBox(sSize{image.Width(), image.Height()}, sSize{channel.Width(), channel.Height()},
                     position, box);
}

// Calls put(image x, image y, channel value) for every pixel of the clipped
// box, row by row.
template <class Put>
void ForEachChannelPixel(const TChannel& channel, TPoint position, const sBox& box, Put put) {
  for (int32_t j = 0; j < box.h; ++j) {
    const uint8_t* src = channel.seek(box.x, box.y + j);
    const int32_t y = position.y + j;
    for (int32_t i = 0; i < box.w; ++i)
      put(position.x + i, y, src[i]);
  }
}

}  // namespace

bool BlendChannelToImage(TMTC& image, const TChannel& channel, TPoint position, bool plain,
                         bool alphaRaise, Cardinal opacity, Cardinal colour, sBox box) {
  if (!ClipTransfer(image, channel, position, box)) return false;
  const fptrImagePixelPut installed = GetImagePixelPutProc();
  if (!alphaRaise && (plain || installed == &ImagePixelPutPlain)) {
    // The plain writer a row at a time: its row form writes the bytes of the
    // per-pixel calls, passing over coverage 0 as they do, and mixes "over"
    // many pixels a step.
    const Cardinal op = std::min<Cardinal>(opacity, 255);
    constexpr int32_t kChunk = 256;
    uint8_t coverage[kChunk];
    for (int32_t j = 0; j < box.h; ++j) {
      const uint8_t* src = channel.seek(box.x, box.y + j);
      for (int32_t i0 = 0; i0 < box.w; i0 += kChunk) {
        const int32_t n = std::min(kChunk, box.w - i0);
        for (int32_t i = 0; i < n; ++i) coverage[i] = uint8_t(MulDiv255(src[i0 + i], op));
        PutRow32Plain(image.pixelAt(position.x + i0, position.y + j), size_t(n), colour, coverage);
      }
    }
    return true;
  }
  ForEachChannelPixel(channel, position, box, [&](int32_t x, int32_t y, uint8_t v) {
    if (alphaRaise) {
      if (v == 0) return;
      sBGRA& pixel = *image.pixelAt(x, y);
      if (pixel.A < v) pixel.A = v;
    }
    const Cardinal coverage = MulDiv255(v, std::min<Cardinal>(opacity, 255));
    if (coverage == 0) return;
    if (plain)
      PutPixel32Plain(image.pixelAt(x, y), x, y, colour, coverage);
    else
      installed(image, x, y, colour, coverage);
  });
  return true;
}

bool DrawGradationMasked(TMTC& image, const TChannel& channel, const CGradation& gradation,
                         fptrPixelPut4core mix, TPoint position, sBox box, Cardinal opacity) {
  if (mix == nullptr || !ClipTransfer(image, channel, position, box)) return false;
  ForEachChannelPixel(channel, position, box, [&](int32_t x, int32_t y, uint8_t v) {
    if (v == 0) return;
    const Cardinal colour = SwapRB(gradation.getColor(TPoint{x, y}).all);
    const Cardinal coverage =
        MulDiv255(MulDiv255(v, std::min<Cardinal>(opacity, 255)), colour >> 24);
    if (coverage != 0) mix(image.pixelAt(x, y), colour, coverage);
  });
  return true;
}

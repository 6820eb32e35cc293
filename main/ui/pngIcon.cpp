/*
 * Copies or alpha-blends a clipped rectangle of a decoded PNG into a memory surface. Both routines
 * pass the request through ClipPngSpan, which rejects an unprepared surface or an empty picture
 * and trims the rectangle to both images. They then walk the result row by row: Seek gives each
 * destination row and PngRow the matching source row, and the pixels are stepped together.
 */
#include "main/ui/pngIcon.h"

#include <algorithm>

#include "main/ui/memoryGraphic.h"
#include "main/ui/memoryGraphicDraw.h"

namespace {

// The rectangle after clipping, narrowed back from the 64-bit working values: destination corner,
// size, source corner.
struct TPngSpan {
  int32_t DX, DY, W, H, SX, SY;
};

// The clipping both routines share, in 64 bits so that no coordinate can
// overflow on the way.
bool ClipPngSpan(const TMemoryGraphic& G, const TPngImage& Png, int64_t DX, int64_t DY, int64_t H,
                 int64_t W, int64_t SY, int64_t SX, TPngSpan& Out) {
  if (!G.GetPrepared() || Png.Empty()) return false;
  detail::Block b{DX, DY, SX, SY, W, H};
  if (!detail::ClipBlock(b, G.Width(), G.Height(), Png.Width, Png.Height)) return false;
  Out = TPngSpan{int32_t(b.dx), int32_t(b.dy), int32_t(b.w), int32_t(b.h), int32_t(b.sx),
                 int32_t(b.sy)};
  return true;
}

const TColor32* PngRow(const TPngImage& Png, int32_t X, int32_t Y) {
  // The offset is computed in size_t, so Y * Width cannot overflow 32 bits on a large picture.
  return Png.Pixels.data() + (size_t(Y) * size_t(Png.Width) + size_t(X));
}

// (d * (255 - a) + s * a) / 255 as x * 32897 >> 23, exact for every byte pair.
uint8_t MixByAlpha(uint8_t D, uint8_t S, uint32_t A) {
  // Worked: D 0, S 255, A 128 gives 32640 * 32897 >> 23 = 128. The largest sum, 65025, times 32897
  // still fits in 32 bits.
  return uint8_t(((uint32_t(D) * (255u - A) + uint32_t(S) * A) * 32897u) >> 23);
}

}  // namespace

bool DrawPngIcon(TMemoryGraphic& G, int32_t DX, int32_t DY, int32_t H, int32_t W, int32_t SY,
                 int32_t SX, const TPngImage& Png) {
  TPngSpan s;
  if (!ClipPngSpan(G, Png, DX, DY, H, W, SY, SX, s)) return false;
  for (int32_t j = 0; j < s.H; ++j) {
    PColor32 d = G.Seek(s.DX, s.DY + j);
    const TColor32* p = PngRow(Png, s.SX, s.SY + j);
    for (int32_t i = 0; i < s.W; ++i, ++d, ++p) {
      // Without transparency every alpha byte is 255, so the colours are copied directly instead
      // of being mixed.
      if (!Png.HasAlpha) {
        d->b = p->b;
        d->g = p->g;
        d->r = p->r;
        continue;
      }
      d->b = MixByAlpha(d->b, p->b, p->a);
      d->g = MixByAlpha(d->g, p->g, p->a);
      d->r = MixByAlpha(d->r, p->r, p->a);
    }
  }
  return true;
}

bool CopyPngIntoGraphic(TMemoryGraphic& G, int32_t DX, int32_t DY, int32_t H, int32_t W, int32_t SY,
                        int32_t SX, const TPngImage& Png) {
  TPngSpan s;
  if (!ClipPngSpan(G, Png, DX, DY, H, W, SY, SX, s)) return false;
  for (int32_t j = 0; j < s.H; ++j) {
    PColor32 d = G.Seek(s.DX, s.DY + j);
    const TColor32* p = PngRow(Png, s.SX, s.SY + j);
    if (Png.HasAlpha) {
      // With transparency the whole pixel, alpha included, replaces the surface's pixel.
      std::copy(p, p + s.W, d);
      continue;
    }
    // Passing d->a back in keeps the surface's alpha while the colours come from the picture.
    for (int32_t i = 0; i < s.W; ++i, ++d, ++p)
      *d = MakeColor32(p->b, p->g, p->r, d->a);
  }
  return true;
}

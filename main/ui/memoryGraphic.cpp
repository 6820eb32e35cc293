/*
 * Implements the surface's storage, clipping, compositing, transfer to display contexts and text.
 * Pixels live in FImage row by row with stride FWidth, and every path addresses them through Seek
 * once the block has been clipped. The detail helpers cut blocks and boxes to the arrays involved;
 * plain loops then copy rows or pass them to CompositeBlock, which applies the caller's blends.
 * Display contexts receive a temporary BlockImage, and text arrives as a coverage mask from the UI
 * text layer. Allocation failures are caught and answered as false.
 */
#include "main/ui/memoryGraphic.h"

#include <algorithm>
#include <array>
#include <functional>
#include <new>
#include <stdexcept>

#include "main/raster/rectConvert.h"
#include "main/raster/ttc.h"
#include "main/ui/memoryGraphicDraw.h"
#include "main/ui/uiText.h"

namespace {

// The colour weight of a drawn alpha or a coverage byte, v / 255 in single
// precision, looked up instead of divided per pixel.
const std::array<float, 256> kByteWeights = [] {
  std::array<float, 256> t{};
  for (int i = 0; i < 256; ++i)
    t[size_t(i)] = float(i) / 255.0f;
  return t;
}();

// For example, coverage 128 gives about 0.502.
float CoverageWeight(uint8_t v) {
  return kByteWeights[v];
}

// The blend contract with the source pixel as the drawn colour and full
// coverage: colour weight = source alpha / 255, alpha weight = 1.
void CompositeBlock(TColor32* dst, int64_t dstStride, const TColor32* src, int64_t srcStride,
                    int64_t w, int64_t h, TBlendProc BlendRGB, TBlendProc BlendA) {
  for (int64_t y = 0; y < h; ++y) {
    TColor32* d = dst + y * dstStride;
    const TColor32* s = src + y * srcStride;
    for (int64_t x = 0; x < w; ++x) {
      const TColor32 c = s[x];
      // An opaque source pixel weighs 1 and a transparent one 0 for the colour blends, while alpha
      // is always blended at weight 1.
      const float a = kByteWeights[c.a];
      d[x].r = BlendRGB(d[x].r, c.r, a);
      d[x].g = BlendRGB(d[x].g, c.g, a);
      d[x].b = BlendRGB(d[x].b, c.b, a);
      d[x].a = BlendA(d[x].a, c.a, 1.0f);
    }
  }
}

// A top-down W x H block of pixels with the row table a display context
// reads images through.
class BlockImage {
 public:
  // The row table holds byte offsets at 4 bytes per pixel: row 3 of a 10-wide block starts at byte
  // 120.
  BlockImage(int64_t w, int64_t h) : m_pixels(size_t(w * h)), m_rows(size_t(h)) {
    for (int64_t y = 0; y < h; ++y)
      m_rows[size_t(y)] = int32_t(y * w * 4);
    m_data.m_dwWidth = int32_t(w);
    m_data.m_dwHeight = int32_t(h);
    // The descriptor points into this object's own vectors, so Data() is only usable while the
    // BlockImage lives.
    m_data.m_pBuffer = reinterpret_cast<uint8_t*>(m_pixels.data());
    m_data.m_pTable = m_rows.data();
  }
  [[nodiscard]] TColor32* Row(int64_t y) { return m_pixels.data() + y * m_data.m_dwWidth; }
  [[nodiscard]] const TCDataStruct& Data() const { return m_data; }

 private:
  std::vector<TColor32> m_pixels;
  std::vector<int32_t> m_rows;
  TCDataStruct m_data{};
};

}  // namespace

TMemoryGraphic::TMemoryGraphic() = default;

TMemoryGraphic::TMemoryGraphic(TColor32 AColor) : FColor(AColor) {}

TMemoryGraphic::TMemoryGraphic(int32_t AWidth, int32_t AHeight) {
  SetSize(AWidth, AHeight);
}

TMemoryGraphic::TMemoryGraphic(int32_t AWidth, int32_t AHeight, TColor32 AColor) : FColor(AColor) {
  SetSize(AWidth, AHeight);
}

bool TMemoryGraphic::SetSize(int32_t AWidth, int32_t AHeight) {
  // For example, SetSize(0, 5) makes a 1 x 5 surface.
  AWidth = std::max(AWidth, 1);
  AHeight = std::max(AHeight, 1);
  // The same sizes on a surface that is not prepared do not return here, so allocation is tried
  // again.
  if (AWidth == FWidth && AHeight == FHeight && GetPrepared()) return true;
  // The old pixels are released before the new allocation, and the new sizes are stored even if it
  // then fails.
  FImage.clear();
  FImage.shrink_to_fit();
  FWidth = AWidth;
  FHeight = AHeight;
  // The product is taken in 64 bits: 8192 x 8192 is exactly the limit and passes, while 8193 x
  // 8192 is refused with FImage left empty.
  if (int64_t(AWidth) * AHeight > kMaxPixels) return false;
  try {
    FImage.assign(size_t(AWidth) * size_t(AHeight), FColor);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

bool TMemoryGraphic::Clear() {
  if (!GetPrepared()) return false;
  std::fill(FImage.begin(), FImage.end(), FColor);
  return true;
}

TColor32 TMemoryGraphic::GetPixelClamped(int32_t X, int32_t Y) const {
  if (!GetPrepared()) return Color32Clear;
  // Clamping turns (-5, 3) into (0, 3); FWidth - 1 is at least 0 because the surface is prepared.
  return *Seek(std::clamp(X, 0, FWidth - 1), std::clamp(Y, 0, FHeight - 1));
}

void TMemoryGraphic::SetPixel(int32_t X, int32_t Y, TColor32 C) {
  if (GetContains(X, Y)) *Seek(X, Y) = C;
}

PColor32 TMemoryGraphic::ScanLine(int32_t Y) {
  // Only the row is tested, since column 0 always lies inside a prepared surface.
  return GetContains(0, Y) ? Seek(0, Y) : nullptr;
}

bool TMemoryGraphic::Copy(int32_t DX, int32_t DY, int32_t W, int32_t H, const TColor32* Src,
                          int32_t SX, int32_t SY, int32_t SMaxW, int32_t SMaxH) {
  if (!GetPrepared() || Src == nullptr) return false;
  detail::Block b{DX, DY, SX, SY, W, H};
  if (!detail::ClipBlock(b, FWidth, FHeight, SMaxW, SMaxH)) return false;
  for (int64_t y = 0; y < b.h; ++y) {
    // The offset is computed from the block's 64-bit fields, so a large SMaxW times a row does not
    // wrap in 32 bits.
    const TColor32* s = Src + ((b.sy + y) * SMaxW + b.sx);
    std::copy(s, s + b.w, Seek(int32_t(b.dx), int32_t(b.dy + y)));
  }
  return true;
}

// ---- Clipping ----

bool TMemoryGraphic::CalcDrawRect(int32_t& DX, int32_t& DY, int32_t& DW, int32_t& DH, int32_t SX,
                                  int32_t SY, int32_t SW, int32_t SH) const {
  sBox box;
  if (!detail::ClipBox(*this, SX, SY, SW, SH, box)) return false;
  DX = box.x;
  DY = box.y;
  DW = box.w;
  DH = box.h;
  return true;
}

bool TMemoryGraphic::CalcDrawRect(int32_t& DX, int32_t& DY, int32_t& DW, int32_t& DH,
                                  const sRect& ARect) const {
  sBox box;
  if (!detail::ClipRect(*this, ARect, box)) return false;
  DX = box.x;
  DY = box.y;
  DW = box.w;
  DH = box.h;
  return true;
}

bool TMemoryGraphic::CalcDrawRect(sRect& DRect, const sRect& SRect) const {
  sBox box;
  if (!detail::ClipRect(*this, SRect, box)) return false;
  DRect = SBoxToSRect(box);
  return true;
}

bool TMemoryGraphic::CalcDrawRect(int32_t& DX, int32_t& DY, int32_t& DW, int32_t& DH, TPoint P0,
                                  TPoint P1) const {
  // Taking P0 (10, 5) and P1 (3, 8) gives x 3, y 5, w 7 and h 3; the 64-bit difference cannot
  // overflow even for extreme coordinates.
  const int64_t x = std::min(P0.x, P1.x), y = std::min(P0.y, P1.y);
  const int64_t w = std::max(P0.x, P1.x) - x, h = std::max(P0.y, P1.y) - y;
  sBox box;
  if (!detail::ClipBox(*this, x, y, w, h, box)) return false;
  DX = box.x;
  DY = box.y;
  DW = box.w;
  DH = box.h;
  return true;
}

// ---- Compositing and copying out ----

bool TMemoryGraphic::BlendImage(int32_t DX, int32_t DY, int32_t W, int32_t H,
                                const TMemoryGraphic& Src, int32_t SX, int32_t SY,
                                TBlendProc BlendRGB, TBlendProc BlendA) {
  if (!Src.GetPrepared()) return false;
  // The whole surface is passed as a raw array, with its own sides as the source bounds.
  return BlendImage(DX, DY, W, H, Src.Seek(0, 0), SX, SY, Src.FWidth, Src.FHeight, BlendRGB,
                    BlendA);
}

bool TMemoryGraphic::BlendImage(int32_t DX, int32_t DY, int32_t W, int32_t H, const TColor32* Ptr,
                                int32_t SX, int32_t SY, int32_t SMaxW, int32_t SMaxH,
                                TBlendProc BlendRGB, TBlendProc BlendA) {
  if (!GetPrepared() || Ptr == nullptr || BlendRGB == nullptr || BlendA == nullptr) return false;
  detail::Block b{DX, DY, SX, SY, W, H};
  if (!detail::ClipBlock(b, FWidth, FHeight, SMaxW, SMaxH)) return false;
  const TColor32* src = Ptr + (b.sy * SMaxW + b.sx);
  int64_t srcStride = SMaxW;
  // A source inside this surface is gathered first, so that rows blended
  // early are never read again as source.
  std::vector<TColor32> gathered;
  // std::less orders any two pointers, even into unrelated arrays, where the plain < operator
  // would leave the result unspecified.
  const std::less<const TColor32*> before;
  const TColor32* mine = FImage.data();
  const TColor32* srcLast = src + (b.h - 1) * srcStride + (b.w - 1);
  // The source span runs from its first to its last read pixel; gathering happens only when that
  // span meets this surface's storage.
  if (!before(srcLast, mine) && before(src, mine + FImage.size())) {
    try {
      // If the gathering buffer cannot be allocated, the call answers false before any pixel is
      // written.
      gathered.resize(size_t(b.w * b.h));
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int64_t y = 0; y < b.h; ++y)
      std::copy(src + y * srcStride, src + y * srcStride + b.w, gathered.data() + y * b.w);
    src = gathered.data();
    // The gathered rows are contiguous, so the stride becomes the block width.
    srcStride = b.w;
  }
  CompositeBlock(Seek(int32_t(b.dx), int32_t(b.dy)), FWidth, src, srcStride, b.w, b.h, BlendRGB,
                 BlendA);
  return true;
}

bool TMemoryGraphic::CopyTo(TColor32* Dst, int32_t DX, int32_t DY, int32_t W, int32_t H,
                            int32_t DMaxW, int32_t DMaxH, int32_t SX, int32_t SY) const {
  if (!GetPrepared() || Dst == nullptr) return false;
  detail::Block b{DX, DY, SX, SY, W, H};
  // The roles are reversed from Copy: the raw array bounds the destination and this surface bounds
  // the source.
  if (!detail::ClipBlock(b, DMaxW, DMaxH, FWidth, FHeight)) return false;
  for (int64_t y = 0; y < b.h; ++y) {
    const TColor32* s = Seek(int32_t(b.sx), int32_t(b.sy + y));
    std::copy(s, s + b.w, Dst + ((b.dy + y) * DMaxW + b.dx));
  }
  return true;
}

// ---- Display contexts ----

bool TMemoryGraphic::Draw(TDisplayDC& DC, int32_t DX, int32_t DY, int32_t W, int32_t H, int32_t SX,
                          int32_t SY) const {
  if (!GetPrepared()) return false;
  // Only the surface cuts the block here; what lies outside the context is
  // the context's to clip (a painter may be translated).
  detail::Block b{DX, DY, SX, SY, W, H};
  // A negative source start shifts the destination: sx = -3, dx = 10, w = 20 become sx = 0, dx =
  // 13, w = 17.
  if (b.sx < 0) {
    b.dx -= b.sx;
    b.w += b.sx;
    b.sx = 0;
  }
  if (b.sy < 0) {
    b.dy -= b.sy;
    b.h += b.sy;
    b.sy = 0;
  }
  // The width is cut to what the surface has from sx onwards, and so that dx + w still fits in 32
  // bits.
  b.w = std::min({b.w, int64_t(FWidth) - b.sx, int64_t(INT32_MAX) - b.dx});
  b.h = std::min({b.h, int64_t(FHeight) - b.sy, int64_t(INT32_MAX) - b.dy});
  if (b.w <= 0 || b.h <= 0) return false;
  try {
    BlockImage block(b.w, b.h);
    for (int64_t y = 0; y < b.h; ++y) {
      const TColor32* s = Seek(int32_t(b.sx), int32_t(b.sy + y));
      TColor32* d = block.Row(y);
      for (int64_t x = 0; x < b.w; ++x)
        d[x] = TColor32{s[x].b, s[x].g, s[x].r, 255};
    }
    const sBox box{{{int32_t(b.dx), int32_t(b.dy), int32_t(b.w), int32_t(b.h)}}};
    // The box has the block's own size, so nothing is scaled; only a positive answer from the
    // context counts as success.
    return DC.stretchImage(box, block.Data()) > 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TMemoryGraphic::Draw(TDisplayDC& DC, int32_t DX, int32_t DY, int32_t W, int32_t H, int32_t SX,
                          int32_t SY, TBlendProc BlendRGB, TBlendProc BlendA) const {
  if (!GetPrepared() || BlendRGB == nullptr || BlendA == nullptr) return false;
  const sSize dcSize = DC.getSize();
  detail::Block b{DX, DY, SX, SY, W, H};
  // Unlike the plain copy, this form is clipped to the context's size, because its pixels must be
  // read back.
  if (!detail::ClipBlock(b, dcSize.x, dcSize.y, FWidth, FHeight)) return false;
  try {
    BlockImage block(b.w, b.h);
    const sBox box{{{int32_t(b.dx), int32_t(b.dy), int32_t(b.w), int32_t(b.h)}}};
    // If the context cannot be read back, nothing has been written yet, so the context stays
    // unchanged.
    if (!DC.readPixels(box, block.Data())) return false;
    // The block read back is the destination, with stride b.w, and the surface is the source, with
    // stride FWidth.
    CompositeBlock(block.Row(0), b.w, Seek(int32_t(b.sx), int32_t(b.sy)), FWidth, b.w, b.h,
                   BlendRGB, BlendA);
    return DC.stretchImage(box, block.Data()) > 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---- Text ----

bool TMemoryGraphic::DrawText(std::u16string_view Str, sRect& ARect, const TUIFont& AFont,
                              TColor32 AColor, uint32_t DTFormat) {
  if (!GetPrepared()) return false;
  const TUITextLayer* layer = UITextLayer();
  if (layer == nullptr) return false;
  if ((DTFormat & DT_CALCRECT) != 0) {
    sRect measured = ARect;
    // The flag is removed before measuring, and ARect changes only when the measurement succeeds.
    if (!layer->MeasureText(AFont, Str, DTFormat & ~DT_CALCRECT, measured)) return false;
    ARect = measured;
    return true;
  }
  // The text is laid out in the whole rectangle, so that its alignment does
  // not depend on how much of it the surface shows.
  const int64_t w = int64_t(ARect.x1) - ARect.x0, h = int64_t(ARect.y1) - ARect.y0;
  // Each side and the area are bounded by kMaxPixels, so w * h and the mask stay small: 10000 x
  // 10000 is refused.
  if (w <= 0 || h <= 0 || w > kMaxPixels || h > kMaxPixels || w * h > kMaxPixels) return false;
  sRect clip;
  // The clip is the part of ARect that lies on the surface; a rectangle wholly off the surface
  // answers false.
  if (!CalcDrawRect(clip, ARect)) return false;
  std::vector<uint8_t> coverage;
  try {
    if (!layer->RenderText(AFont, Str, DTFormat, int32_t(w), int32_t(h), coverage)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A mask of any other size is refused, because the indexing below assumes exactly w x h bytes.
  if (coverage.size() != size_t(w * h)) return false;
  for (int32_t y = clip.y0; y < clip.y1; ++y) {
    // The mask is indexed relative to ARect, not the clip: with ARect.x0 = -5 and clip.x0 = 0,
    // reading starts at mask column 5.
    const uint8_t* cov =
        coverage.data() + ((int64_t(y) - ARect.y0) * w + (int64_t(clip.x0) - ARect.x0));
    TColor32* p = Seek(clip.x0, y);
    for (int32_t i = 0, n = clip.x1 - clip.x0; i < n; ++i, ++p) {
      // Pixels with zero coverage keep their colour, yet still become opaque below.
      if (cov[i] != 0) {
        const float a = CoverageWeight(cov[i]);
        p->r = LerpByteSingle(p->r, AColor.r, a);
        p->g = LerpByteSingle(p->g, AColor.g, a);
        p->b = LerpByteSingle(p->b, AColor.b, a);
      }
      // Text stands on opaque ground: the whole rectangle becomes opaque,
      // covered or not, keeping its colour.
      p->a = 255;
    }
  }
  return true;
}

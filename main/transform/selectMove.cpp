// The composition of a layer whose selected pixels are being dragged: the
// layer with the selection cut out (move) or kept (copy), and the selected
// pixels blended on top at the drag's offset, at any view level.
#include "main/transform/selectMove.h"

#include <algorithm>
#include <new>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/blocks.h"
#include "main/raster/colorRec.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"

namespace {

// (a x b x 32897) >> 23: a x b / 255 for bytes.
inline Cardinal Product255(Cardinal a, Cardinal b) {
  return Cardinal((uint64_t(a) * b * 32897u) >> 23);
}

// (v + s - 1) div s with the division truncating toward zero, as the level
// positions have always been rounded (so -3 and -4 both give -1 at level 1).
inline int32_t LevelUp(int64_t v, int32_t s) {
  return int32_t((v + s - 1) / s);
}

inline uint64_t PackOffset(int32_t x, int32_t y) {
  return uint64_t(uint32_t(x)) | (uint64_t(uint32_t(y)) << 32);
}

inline TPoint UnpackOffset(uint64_t v) {
  return TPoint{int32_t(uint32_t(v)), int32_t(uint32_t(v >> 32))};
}

// box intersected with the rectangle [x0, x1) x [y0, y1); false when empty.
bool IntersectBox(sBox& box, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  x0 = std::max<int64_t>(x0, box.x), y0 = std::max<int64_t>(y0, box.y);
  x1 = std::min<int64_t>(x1, int64_t(box.x) + box.w);
  y1 = std::min<int64_t>(y1, int64_t(box.y) + box.h);
  if (x1 <= x0 || y1 <= y0) return false;
  box.x = int32_t(x0), box.y = int32_t(y0), box.w = int32_t(x1 - x0), box.h = int32_t(y1 - y0);
  return true;
}

inline bool Inside(int64_t x, int64_t y, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return x0 <= x && x < x1 && y0 <= y && y < y1;
}

}  // namespace

bool TSelectMove::setParam(const CMaskData* ASrcMask, const sSize& APaperSize, bool ACopySrc) {
  if (APaperSize.x <= 0 || APaperSize.y <= 0) return false;
  sRect enb{};
  if (ASrcMask == nullptr || !ASrcMask->getMaskEnbRect(enb)) enb = sRect{};
  FSrcMask = ASrcMask;
  FSrcMaskPos = ASrcMask != nullptr ? ASrcMask->viewPos : TPoint{0, 0};
  FFirstRect = enb;
  FPaperSize = APaperSize;
  FCopySrc = ACopySrc;
  return true;
}

void TSelectMove::moveOffset(int32_t x, int32_t y) {
  FMoveOffset.store(PackOffset(x, y));
}

void TSelectMove::addOffset(int32_t x, int32_t y) {
  const TPoint s = UnpackOffset(FSumOffset.load());
  // The drag offset is cleared first: a reader in between draws the offset
  // of the finished drags alone, a state already shown, never the new drag
  // counted twice.
  FMoveOffset.store(0);
  FSumOffset.store(
      PackOffset(int32_t(uint32_t(s.x) + uint32_t(x)), int32_t(uint32_t(s.y) + uint32_t(y))));
}

TPoint TSelectMove::DrawnOffset() const {
  const TPoint s = UnpackOffset(FSumOffset.load()), m = UnpackOffset(FMoveOffset.load());
  return TPoint{int32_t(uint32_t(s.x) + uint32_t(m.x)), int32_t(uint32_t(s.y) + uint32_t(m.y))};
}

TSelectMove::TLevelGeometry TSelectMove::LevelGeometry(int32_t level) const {
  const int32_t s = 1 << level;
  TLevelGeometry g;
  g.first = sRect{{{FFirstRect.x0 / s, FFirstRect.y0 / s, LevelUp(FFirstRect.x1, s),
                    LevelUp(FFirstRect.y1, s)}}};
  g.mask = TPoint{LevelUp(FSrcMaskPos.x, s), LevelUp(FSrcMaskPos.y, s)};
  const TPoint o = DrawnOffset();
  g.offset = TPoint{LevelUp(o.x, s), LevelUp(o.y, s)};
  return g;
}

uint32_t TSelectMove::MaskAt(int32_t level, int64_t x, int64_t y) const {
  const CBlockVCH* m = FSrcMask != nullptr ? FSrcMask->GetMipmap(level) : nullptr;
  if (m == nullptr || !Inside(x, y, 0, 0, m->Width(), m->Height())) return 0;
  return m->getColor(int32_t(x), int32_t(y)) & 0xFFu;
}

void TSelectMove::Compose(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx, int32_t dy,
                          int32_t level) const {
  const CBlockVMTC* img = layer.GetImage(level);
  if (img == nullptr) return;
  if (!IntersectBox(box, 0, 0, dst.Width(), dst.Height())) return;
  const int64_t bx = int64_t(layer.GetMipmapOriginX(level)) + dx;
  const int64_t by = int64_t(layer.GetMipmapOriginY(level)) + dy;
  // Base: the layer's own pixels; outside the layer image dst keeps its own.
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      if (!Inside(x + bx, y + by, 0, 0, img->Width(), img->Height())) continue;
      dst.pixelAt(x, y)->all = img->getColor(int32_t(x + bx), int32_t(y + by));
    }
  }
  const TLevelGeometry g = LevelGeometry(level);
  const int64_t fx0 = int64_t(g.first.x0) - dx, fy0 = int64_t(g.first.y0) - dy;
  const int64_t fx1 = int64_t(g.first.x1) - dx, fy1 = int64_t(g.first.y1) - dy;
  if (!FCopySrc) {
    sBox cut = box;
    if (IntersectBox(cut, fx0, fy0, fx1, fy1)) {
      for (int32_t y = cut.y; y < cut.y + cut.h; ++y) {
        for (int32_t x = cut.x; x < cut.x + cut.w; ++x) {
          const uint32_t m = MaskAt(level, int64_t(x) + g.mask.x + dx, int64_t(y) + g.mask.y + dy);
          sBGRA* p = dst.pixelAt(x, y);
          p->A = uint8_t(Product255(p->A, 255 - m));
        }
      }
    }
  }
  // Moved part: the first rectangle at the offset, read back from the source
  // position, so only pixels of the first rectangle ever move.
  sBox moved = box;
  if (!IntersectBox(moved, fx0 + g.offset.x, fy0 + g.offset.y, fx1 + g.offset.x,
                    fy1 + g.offset.y)) {
    return;
  }
  const int64_t sx0 = moved.x + bx - g.offset.x, sy0 = moved.y + by - g.offset.y;
  const int64_t x0 = std::max<int64_t>(sx0, 0), y0 = std::max<int64_t>(sy0, 0);
  const int64_t x1 = std::min<int64_t>(sx0 + moved.w, img->Width());
  const int64_t y1 = std::min<int64_t>(sy0 + moved.h, img->Height());
  for (int64_t sy = y0; sy < y1; ++sy) {
    for (int64_t sx = x0; sx < x1; ++sx) {
      sBGRA S;
      S.all = img->getColor(int32_t(sx), int32_t(sy));
      if (S.A == 0) continue;
      // The mask is read at the source's paper position, not the moved one.
      const uint32_t m = MaskAt(level, sx - bx + dx + g.mask.x, sy - by + dy + g.mask.y);
      if (m == 0) continue;
      BlendPutNormal(dst.pixelAt(int32_t(sx - bx + g.offset.x), int32_t(sy - by + g.offset.y)),
                     S.all, Product255(S.A, m));
    }
  }
}

void TSelectMove::CopyMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx,
                                int32_t dy, int32_t level) const {
  if (level < 0 || level > 4) return;
  Compose(dst, layer, box, dx, dy, level);
}

void TSelectMove::PutMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level,
                               bool blt) const {
  if (level < 0 || level > 4) return;
  if (!IntersectBox(box, 0, 0, dst.Width(), dst.Height())) return;
  try {
    // The work image covers the box alone and belongs to this call.
    TMTC work(box.w, box.h);
    if (!work.isEnable()) return;
    for (int32_t y = 0; y < box.h; ++y) {
      for (int32_t x = 0; x < box.w; ++x)
        work.pixelAt(x, y)->all = 0x00FFFFFFu;
    }
    Compose(work, layer, sBox{{{0, 0, box.w, box.h}}}, box.x, box.y, level);
    const SLayerParam& param = GetLayerParam(layer.Mode());
    const auto put = blt ? param.fnBlt : param.fnMix;
    const Cardinal opacity = layer.Opacity();
    for (int32_t y = 0; y < box.h; ++y) {
      for (int32_t x = 0; x < box.w; ++x) {
        const sBGRA P = *work.pixelAt(x, y);
        put(dst.pixelAt(box.x + x, box.y + y), P.all, Product255(opacity, P.A));
      }
    }
  } catch (const std::bad_alloc&) {
    return;
  }
}

void TSelectMove::BltMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level) const {
  PutMoveImage(dst, layer, box, level, true);
}

void TSelectMove::MixMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level) const {
  PutMoveImage(dst, layer, box, level, false);
}

sBGRA TSelectMove::GetColor(const CLayerData& layer, int32_t x, int32_t y, int32_t level) const {
  sBGRA C;
  C.all = 0;
  const CBlockVMTC* img = (level < 0 || level > 4) ? nullptr : layer.GetImage(level);
  if (img == nullptr) return C;
  const int64_t ox = layer.GetMipmapOriginX(level), oy = layer.GetMipmapOriginY(level);
  auto pixel = [&](int64_t px, int64_t py) {
    return Inside(px, py, 0, 0, img->Width(), img->Height())
               ? img->getColor(int32_t(px), int32_t(py))
               : Cardinal(0);
  };
  C.all = pixel(x + ox, y + oy);
  const TLevelGeometry g = LevelGeometry(level);
  const sRect& F = g.first;
  if (!FCopySrc && Inside(x, y, F.x0, F.y0, F.x1, F.y1)) {
    C.A =
        uint8_t(Product255(C.A, 255 - MaskAt(level, int64_t(x) + g.mask.x, int64_t(y) + g.mask.y)));
  }
  const int64_t sx = int64_t(x) - g.offset.x, sy = int64_t(y) - g.offset.y;
  if (Inside(sx, sy, F.x0, F.y0, F.x1, F.y1)) {
    sBGRA S;
    S.all = pixel(sx + ox, sy + oy);
    const uint32_t m = MaskAt(level, sx + g.mask.x, sy + g.mask.y);
    BlendPutNormal(&C, S.all, Product255(S.A, m));
  }
  return C;
}

void TSelectMove::CopyPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                   int32_t level) const {
  CopyMoveImage(dst, layer, box, 0, 0, level);
}

void TSelectMove::BltPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                  int32_t level) const {
  BltMoveImage(dst, layer, box, level);
}

void TSelectMove::MixPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                  int32_t level) const {
  MixMoveImage(dst, layer, box, level);
}

Cardinal TSelectMove::PreviewColor(const CLayerData& layer, int32_t x, int32_t y) const {
  return GetColor(layer, x, y, 0).all;
}

// A layer transformed together with its selection: the unselected part of
// the layer stays where it is (its alpha scaled by 255 - m), and the selected
// part (its alpha scaled by m) is drawn transformed over it. Both read the
// engine's copy of the mask, taken before the document's mask was moved.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/boxBands.h"
#include "main/raster/channel.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "main/transform/ripmapSampling.h"
#include "main/transform/selectTransform.h"
#include "main/transform/selectTransformDetail.h"

using namespace selection_detail;

namespace {

constexpr Cardinal kClearColor = 0x00FFFFFFu;

// The layer's pixel at a paper position (transparent white off the image).
sBGRA LayerPixel(const CLayerData& layer, int64_t paperX, int64_t paperY) {
  return PixelOf(*layer.Image(), paperX + layer.viewPos.x, paperY + layer.viewPos.y);
}

// D with its alpha scaled by the part that stays: a (255 - m) / 255.
sBGRA Unselected(sBGRA d, int32_t m) {
  d.A = uint8_t(Product255(d.A, Cardinal(255 - m)));
  return d;
}

// The nearest previews split their box into bands of this many rows.
constexpr int32_t kPreviewBandRows = 32;

struct TClearStop {
  std::atomic<bool>& flag;
  ~TClearStop() { flag.store(false); }
};

// What the nearest-neighbour preview of a layer with its selection reads.
struct TNearestWithMask {
  const CBlockVMTC& src;  // the layer's pixels
  const CBlockVCH& mask;  // the engine's copy of the mask
  int64_t lox, loy;       // the layer's origin on the paper
  int64_t mox, moy;       // the mask copy's origin on the paper
  sRect R;                // the layer's content, in its own pixels
  sRect TR;               // the transformed region, in level pixels
  bool transformed;       // the centre table describes this frame
  const TSelectTransform& engine;
};

// The nearest-neighbour preview over the rows of box at `level`: each pixel
// is the layer's own pixel with its alpha scaled by the unselected part,
// a (255 - m) div 255, with the transformed pixel (its alpha scaled by the
// mask at its source) blended over it, put with the opacity o. Pixel by
// pixel what the general loop of TransformLayerWithMask computes for the
// nearest method; the rows read the images through tile readers of their
// own and keep every pixel in a register. With a row form of the put, a row
// is gathered into buf (box.w pixels) and handed over at once: the row form
// puts each pixel at coverage o a div 255, the bytes of the per-pixel put.
void PreviewWithMaskNearestRows(const TNearestWithMask& a, TMTC& dst, const sBox& box,
                                int32_t level, uint32_t o, TSelectTransform::TPreviewPut put,
                                fptrBlendRow row, sBGRA* buf) {
  CBlockVMTC::TPixelReader layerAt(a.src), sourceAt(a.src);
  CBlockVCH::TPixelReader maskAt(a.mask), sourceMaskAt(a.mask);
  const int64_t lw = a.src.Width(), lh = a.src.Height();
  const int64_t mw = a.mask.Width(), mh = a.mask.Height();
  const sRect tb = a.engine.transformInfoBox();
  const std::vector<TTransformInfo>& table = a.engine.transformInfoArray();
  const int64_t tw = int64_t(tb.x1) - tb.x0;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    const int64_t py = int64_t(y) << level;
    const int64_t ly = py + a.loy, my = py + a.moy;
    const bool layerRow = ly >= 0 && ly < lh, maskRow = my >= 0 && my < mh;
    const bool transformRow = a.transformed && a.TR.y0 <= y && y < a.TR.y1;
    // The table's row when the table holds all of it; otherwise each pixel
    // asks transformInfoAt.
    const TTransformInfo* infoRow = nullptr;
    if (transformRow && tb.y0 <= y && y < tb.y1 &&
        uint64_t(int64_t(y) - tb.y0 + 1) * uint64_t(tw) <= table.size()) {
      infoRow = table.data() + (int64_t(y) - tb.y0) * tw;
    }
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      const int64_t px = int64_t(x) << level;
      const int64_t lx = px + a.lox, mx = px + a.mox;
      Cardinal d = layerRow && lx >= 0 && lx < lw ? layerAt(int32_t(lx), int32_t(ly)) : kClearColor;
      const Cardinal m = maskRow && mx >= 0 && mx < mw ? maskAt(int32_t(mx), int32_t(my)) & 0xFFu : 0;
      d = (d & 0x00FFFFFFu) | (Product255(d >> 24, 255 - m) << 24);
      if (transformRow && a.TR.x0 <= x && x < a.TR.x1) {
        const TTransformInfo* info;
        if (infoRow != nullptr) {
          info = x >= tb.x0 && x < tb.x1 ? infoRow + (int64_t(x) - tb.x0) : nullptr;
        } else {
          info = a.engine.transformInfoAt(x, y);
        }
        if (info != nullptr && info->tiTransformCenter.x != kNoSourcePos) {
          const int64_t sx = (int64_t(info->tiTransformCenter.x) >> 6) + a.lox;
          const int64_t sy = (int64_t(info->tiTransformCenter.y) >> 6) + a.loy;
          const int64_t smx = sx - a.lox + a.mox, smy = sy - a.loy + a.moy;
          if (IsInside(a.R, sx, sy) && smx >= 0 && smy >= 0 && smx < mw && smy < mh) {
            Cardinal s = sourceAt(int32_t(sx), int32_t(sy));
            const Cardinal sa = Product255(s >> 24, sourceMaskAt(int32_t(smx), int32_t(smy)) & 0xFFu);
            s = (s & 0x00FFFFFFu) | (sa << 24);
            // BlendPutNormal (&d, s, sa), its whole-pixel cases in place.
            if (sa == 0) {
            } else if (sa == 255 || (d >> 24) == 0) {
              d = s;
            } else {
              sBGRA b;
              b.all = d;
              BlendPutNormal(&b, s, sa);
              d = b.all;
            }
          }
        }
      }
      if (row != nullptr) {
        buf[x - box.x].all = d;
      } else {
        put(dst.pixelAt(x, y), d, Product255(d >> 24, o));
      }
    }
    if (row != nullptr) row(dst.pixelAt(box.x, y), buf, size_t(box.w), o);
  }
}

// The preview over box in bands of rows over pool; the centre table is
// complete before the bands start and only read by them.
void PreviewWithMaskNearest(const TNearestWithMask& a, TMTC& dst, const sBox& box, int32_t level,
                            uint32_t o, TSelectTransform::TPreviewPut put,
                            platform::BandPool& pool) {
  const fptrBlendRow row = FindSourceAlphaRow(put);
  (void)RunBoxBands(pool, box, kPreviewBandRows, [&](const sBox& band) {
    std::vector<sBGRA> buf(row != nullptr ? size_t(band.w) : 0);
    PreviewWithMaskNearestRows(a, dst, band, level, o, put, row, buf.data());
  });
}

}  // namespace

// The copy's value at a paper position: 0 where the mask has no tile, the
// background of an uncommitted tile.
int32_t TSelectTransform::baseMaskValue(int64_t paperX, int64_t paperY) const {
  const CBlockVCH& img = *FBaseMask->Image();
  const int64_t x = paperX + FBaseMask->viewPos.x, y = paperY + FBaseMask->viewPos.y;
  if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) return 0;
  return int32_t(img.getColor(int32_t(x), int32_t(y)) & 0xFFu);
}

// Reduction (0, 0) holds the layer over the first rectangle with each alpha
// scaled by the mask (a m div 255, colours kept); the first rectangle of a
// transform of both is the selection's own rectangle.
bool TSelectTransform::buildMaskedRipmaps(int32_t nx, int32_t ny, const CLayerData& layer) {
  if (!ensureRipmaps()) return false;
  nx = std::clamp(nx, 0, FXRipmapCount - 1);
  ny = std::clamp(ny, 0, FYRipmapCount - 1);
  CBlockVMTC& base = *FRipmapArray[0];
  base.ClearAll();
  const int64_t fx = detail::FloorToInt32(FFirstPoints[mtTopLeft].x);
  const int64_t fy = detail::FloorToInt32(FFirstPoints[mtTopLeft].y);
  const int32_t w = std::min(FFirstWidth, base.Width()), h = std::min(FFirstHeight, base.Height());
  for (int32_t v = 0; v < h; ++v) {
    for (int32_t u = 0; u < w; ++u) {
      sBGRA c = LayerPixel(layer, fx + u, fy + v);
      if (c.all == kClearColor) continue;
      c.A = uint8_t(uint32_t(c.A) * uint32_t(baseMaskValue(fx + u, fy + v)) / 255u);
      base.setPixel(u, v, c.all);
    }
  }
  sRect W;
  W.x0 = 0, W.y0 = 0, W.x1 = std::max(w, 0), W.y1 = std::max(h, 0);
  halveRipmaps(nx, ny, W);
  return true;
}

bool TSelectTransform::TransformLayerWithMask(TMTC& dst, const CLayerData& layer, sBox box,
                                              int32_t level, uint8_t opacity, TPreviewPut put) {
  TClearStop clearStop{FStopMergeFlag};
  if (FBaseMask == nullptr || FBaseMask->Image() == nullptr) return false;
  if (layer.Image() == nullptr || level < 0 || level > 4 || put == nullptr) return true;
  if (!ClipBoxToImage(box, dst)) return true;
  const uint32_t o = Product255(layer.Opacity(), opacity);
  if (o == 0) return true;
  sRect R;
  const bool hasContent = layer.findRect(&R);
  const sRect TR = PreviewRegion(snapViewPoints(), FPaperSize, level);
  const eMappingMethod method = FMappingType.load();
  const CBlockVMTC& src = *layer.Image();
  const int64_t lox = layer.viewPos.x, loy = layer.viewPos.y;
  // The filtered methods draw their transformed part at level 0 only; at
  // other levels the layer shows its unselected part alone.
  bool transformed = hasContent && (method == mmNearestNeighbor || level == 0);
  sFRect Rp{};
  try {
    if (transformed && method == mmNearestNeighbor) {
      if (!FPosCalculated.load() || FCalcPosIndex.load() != level) {
        transformed = CalcTransformPos(level);
      }
    } else if (transformed && method == mmIntegration) {
      if (!FPosCalculated.load() || FCalcPosIndex.load() != 0) transformed = CalcTransformPos(0);
      if (!fillBaseImage(layer, R)) return false;
      if (!FSplitChannel) FSplitChannel = std::make_unique<TChannel>();
      if (!FSplitChannel->Resize(R.x1 - R.x0, R.y1 - R.y0)) return false;
      for (int32_t y = 0; y < R.y1 - R.y0; ++y) {
        for (int32_t x = 0; x < R.x1 - R.x0; ++x) {
          *FSplitChannel->seek(x, y) =
              uint8_t(baseMaskValue(int64_t(R.x0) + x - lox, int64_t(R.y0) + y - loy));
        }
      }
      Rp.x0 = Single(R.x0 - lox), Rp.y0 = Single(R.y0 - loy);
      Rp.x1 = Single(R.x1 - lox), Rp.y1 = Single(R.y1 - loy);
    } else if (transformed && method == mmAnisotropic) {
      if (!FPosCalculated.load() || FCalcPosIndex.load() != 0) {
        int32_t mu, mv;
        if (!calcTransformInfo(mu, mv)) return true;
      }
      if (FStopMergeFlag.load()) return true;
      if (!buildMaskedRipmaps(FMaxXRipmapLevel + 1, FMaxYRipmapLevel + 1, layer)) return false;
      if (FStopMergeFlag.load()) return true;
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  if (method == mmNearestNeighbor) {
    const TNearestWithMask a{src, *FBaseMask->Image(), lox, loy, FBaseMask->viewPos.x,
                             FBaseMask->viewPos.y, R, TR, transformed, *this};
    try {
      PreviewWithMaskNearest(a, dst, box, level, o, put, bandPool());
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  const int64_t f0x = int64_t(detail::FloorToInt32(FFirstPoints[mtTopLeft].x)) * 64;
  const int64_t f0y = int64_t(detail::FloorToInt32(FFirstPoints[mtTopLeft].y)) * 64;
  const int64_t f2x = int64_t(detail::CeilToInt32(FFirstPoints[mtBottomRight].x)) * 64;
  const int64_t f2y = int64_t(detail::CeilToInt32(FFirstPoints[mtBottomRight].y)) * 64;
  // Readers of the layer and the mask copy along the rows, and of both at
  // the transformed positions.
  const CBlockVCH& mimg = *FBaseMask->Image();
  const int64_t mox = FBaseMask->viewPos.x, moy = FBaseMask->viewPos.y;
  CBlockVMTC::TPixelReader layerAt(src), sourceAt(src);
  CBlockVCH::TPixelReader maskAt(mimg), sourceMaskAt(mimg);
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    if (method == mmAnisotropic && FStopMergeFlag.load(std::memory_order_relaxed)) return true;
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      const int64_t px = int64_t(x) << level, py = int64_t(y) << level;
      sBGRA D;
      if (method == mmIntegration && level == 0) {
        D.all = hasContent && IsInside(R, px + lox, py + loy)
                    ? FBaseImage->getColor(int32_t(px + lox - R.x0), int32_t(py + loy - R.y0))
                    : kClearColor;
      } else {
        // LayerPixel through the row reader.
        const int64_t lx = px + lox, ly = py + loy;
        D.all = lx < 0 || ly < 0 || lx >= src.Width() || ly >= src.Height()
                    ? kClearColor
                    : layerAt(int32_t(lx), int32_t(ly));
      }
      {
        // baseMaskValue through the row reader.
        const int64_t mx = px + mox, my = py + moy;
        const int32_t m = mx < 0 || my < 0 || mx >= mimg.Width() || my >= mimg.Height()
                              ? 0
                              : int32_t(maskAt(int32_t(mx), int32_t(my)) & 0xFFu);
        D = Unselected(D, m);
      }
      if (transformed && IsInside(TR, x, y)) {
        sBGRA S;
        bool has = false;
        if (method == mmNearestNeighbor) {
          const TTransformInfo* info = transformInfoAt(x, y);
          if (info != nullptr && info->tiTransformCenter.x != kNoSourcePos) {
            const int64_t sx = (int64_t(info->tiTransformCenter.x) >> 6) + lox;
            const int64_t sy = (int64_t(info->tiTransformCenter.y) >> 6) + loy;
            const int64_t mx = sx - lox + mox, my = sy - loy + moy;
            if (IsInside(R, sx, sy) && mx >= 0 && my >= 0 && mx < mimg.Width() &&
                my < mimg.Height()) {
              S.all = sourceAt(int32_t(sx), int32_t(sy));
              S.A = uint8_t(Product255(S.A, sourceMaskAt(int32_t(mx), int32_t(my)) & 0xFFu));
              has = true;
            }
          }
        } else if (method == mmIntegration) {
          sFPos c[4];
          has = calcPosCorners(x, y, c) &&
                integrationSample(c, Rp, sFPos{Rp.x0, Rp.y0}, FSplitChannel.get(), S);
        } else if (const TTransformInfo* info = transformInfoAt(x, y)) {
          const int64_t cx = info->tiTransformCenter.x, cy = info->tiTransformCenter.y;
          if (cx != kNoSourcePos && f0x <= cx && cx < f2x && f0y <= cy && cy < f2y) {
            S = sampleRipmap(*info, false);
            has = true;
          }
        }
        if (has) BlendPutNormal(&D, S.all, S.A);
      }
      put(dst.pixelAt(x, y), D.all, Product255(D.A, o));
    }
  }
  return true;
}

bool TSelectTransform::CopyTransformImageWithMask(TMTC& dst, const CLayerData& layer, sBox box,
                                                  int32_t dx, int32_t dy, int32_t level) {
  if (FBaseMask == nullptr || FBaseMask->Image() == nullptr) return false;
  if (layer.Image() == nullptr || level != 0) return true;
  if (!ClipBoxToImage(box, dst)) return true;
  // The apply has every method forced to the anisotropic one; nearest
  // neighbour, which it cannot render, would have emptied the layer.
  eMappingMethod method = FMappingType.load();
  if (method == mmNearestNeighbor) method = mmAnisotropic;
  try {
    if (FTransformProcVersion == 0) {
      // The oldest procedure knows area integration only; any other method
      // would render nothing and so empty the layer, so it integrates too.
      return withMaskIntegrationV0(dst, layer, box, dx, dy);
    }
    return method == mmIntegration ? withMaskIntegration(dst, layer, box, dx, dy)
                                   : withMaskAnisotropic(dst, layer, box, dx, dy);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool TSelectTransform::withMaskIntegrationV0(TMTC& dst, const CLayerData& layer, sBox box,
                                             int32_t dx, int32_t dy) {
  const int64_t lox = layer.viewPos.x, loy = layer.viewPos.y;
  sRect R;
  const bool hasContent = layer.findRect(&R);
  if (hasContent) {
    if (!fillBaseImage(layer, R)) return false;
    if (!FSplitChannel) FSplitChannel = std::make_unique<TChannel>();
    if (!FSplitChannel->Resize(R.x1 - R.x0, R.y1 - R.y0)) return false;
    for (int32_t y = 0; y < R.y1 - R.y0; ++y) {
      for (int32_t x = 0; x < R.x1 - R.x0; ++x) {
        *FSplitChannel->seek(x, y) =
            uint8_t(baseMaskValue(int64_t(R.x0) + x - lox, int64_t(R.y0) + y - loy));
      }
    }
    if (!FAllPosCalculated.load() || FCalcPosIndex.load() != 0) {
      if (!CalcAllTransformPos(0)) return false;
    }
  }
  sFRect Rp{};
  if (hasContent) {
    Rp.x0 = Single(R.x0 - lox), Rp.y0 = Single(R.y0 - loy);
    Rp.x1 = Single(R.x1 - lox), Rp.y1 = Single(R.y1 - loy);
  }
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      const int64_t px = int64_t(x) + dx, py = int64_t(y) + dy;
      sBGRA D;
      D.all = kClearColor;
      if (hasContent && IsInside(R, px + lox, py + loy)) {
        D.all = FBaseImage->getColor(int32_t(px + lox - R.x0), int32_t(py + loy - R.y0));
        D = Unselected(D, baseMaskValue(px, py));
      }
      sFPos c[4];
      sBGRA S;
      if (hasContent && calcPosCorners(px, py, c) &&
          integrationSample(c, Rp, sFPos{Rp.x0, Rp.y0}, FSplitChannel.get(), S)) {
        BlendPutNormal(&D, S.all, S.A);
      }
      dst.pixelAt(x, y)->all = D.all;
    }
  }
  return true;
}

bool TSelectTransform::withMaskIntegration(TMTC& dst, const CLayerData& layer, sBox box,
                                           int32_t dx, int32_t dy) {
  const int64_t lox = layer.viewPos.x, loy = layer.viewPos.y;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      dst.pixelAt(x, y)->all = LayerPixel(layer, int64_t(x) + dx, int64_t(y) + dy).all;
    }
  }
  sRect Fi;
  calcFirstRect(&Fi);
  sBox fb{int32_t(int64_t(Fi.x0) - dx), int32_t(int64_t(Fi.y0) - dy), Fi.x1 - Fi.x0,
          Fi.y1 - Fi.y0};
  if (ClipBoxToImage(fb, dst)) {
    for (int32_t y = fb.y; y < fb.y + fb.h; ++y) {
      for (int32_t x = fb.x; x < fb.x + fb.w; ++x) {
        sBGRA* p = dst.pixelAt(x, y);
        const uint32_t m = uint32_t(baseMaskValue(int64_t(x) + dx, int64_t(y) + dy));
        p->A = uint8_t(uint32_t(p->A) * (255u - m) / 255u);
      }
    }
  }
  // Both copies on the destination's grid: pixel (i, j) is paper
  // (i + dx, j + dy).
  if (!FBaseImage) FBaseImage = std::make_unique<TMTC>();
  if (!FBaseChannel) FBaseChannel = std::make_unique<TChannel>();
  if (!FBaseImage->Resize(dst.Width(), dst.Height())) return false;
  if (!FBaseChannel->Resize(dst.Width(), dst.Height())) return false;
  const CBlockVMTC& limg = *layer.Image();
  for (int32_t y = 0; y < dst.Height(); ++y) {
    for (int32_t x = 0; x < dst.Width(); ++x) {
      const int64_t tx = int64_t(x) + dx + lox, ty = int64_t(y) + dy + loy;
      const bool in = tx >= 0 && ty >= 0 && tx < limg.Width() && ty < limg.Height();
      FBaseImage->pixelAt(x, y)->all = in ? limg.getColor(int32_t(tx), int32_t(ty)) : 0;
      *FBaseChannel->seek(x, y) = uint8_t(baseMaskValue(int64_t(x) + dx, int64_t(y) + dy));
    }
  }
  if (!FAllPosCalculated.load() || FCalcPosIndex.load() != 0) {
    if (!CalcAllTransformPos(0)) return false;
  }
  sFRect Rf{};
  Rf.x0 = Single(Fi.x0), Rf.y0 = Single(Fi.y0), Rf.x1 = Single(Fi.x1), Rf.y1 = Single(Fi.y1);
  const sFPos origin{Single(dx), Single(dy)};
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      const int64_t px = int64_t(x) + dx, py = int64_t(y) + dy;
      sFPos c[4];
      sBGRA S;
      if (calcPosCorners(px, py, c) &&
          integrationSample(c, Rf, origin, FBaseChannel.get(), S)) {
        BlendPutNormal(dst.pixelAt(x, y), S.all, S.A);
      }
    }
  }
  return true;
}

bool TSelectTransform::withMaskAnisotropic(TMTC& dst, const CLayerData& layer, sBox box,
                                           int32_t dx, int32_t dy) {
  if (!FAllPosCalculated.load() || FCalcPosIndex.load() != 0) {
    int32_t mu, mv;
    if (!calcAllTransformInfo(mu, mv)) return false;
  }
  if (!buildMaskedRipmaps(FMaxXRipmapLevel + 1, FMaxYRipmapLevel + 1, layer)) return false;
  const int64_t f0x = int64_t(detail::FloorToInt32(FFirstPoints[mtTopLeft].x)) * 64;
  const int64_t f0y = int64_t(detail::FloorToInt32(FFirstPoints[mtTopLeft].y)) * 64;
  const int64_t f2x = int64_t(detail::CeilToInt32(FFirstPoints[mtBottomRight].x)) * 64;
  const int64_t f2y = int64_t(detail::CeilToInt32(FFirstPoints[mtBottomRight].y)) * 64;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    if (FStopMergeFlag.load(std::memory_order_relaxed)) return true;
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      const int64_t px = int64_t(x) + dx, py = int64_t(y) + dy;
      sBGRA D = Unselected(LayerPixel(layer, px, py), baseMaskValue(px, py));
      if (const TTransformInfo* info = transformInfoAt(px, py)) {
        const int64_t cx = info->tiTransformCenter.x, cy = info->tiTransformCenter.y;
        if (cx != kNoSourcePos && f0x <= cx && cx < f2x && f0y <= cy && cy < f2y) {
          const sBGRA S = sampleRipmap(*info, true);
          BlendPutNormal(&D, S.all, S.A);
        }
      }
      dst.pixelAt(x, y)->all = D.all;
    }
  }
  return true;
}

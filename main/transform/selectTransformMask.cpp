// The selection mask through the free-transform frame: the engine's own copy
// of the mask taken when the transform starts (and given back when it is
// cancelled), the point-sampled preview the selection outline is drawn from,
// and the apply that renders the transformed mask at full resolution by area
// integration or from mask ripmaps.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/imkit.h"
#include "main/raster/ripmap.h"
#include "main/raster/vch.h"
#include "main/transform/ripmapSampling.h"
#include "main/transform/selectTransform.h"
#include "main/transform/selectTransformDetail.h"

using namespace selection_detail;

namespace {

// The area average of the mask copy over the source footprint of one pixel,
// its four mapped corners c, inside the source rectangle Rp (the copy's
// pixel (0, 0) is Rp's corner). A footprint partly outside Rp keeps the
// covered share of its value. False for no sample.
bool IntegrationSampleMask(const sFPos* c, const sFRect& Rp, const TChannel& base,
                           uint8_t& out) {
  sFRect F{};
  Single aFull = 0, aClip = 0;
  if (!ClipFootprint(c, Rp, F, aFull, aClip)) return false;
  sRect fp;
  fp.x0 = detail::FloorToInt32((F.x0 - Rp.x0) * 64);
  fp.y0 = detail::FloorToInt32((F.y0 - Rp.y0) * 64);
  fp.x1 = detail::FloorToInt32((F.x1 - Rp.x0) * 64);
  fp.y1 = detail::FloorToInt32((F.y1 - Rp.y0) * 64);
  uint8_t v = 0;
  (void)ScaleChannelToBuffer(v, base, fp);
  if (aClip < aFull) v = uint8_t(std::clamp(roundHalfAway(aClip * Single(v) / aFull), 0, 255));
  out = v;
  return true;
}

}  // namespace

bool TSelectTransform::setSrcMask(CMaskData* mask, int32_t /*paperWidth*/,
                                  int32_t /*paperHeight*/) {
  sRect enb;
  if (mask == nullptr || !mask->hasMask() || !mask->getMaskEnbRect(enb)) return false;
  std::unique_ptr<CMaskData> copy = CMaskData::Clone(*mask);
  if (copy == nullptr) return false;
  FModify = false;
  FBaseMask = std::move(copy);
  mask->viewPos = TPoint{0, 0};
  FIsTransformSelect = true;
  return true;
}

void TSelectTransform::transformCancel() {
  CMaskData* active = FMaskMngr != nullptr ? FMaskMngr->getActiveMask() : nullptr;
  if (FIsTransformSelect && active != nullptr && FBaseMask != nullptr &&
      FBaseMask->Image() != nullptr) {
    const CBlockVCH& base = *FBaseMask->Image();
    // Tile for tile needs the copy's grid; a mask that was given another
    // size in the meantime is made anew first.
    const CBlockVCH* img = active->Image();
    if (img == nullptr || img->Width() != base.Width() || img->Height() != base.Height()) {
      (void)active->createMask(base.Width(), base.Height());
    }
    for (int32_t level = 0; level < CMaskData::kLevelCount; ++level) {
      CBlockVCH* d = active->GetMipmap(level);
      const CBlockVCH* s = FBaseMask->GetMipmap(level);
      if (d != nullptr && s != nullptr) (void)d->simpleCopy(*s);
    }
    active->viewPos = FBaseMask->viewPos;
  }
  FIsTransformSelect = false;
  FIsTransformImage = false;
  releaseTables();
}

// The centres of `level` for the point-sampled previews. Tables already
// valid for the level are reused, except the corner grid of the integration
// method, which holds no centres. The centres are marked valid only for the
// nearest-neighbour method, whose layer preview reads nothing else: the
// other methods need footprints or corners this table lacks.
bool TSelectTransform::ensurePreviewCentres(int32_t level) {
  const eMappingMethod method = FMappingType.load();
  if (method != mmIntegration && FPosCalculated.load() && FCalcPosIndex.load() == level) {
    return true;
  }
  FPosCalculated.store(false);
  // The fill takes over the table an apply may have filled, also when it
  // fails for memory half way.
  FAllPosCalculated.store(false);
  if (!calcTransformCenter(level)) return false;
  if (FStopMergeFlag.load()) return false;
  if (method == mmNearestNeighbor) {
    FCalcPosIndex.store(level);
    FPosCalculated.store(true);
  }
  return true;
}

void TSelectTransform::CopyTransformMask(TChannel& dst, const sBox* box, int32_t level) {
  if (FBaseMask == nullptr || !FIsSetFirstParam || level < 0 || level > 4) return;
  const CBlockVCH* img = FBaseMask->GetMipmap(level);
  if (img == nullptr || !dst.isEnable()) return;
  sBox b = box != nullptr ? *box : sBox{0, 0, dst.Width(), dst.Height()};
  if (!ClipBoxToImage(b, dst)) return;
  if (!IntersectBox(b, PreviewRegion(snapViewPoints(), FPaperSize, level))) return;
  const int64_t ox = FBaseMask->getViewX(level), oy = FBaseMask->getViewY(level);
  const Single s = Single(1 << level);
  const sFPos F0 = FFirstPoints[mtTopLeft], F2 = FFirstPoints[mtBottomRight];
  sRect M;
  M.x0 = detail::FloorToInt32(F0.x / s + Single(ox));
  M.y0 = detail::FloorToInt32(F0.y / s + Single(oy));
  M.x1 = detail::CeilToInt32(F2.x / s + Single(ox));
  M.y1 = detail::CeilToInt32(F2.y / s + Single(oy));
  dst.PixelFill(0);
  if (!ensurePreviewCentres(level)) return;
  const int32_t shift = level + 6;
  for (int32_t y = b.y; y < b.y + b.h; ++y) {
    uint8_t* out = dst.seek(0, y);
    for (int32_t x = b.x; x < b.x + b.w; ++x) {
      const TTransformInfo* info = transformInfoAt(x, y);
      if (info == nullptr) continue;
      const TPoint c = info->tiTransformCenter;
      if (c.x == kNoSourcePos) continue;
      const int64_t n = (int64_t(c.x) >> shift) + ox, p = (int64_t(c.y) >> shift) + oy;
      if (!IsInside(M, n, p)) continue;
      out[x] = uint8_t(img->getColor(int32_t(n), int32_t(p)));
    }
  }
}

bool TSelectTransform::ensureMaskRipmaps() {
  if (FRipmapMaskArray.size() == size_t(FXRipmapCount) * size_t(FYRipmapCount)) return true;
  std::vector<std::unique_ptr<CBlockVCH>> maps;
  const int32_t w0 = std::max(TruncToInt(FFirstPoints[mtRight].x - FFirstPoints[mtLeft].x), 1);
  int32_t h = std::max(TruncToInt(FFirstPoints[mtBottom].y - FFirstPoints[mtTop].y), 1);
  for (int32_t j = 0; j < FYRipmapCount; ++j) {
    int32_t w = w0;
    for (int32_t i = 0; i < FXRipmapCount; ++i) {
      auto img = std::make_unique<CBlockVCH>(w, h);
      if (!img->isEnable()) return false;
      maps.push_back(std::move(img));
      w = (w + 1) / 2;
    }
    h = (h + 1) / 2;
  }
  FRipmapMaskArray.swap(maps);
  return true;
}

const CBlockVCH* TSelectTransform::maskRipmap(int32_t a, int32_t c) const {
  if (a < 0 || c < 0 || a >= FXRipmapCount || c >= FYRipmapCount) return nullptr;
  const size_t i = size_t(c) * size_t(FXRipmapCount) + size_t(a);
  return i < FRipmapMaskArray.size() ? FRipmapMaskArray[i].get() : nullptr;
}

// Reduction (0, 0) holds the mask's content R (mask coordinates) in
// first-rectangle coordinates; the chains halve it with the raster core's
// 8-bit halving. Every reduction is cleared first, so that a second build of
// one engine gives what the first gave.
bool TSelectTransform::buildMaskRipmaps(int32_t nx, int32_t ny, const sRect& R) {
  if (!ensureMaskRipmaps()) return false;
  nx = std::clamp(nx, 0, FXRipmapCount - 1);
  ny = std::clamp(ny, 0, FYRipmapCount - 1);
  auto at = [&](int32_t a, int32_t c) -> CBlockVCH& {
    return *FRipmapMaskArray[size_t(c) * size_t(FXRipmapCount) + size_t(a)];
  };
  CBlockVCH& base = at(0, 0);
  sBox all{0, 0, base.Width(), base.Height()};
  (void)base.fillArea(all, 0);
  const CBlockVCH& src = *FBaseMask->Image();
  const int32_t ox = R.x0 - FBaseMask->viewPos.x - TruncToInt(FFirstPoints[mtLeft].x);
  const int32_t oy = R.y0 - FBaseMask->viewPos.y - TruncToInt(FFirstPoints[mtTop].y);
  TPoint dpos{ox, oy};
  sBox sbox{R.x0, R.y0, R.x1 - R.x0, R.y1 - R.y0};
  (void)base.copyArea(src, dpos, sbox);
  sRect W;
  W.x0 = ox, W.y0 = oy, W.x1 = ox + (R.x1 - R.x0), W.y1 = oy + (R.y1 - R.y0);
  RunRipmapChains(nx, ny, W,
                  [&](int32_t a, int32_t c, int32_t fa, int32_t fc, const sRect& w, bool hx,
                      bool hy) {
                    CBlockVCH& d = at(a, c);
                    sBox dall{0, 0, d.Width(), d.Height()};
                    (void)d.fillArea(dall, 0);
                    sRect r = w;
                    if (hx && hy) {
                      (void)MakeHalfSizeVCH3(d, at(fa, fc), r);
                    } else if (hx) {
                      (void)MakeHalfSizeVCH(d, at(fa, fc), r);
                    } else {
                      (void)MakeHalfSizeVCH2(d, at(fa, fc), r);
                    }
                  });
  return true;
}

uint8_t TSelectTransform::sampleMaskRipmap(const TTransformInfo& info) const {
  const int64_t bx = int64_t(detail::FloorToInt32(FFirstPoints[mtTopLeft].x)) * 64;
  const int64_t by = int64_t(detail::FloorToInt32(FFirstPoints[mtTopLeft].y)) * 64;
  // Positions left of or above the first rectangle wrap to huge values,
  // which the sampler reads as outside.
  const uint32_t Px = uint32_t(int64_t(info.tiTransformCenter.x) - bx);
  const uint32_t Py = uint32_t(int64_t(info.tiTransformCenter.y) - by);
  // The level blend works on four bytes; a mask value rides in the first.
  auto S = [&](int32_t a, int32_t c) {
    const CBlockVCH& img = *FRipmapMaskArray[size_t(c) * size_t(FXRipmapCount) + size_t(a)];
    sBGRA v;
    v.all = SampleBicubicMask(img, int64_t(Px >> a), int64_t(Py >> c));
    return v;
  };
  return BlendRipmapLevels(info, FXRipmapCount, FYRipmapCount, S).B;
}

bool TSelectTransform::CopyTransformMask(TChannel& dst, const sBox* box, int32_t level,
                                         int32_t dx, int32_t dy) {
  if (FBaseMask == nullptr || FBaseMask->Image() == nullptr || !FIsSetFirstParam) return true;
  if (level != 0 || !dst.isEnable()) return true;
  struct TInvalidateApplyTables {
    std::atomic<bool>& flag;
    ~TInvalidateApplyTables() { flag.store(false); }
  } invalidate{FAllPosCalculated};
  sBox b = box != nullptr ? *box : sBox{0, 0, dst.Width(), dst.Height()};
  // Records of the newest procedure give the box in paper coordinates; the
  // older ones wrote only the part of the channel beyond (dx, dy), and their
  // replays keep doing so.
  if (FTransformProcVersion > 1) {
    b.x = int32_t(int64_t(b.x) - dx);
    b.y = int32_t(int64_t(b.y) - dy);
  }
  if (!ClipBoxToImage(b, dst)) return true;
  const sRect tbl = ApplyPixelBox();
  sRect CR;
  CR.x0 = int32_t(int64_t(tbl.x0) - dx), CR.y0 = int32_t(int64_t(tbl.y0) - dy);
  CR.x1 = int32_t(int64_t(tbl.x1) - dx), CR.y1 = int32_t(int64_t(tbl.y1) - dy);
  if (!IntersectBox(b, CR)) return true;
  const int64_t ox = FBaseMask->viewPos.x, oy = FBaseMask->viewPos.y;
  sRect Fi;
  calcFirstRect(&Fi);
  // The apply has every method forced to the anisotropic one; nearest
  // neighbour, which it cannot render, would have emptied the mask.
  eMappingMethod method = FMappingType.load();
  if (method == mmNearestNeighbor) method = mmAnisotropic;
  try {
    if (method == mmIntegration) {
      dst.PixelFill(0);
      if (!FBaseChannel) FBaseChannel = std::make_unique<TChannel>();
      if (!FBaseChannel->Resize(Fi.x1 - Fi.x0, Fi.y1 - Fi.y0)) return false;
      FBaseChannel->PixelFill(0);
      TPoint dpos{0, 0};
      sBox sbox{int32_t(ox + Fi.x0), int32_t(oy + Fi.y0), Fi.x1 - Fi.x0, Fi.y1 - Fi.y0};
      (void)FBaseMask->Image()->copyTo(*FBaseChannel, dpos, sbox, false);
      if (!FAllPosCalculated.load() || FCalcPosIndex.load() != 0) {
        if (!CalcAllTransformPos(0)) return false;
      }
      sFRect Rf{};
      Rf.x0 = Single(Fi.x0), Rf.y0 = Single(Fi.y0), Rf.x1 = Single(Fi.x1), Rf.y1 = Single(Fi.y1);
      for (int32_t y = b.y; y < b.y + b.h; ++y) {
        uint8_t* out = dst.seek(0, y);
        for (int32_t x = b.x; x < b.x + b.w; ++x) {
          sFPos c[4];
          if (!calcPosCorners(int64_t(x) + dx, int64_t(y) + dy, c)) continue;
          uint8_t v;
          if (IntegrationSampleMask(c, Rf, *FBaseChannel, v)) out[x] = v;
        }
      }
      return true;
    }
    sRect R;
    if (!FBaseMask->Image()->findRect(R)) return true;
    if (!FAllPosCalculated.load() || FCalcPosIndex.load() != 0) {
      int32_t mu, mv;
      if (!calcAllTransformInfo(mu, mv)) return false;
    }
    if (!buildMaskRipmaps(FMaxXRipmapLevel + 1, FMaxYRipmapLevel + 1, R)) return false;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
      uint8_t* out = dst.seek(0, y);
      for (int32_t x = b.x; x < b.x + b.w; ++x) {
        const TTransformInfo* at = transformInfoAt(int64_t(x) + dx, int64_t(y) + dy);
        if (at == nullptr) continue;
        const TTransformInfo& info = *at;
        if (info.tiTransformCenter.x == kNoSourcePos) continue;
        const int64_t cx = int64_t(info.tiTransformCenter.x) + 64 * ox;
        const int64_t cy = int64_t(info.tiTransformCenter.y) + 64 * oy;
        if (!(int64_t(R.x0) * 64 <= cx && cx < int64_t(R.x1) * 64 && int64_t(R.y0) * 64 <= cy &&
              cy < int64_t(R.y1) * 64)) {
          continue;
        }
        out[x] = sampleMaskRipmap(info);
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

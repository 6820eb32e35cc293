// Rescaling masks with the document and mirroring a mask area.
#include "main/layers/mask2.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>
#include <utility>

#include "main/layers/mask2Detail.h"
#include "main/layers/waitCursorScope.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/debugOutput.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

using detail::mask2::FitsInt32;
using detail::mask2::ToPoint;

namespace {

constexpr std::string_view kZoomMaskDebug = "makeZoomMask: Exception!";

}  // namespace

// ===========================================================================
// CMaskMngr: rescaling

std::unique_ptr<CMaskData> CMaskMngr::makeResizeMask(int32_t i, const sSize& newPaperSize,
                                                     int32_t method) const {
  // Method 1 scales with FilterSmallenHQ and method 2 with scaleMaskImage; any other value makes
  // the caller's whole rescale fail.
  if (method != 1 && method != 2) return nullptr;
  const CMaskData* src = getMask(i);
  if (src == nullptr) return nullptr;
  const sSize paper = paperSize();
  // Zero or negative sizes are refused here, before the ratios below divide by the old paper size.
  if (paper.x <= 0 || paper.y <= 0 || newPaperSize.x <= 0 || newPaperSize.y <= 0) return nullptr;
  try {
    auto mask = std::make_unique<CMaskData>(src->getIndex());
    mask->SetCaption(src->Caption());
    // A source without an image yields an empty mask with the same index and caption, not a
    // failure.
    if (!src->hasMask()) return mask;
    // 16.16 ratios, rounded to nearest (ties to even) from the quotient in
    // extended precision.
    const int64_t rx = std::llrint(static_cast<long double>(newPaperSize.x) / paper.x * 65536.0L);
    // Example: a paper going from 200 to 300 gives 1.5, stored as 98304; a width of 101 then
    // becomes 98304 * 101 >> 16 = 151, the half dropped.
    const int64_t ry = std::llrint(static_cast<long double>(newPaperSize.y) / paper.y * 65536.0L);
    const CBlockVCH& img = *src->Image();
    const int64_t w = (rx * img.Width()) >> 16;
    const int64_t h = (ry * img.Height()) >> 16;
    // Arithmetic shifts: negative offsets round towards minus infinity.
    const int64_t vx = (int64_t{src->viewPos.x} * rx) >> 16;
    const int64_t vy = (int64_t{src->viewPos.y} * ry) >> 16;
    // The products can leave the int32 range for large ratios; such a mask is refused rather than
    // wrapped. Example: viewPos.x of -3 at ratio 1.5 gives -4.5, stored as -5.
    if (!FitsInt32(w) || !FitsInt32(h) || !FitsInt32(vx) || !FitsInt32(vy)) return nullptr;
    mask->viewPos = TPoint{int32_t(vx), int32_t(vy)};
    // A selection too small to keep a pixel at the new resolution selects
    // nothing.
    if (w <= 0 || h <= 0) return mask;
    // Commit failures raised while this scope lives are counted; they are read only after the
    // image and mipmap are done, so a failed commit anywhere rejects the mask.
    CCommitWarningScope oneWarning;
    if (!mask->createMask(int32_t(w), int32_t(h))) return nullptr;
    if (method == 1) {
      img.FilterSmallenHQ(*mask->Image());
    } else if (!scaleMaskImage(img, *mask->Image())) {
      return nullptr;
    }
    // The mipmap is rebuilt from the scaled image before the failure check and before the preview
    // is made at the new paper size.
    mask->updateMipmap();
    if (oneWarning.failures() > 0) return nullptr;
    mask->makePreview(newPaperSize.x, newPaperSize.y);
    return mask;
  } catch (const std::bad_alloc&) {
    // The partly built mask is freed by its unique_ptr.
    return nullptr;
  }
}

bool CMaskMngr::changeResolution(const sSize& newPaperSize, int32_t method) {
  for (int32_t i = 0; i < getMaskCount(); ++i) {
    std::unique_ptr<CMaskData> mask = makeResizeMask(i, newPaperSize, method);
    // A failure at mask i leaves masks 0 to i - 1 already replaced and the rest at the old size.
    if (mask == nullptr) return false;
    // Each entry is read once by makeResizeMask before it is replaced, so the replacement never
    // feeds a later step.
    FList[size_t(i)] = std::move(mask);
  }
  return true;
}

bool CMaskMngr::changeResolutionOld(const sSize& newPaperSize) {
  return changeResolution(newPaperSize, 1);
}

bool CMaskMngr::changeResolutionHQ(const sSize& newPaperSize) {
  return changeResolution(newPaperSize, 2);
}

std::unique_ptr<CMaskMngr> CMaskMngr::makeZoomMask(const sSize& newPaperSize,
                                                   int32_t method) const {
  WaitCursorScope waitCursor;
  // Both failure paths go through this, so every failure writes the debug line before returning
  // nullptr.
  auto fail = [] {
    DebugOutput(kZoomMaskDebug);
    return nullptr;
  };
  try {
    auto list = std::make_unique<CMaskMngr>(ownerObj, 16);
    // Emptied so that the new list holds exactly the resized masks, at the same indices as this
    // one.
    list->deleteAll();
    list->FList.reserve(FList.size());
    for (int32_t i = 0; i < getMaskCount(); ++i) {
      std::unique_ptr<CMaskData> mask = makeResizeMask(i, newPaperSize, method);
      // Unlike changeResolution, this manager is never changed; a failure drops the whole new
      // list.
      if (mask == nullptr) return fail();
      list->FList.push_back(std::move(mask));
    }
    // The active mask keeps its index in the copy.
    list->curIndex = curIndex;
    return list;
  } catch (const std::bad_alloc&) {
    return fail();
  }
}

std::unique_ptr<CMaskMngr> CMaskMngr::makeZoomMaskOld(const sSize& newPaperSize) const {
  return makeZoomMask(newPaperSize, 1);
}

std::unique_ptr<CMaskMngr> CMaskMngr::makeZoomMaskHQ(const sSize& newPaperSize) const {
  return makeZoomMask(newPaperSize, 2);
}

// ===========================================================================
// CScaleMaskImage

CScaleMaskImage::CScaleMaskImage(const CBlockVCH& src, CBlockVCH& dst)
    : srcImg(&src), dstImg(&dst) {
  srcSize = sSize{src.Width(), src.Height()};
  dstSize = sSize{dst.Width(), dst.Height()};
}

const uint8_t* CScaleMaskImage::SeekSrc(int32_t x, int32_t y) {
  TPoint p{x, y};
  ClampPointToSize(p, srcSize);
  const SBlockPack* pack = srcImg->seekBlock(p.x, p.y);
  // An uncommitted or absent block reads as its background byte, stored in FSrcBackground; the
  // returned pointer stays valid only until the next SeekSrc call.
  if (pack == nullptr || !pack->commit) {
    FSrcBackground = pack != nullptr ? uint8_t(pack->bgCol.all) : 0;
    return &FSrcBackground;
  }
  const int32_t mask = srcImg->BlockMask();
  // Block-local offset: for a block mask of 63 and a unit of 64, the point (130, 70) gives row 6,
  // column 2, and offset 6 * 64 + 2.
  return pack->vAddr + size_t(p.y & mask) * size_t(srcImg->BlockUnitSize()) + size_t(p.x & mask);
}

void* CScaleMaskImage::SeekDst(int32_t x, int32_t y) {
  // Unlike SeekSrc, nothing is clamped: a point outside the destination yields nullptr.
  if (!InBounds(x, y, dstSize.x, dstSize.y)) return nullptr;
  return dstImg->seekPixelNC(x, y);
}

bool scaleMaskImage(const CBlockVCH& source, CBlockVCH& destination) {
  if (!source.isEnable() || !destination.isEnable()) return false;
  CScaleMaskImage scaler(source, destination);
  const bool ok = scaler.scale(SBoxFromSize(*source.PSZ()), SBoxFromSize(*destination.PSZ()));
  // Memory is shrunk even after a failed scale, and the scale's result is returned unchanged.
  destination.shrinkMemory();
  return ok;
}

// ===========================================================================
// Mirroring a mask area

namespace {

// rect (paper) in source mask coordinates, limited to the source; false when
// nothing of it lies in the source.
bool sourceArea(const CMaskData& source, const sRect& rect, sRect& area) {
  const CBlockVCH& img = *source.Image();
  // Sums are formed in 64 bits so rect plus viewPos cannot overflow. Example: rect
  // (0,0)-(100,100), viewPos (-20,10) and an image of 60x200 give the area (0,10)-(60,110).
  const int64_t x0 = std::max<int64_t>(int64_t{rect.x0} + source.viewPos.x, 0);
  const int64_t y0 = std::max<int64_t>(int64_t{rect.y0} + source.viewPos.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{rect.x1} + source.viewPos.x, img.Width());
  const int64_t y1 = std::min<int64_t>(int64_t{rect.y1} + source.viewPos.y, img.Height());
  if (x1 <= x0 || y1 <= y0) return false;
  // The narrowing is exact because each value was clamped into the range 0 to the image side.
  area = sRect{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)};
  return true;
}

// Source pixel (x, y) lies over destination pixel (x + d.x, y + d.y).
bool destinationShift(const CMaskData& destination, const CMaskData& source, TPoint& d) {
  // False when either difference does not fit an int32.
  return ToPoint(int64_t{destination.viewPos.x} - source.viewPos.x,
                 int64_t{destination.viewPos.y} - source.viewPos.y, d);
}

}  // namespace

namespace {

// The mirror of flipMaskAreaLR (vertical false: band by band of one tile row,
// mirrored left-right) and flipMaskAreaTB (vertical true: by tile columns,
// mirrored top-bottom).
bool flipMaskArea(CMaskData& destination, const CMaskData& source, TChannel& band,
                  const sRect& rect, bool vertical) {
  if (!source.hasMask() || !destination.hasMask() || !band.isEnable()) return false;
  sRect area;
  TPoint shift;
  if (!sourceArea(source, rect, area) || !destinationShift(destination, source, shift))
    return false;
  const CBlockVCH& src = *source.Image();
  CBlockVCH& dst = *destination.Image();
  const int32_t unit = src.BlockUnitSize();
  // Along the mirror: the whole area; across it: one tile at a time.
  const int32_t along = vertical ? area.y1 - area.y0 : area.x1 - area.x0;
  const int32_t first = vertical ? area.x0 : area.y0;
  const int32_t last = vertical ? area.x1 : area.y1;
  // The band must hold one whole strip: the full area along the mirror and a full tile across it.
  if ((vertical ? band.Height() : band.Width()) < along ||
      (vertical ? band.Width() : band.Height()) < unit)
    return false;
  CCommitWarningScope oneWarning;
  const int32_t shiftBits = src.BlockShift();
  // Example: with a block shift of 6, first 100 and last 300, t runs from 1 to 4; t = 1 gives a0 =
  // 100 and across 28, and t = 4 gives a0 = 256 and across 44.
  for (int32_t t = first >> shiftBits; t <= (last - 1) >> shiftBits; ++t) {
    const int32_t a0 = std::max(first, t << shiftBits);
    const int32_t across = std::min(last, (t + 1) << shiftBits) - a0;
    const int32_t w = vertical ? across : along;
    const int32_t h = vertical ? along : across;
    const int32_t x0 = vertical ? a0 : area.x0;
    const int32_t y0 = vertical ? area.y0 : a0;
    // The band is reused for every strip, so its w x h corner is cleared to 0 before each copy.
    band.fillBox(0, 0, w, h, 0);
    TPoint bpos{0, 0};
    sBox piece{x0, y0, w, h};
    src.copyTo(band, bpos, piece, false);
    if (vertical)
      band.flipTB(sRect{0, 0, w, h});
    else
      band.flipLR(sRect{0, 0, w, h});
    // Each strip lands at its own position shifted into the destination's coordinates; only its
    // content is mirrored, along the full area.
    TPoint dpos{x0 + shift.x, y0 + shift.y};
    sBox bandBox{0, 0, w, h};
    dst.copy(band, dpos, bandBox);
  }
  // Shrunk once after all strips are written.
  dst.shrinkMemory();
  return true;
}

}  // namespace

bool flipMaskAreaLR(CMaskData& destination, const CMaskData& source, TChannel& band,
                    const sRect& rect) {
  return flipMaskArea(destination, source, band, rect, false);
}

bool flipMaskAreaTB(CMaskData& destination, const CMaskData& source, TChannel& band,
                    const sRect& rect) {
  return flipMaskArea(destination, source, band, rect, true);
}

// The operations of the mask list: inserting, duplicating and copying masks,
// combining a channel with a mask, inverting, binding, cutting, shrinking.
#include "main/layers/mask2.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "main/layers/mask2Detail.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

using detail::mask2::FitsMask;
using detail::mask2::MaskRect64;
using detail::mask2::Rect64;
using detail::mask2::ToPoint;
using detail::mask2::UnionOf;

namespace {

// Shown by makeExtendMask after any failure to build the extended mask, once the commit scope
// inside the build has closed.
constexpr std::string_view kExtendMaskWarning = "makeExtendMask: exception!";

// The channel's box (0, 0, size) with its paper origin at offset.
Rect64 channelRect64(const sSize& size, const TPoint& offset) {
  // The channel pixel (0, 0) lies at paper -offset. For example, size 100x50 at offset (10, 20)
  // gives (-10, -20, 90, 30), the same convention MaskRect64 uses with viewPos.
  return Rect64{-int64_t{offset.x}, -int64_t{offset.y}, int64_t{size.x} - offset.x,
                int64_t{size.y} - offset.y};
}

// The subtraction rule: the selected part of the mask loses what the channel
// covers, min (m, 255 - c).
void bytePutSubtract(uint8_t* dst, uint8_t c) {
  *dst = std::min<uint8_t>(*dst, uint8_t(255 - c));
}

// A new mask (index i) over the union u of the channel's rectangle and rm,
// holding the channel's box (0, 0, size) at its place, viewPos minus u's
// corner; nullptr when u cannot be a mask or the mask cannot be made.
std::unique_ptr<CMaskData> newMaskWithChannel(int32_t i, const TChannel& channel, const sSize& size,
                                              const TPoint& offset, const Rect64& rm, Rect64& u) {
  const Rect64 rc = channelRect64(size, offset);
  // An empty channel rectangle leaves u equal to rm, so the new mask then only has mask i's
  // extent.
  u = UnionOf(rc, rm);
  // Refused when both rectangles are empty or when the union's corners or sides leave 32 bits.
  if (!FitsMask(u)) return nullptr;
  auto mask = std::make_unique<CMaskData>(i);
  if (!mask->createMask(int32_t(u.width()), int32_t(u.height()))) return nullptr;
  TPoint dpos;
  // For example, rc (-10, -20, 90, 30) and rm (0, 0, 200, 100) give u (-10, -20, 200, 100), a
  // 210x120 mask, with the channel copied at dpos (0, 0).
  if (!rc.empty() && ToPoint(rc.x0 - u.x0, rc.y0 - u.y0, dpos)) {
    sBox box{0, 0, size.x, size.y};
    mask->Image()->copy(channel, dpos, box);
  }
  // Negating u's corner puts mask pixel 0 at paper u.x0, u.y0. In the example above, viewPos
  // becomes (10, 20).
  mask->viewPos = TPoint{int32_t(-u.x0), int32_t(-u.y0)};
  return mask;
}

}  // namespace

// ===========================================================================
// CMaskMngr: mask operations of the list

int32_t CMaskMngr::insertMask(int32_t i) {
  // A negative index stands for the current mask.
  if (i < 0) i = curIndex;
  int32_t result = -1;
  try {
    // Only a non-negative result counts as success and gets a default caption. An allocation
    // failure from make_unique ends in -1.
    result = insertAt(i, std::make_unique<CMaskData>(i));
    if (result >= 0) setDefaultCaption(i, 1);
  } catch (const std::bad_alloc&) {
    result = -1;
  }
  // Runs on every path, failure included.
  renumberIndex();
  return result;
}

// Ownership of mask passes to insertAt whatever the result.
int32_t CMaskMngr::insertMask(int32_t i, std::unique_ptr<CMaskData>&& mask) {
  if (i < 0) i = curIndex;
  const int32_t result = insertAt(i, std::move(mask));
  renumberIndex();
  return result;
}

int32_t CMaskMngr::insertMask(int32_t i, const TChannel& channel, const sSize& size,
                              const TPoint& offset, eMaskAddType addType) {
  if (i < 0) i = curIndex;
  // The mask is built completely before the list is touched, so a failure returns -1 with the list
  // unchanged.
  std::unique_ptr<CMaskData> mask = createMask(i, channel, size, offset, addType);
  if (mask == nullptr) return -1;
  return insertMask(i, std::move(mask));
}

int32_t CMaskMngr::duplicateMask(int32_t i) {
  if (i < 0) i = curIndex;
  const CMaskData* src = getMask(i);
  if (src == nullptr) return -1;
  // The clone is inserted at the source's own index i.
  const int32_t result = insertAt(i, CMaskData::Clone(*src));
  renumberIndex();
  return result;
}

int32_t CMaskMngr::moveMask(int32_t to, int32_t from) {
  if (!chkIndex(to) || !chkIndex(from) || to == from) return -1;
  // The pointer is moved out before the erase, so erasing the slot does not destroy the mask. The
  // index to is then taken in the shortened list. For example, from 1 to 3 in five masks erases
  // slot 1 of five and inserts at slot 3 of four, which leaves the mask at index 3.
  std::unique_ptr<CMaskData> mask = std::move(FList[size_t(from)]);
  FList.erase(FList.begin() + from);
  // The erase left the capacity for the insertion: it cannot throw.
  FList.insert(FList.begin() + to, std::move(mask));
  renumberIndex();
  return to;
}

bool CMaskMngr::removeMask(int32_t i, std::unique_ptr<CMaskData>& old) {
  if (!chkIndex(i)) return false;
  // The removed mask is handed back through old. The current index is checked again because the
  // list has shrunk.
  old = removeAt(i);
  chkCurIndex();
  renumberIndex();
  return true;
}

bool CMaskMngr::deleteMask(int32_t i, std::unique_ptr<CMaskData>& old) {
  if (!chkIndex(i)) return false;
  std::unique_ptr<CMaskData> empty;
  // The empty replacement is allocated before the list is touched, so a failed allocation leaves
  // the list as it was. The list keeps its length and the slot keeps its caption.
  try {
    empty = std::make_unique<CMaskData>(i);
    empty->SetCaption(FList[size_t(i)]->Caption());
  } catch (const std::bad_alloc&) {
    return false;
  }
  old = replaceAt(i, std::move(empty));
  renumberIndex();
  return true;
}

bool CMaskMngr::replaceMask(int32_t i, std::unique_ptr<CMaskData>&& mask,
                            std::unique_ptr<CMaskData>& old) {
  if (mask == nullptr) return false;
  // The previous mask at i comes back through old.
  old = replaceAt(i, std::move(mask));
  chkCurIndex();
  renumberIndex();
  return true;
}

bool CMaskMngr::copyMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& old) {
  if (!chkIndex(dst) || !chkIndex(src)) return false;
  // A null clone returns false before dst is replaced.
  std::unique_ptr<CMaskData> copy = CMaskData::Clone(*FList[size_t(src)]);
  if (copy == nullptr) return false;
  old = replaceAt(dst, std::move(copy));
  renumberIndex();
  return true;
}

// ===========================================================================
// CMaskMngr: combining a channel with a mask

std::unique_ptr<CMaskData> CMaskMngr::createNewMask(const TChannel& channel, const sSize& size,
                                                    const TPoint& offset) const {
  auto mask = std::make_unique<CMaskData>(0);
  // The new mask takes the channel's size and viewPos = offset. This places channel pixel 0 at
  // paper -offset, as channelRect64 does. Its index 0 is replaced by createMask.
  if (!mask->createMask(size.x, size.y)) return nullptr;
  TPoint dpos{0, 0};
  sBox box{0, 0, size.x, size.y};
  mask->Image()->copy(channel, dpos, box);
  mask->viewPos = offset;
  mask->Image()->shrinkMemory();
  return mask;
}

std::unique_ptr<CMaskData> CMaskMngr::createAddMask(int32_t i, const TChannel& channel,
                                                    const sSize& size, const TPoint& offset) const {
  const CMaskData* src = getMask(i);
  // With no mask at i, adding is the same as making a new mask from the channel.
  if (!CMaskData::hasMask(src)) return createNewMask(channel, size, offset);
  const Rect64 rm = MaskRect64(*src);
  Rect64 u;
  auto mask = newMaskWithChannel(i, channel, size, offset, rm, u);
  if (mask == nullptr) return nullptr;
  CBlockVCH& dst = *mask->Image();
  // This is where mask i's pixel 0 lands in the union. With rm (0, 0, 200, 100) and u (-10, -20,
  // ...) it is (10, 20). It fits 32 bits because rm lies inside u and u passed FitsMask.
  TPoint dpos{int32_t(rm.x0 - u.x0), int32_t(rm.y0 - u.y0)};
  sBox box = SBoxFromSize(*src->Image()->PSZ());
  // BytePutMax combines mask i into the pixels the channel has already set.
  dst.copyArea(*src->Image(), dpos, box, BytePutMax);
  dst.shrinkMemory();
  return mask;
}

// The result is computed into a new mask and mask i is only read: a mask that
// another thread may be reading (the view's marching ants, the merge) never
// passes through an inverted state.
std::unique_ptr<CMaskData> CMaskMngr::createSubMask(int32_t i, const TChannel& channel,
                                                    const sSize& size, const TPoint& offset) const {
  const CMaskData* src = getMask(i);
  if (!CMaskData::hasMask(src)) return nullptr;
  const CBlockVCH& m = *src->Image();
  auto mask = std::make_unique<CMaskData>(i);
  if (!mask->createMask(m.Width(), m.Height())) return nullptr;
  CBlockVCH& dst = *mask->Image();
  // The result has exactly mask i's size and viewPos, so the parts of the channel that fall
  // outside mask i are dropped.
  if (!dst.simpleCopy(m)) return nullptr;
  mask->viewPos = src->viewPos;
  // Channel pixel (cx, cy) lies over paper (cx - offset), that is over mask
  // pixel (cx - offset + viewPos).
  TPoint dpos;
  // A disabled channel leaves the copy unchanged. For example, viewPos (5, 5) with offset (10, 20)
  // gives dpos (-5, -15), so channel pixel (0, 0) falls outside the mask.
  if (channel.isEnable() &&
      ToPoint(int64_t{src->viewPos.x} - offset.x, int64_t{src->viewPos.y} - offset.y, dpos)) {
    sBox box{0, 0, size.x, size.y};
    const int32_t tileMask = dst.BlockMask();
    dst.effectAreaFrom(channel, dpos, box,
                       [&](CBlockImage&, const CDibCore&, const TPoint& pos, const sBox& piece) {
                         SBlockPack* pack = dst.seekBlock(pos.x, pos.y, false);
                         if (pack == nullptr) return;
                         // min (0, 255 - c) is 0: an empty tile stays as it is.
                         if (!pack->commit && (pack->bgCol.all & 0xFFu) == 0) return;
                         if (!dst.commitBlock(*pack)) return;
                         // ANDing with tileMask reduces the piece's position to coordinates inside
                         // its own tile, which is where the tile view is drawn.
                         TPoint tp{pos.x & tileMask, pos.y & tileMask};
                         sBox sb = piece;
                         // Each covered pixel becomes min(m, 255 - c). For example, m 200 and c
                         // 100 give 155, and c 255 clears the pixel.
                         CBlockVCH::tileView(*pack).bltEx(channel, tp, sb, bytePutSubtract);
                       });
  }
  dst.shrinkMemory();
  return mask;
}

std::unique_ptr<CMaskData> CMaskMngr::createAndMask(int32_t i, const TChannel& channel,
                                                    const sSize& size, const TPoint& offset) const {
  const CMaskData* src = getMask(i);
  if (!CMaskData::hasMask(src)) return nullptr;
  const Rect64 rm = MaskRect64(*src);
  Rect64 u;
  auto mask = newMaskWithChannel(i, channel, size, offset, rm, u);
  if (mask == nullptr) return nullptr;
  CBlockVCH& dst = *mask->Image();
  // Mask i's rectangle expressed in the new mask's coordinates.
  const sRect inM{int32_t(rm.x0 - u.x0), int32_t(rm.y0 - u.y0), int32_t(rm.x1 - u.x0),
                  int32_t(rm.y1 - u.y0)};
  TPoint dpos{inM.x0, inM.y0};
  sBox box = SBoxFromSize(*src->Image()->PSZ());
  // The product is 0 when either value is 0.
  dst.copyArea(*src->Image(), dpos, box, BytePutMul);
  // Channel pixels outside mask i have no mask value to multiply with, so the AND result there is
  // 0.
  dst.fillOutside(inM, 0);
  dst.shrinkMemory();
  return mask;
}

std::unique_ptr<CMaskData> CMaskMngr::createMask(int32_t i, const TChannel& channel,
                                                 const sSize& size, const TPoint& offset,
                                                 eMaskAddType addType) const {
  try {
    // The scope counts the tile failures of the whole build, mipmap included. It is checked after
    // updateMipmap.
    CCommitWarningScope oneWarning;
    std::unique_ptr<CMaskData> mask;
    switch (addType) {
      case matNew:
        mask = createNewMask(channel, size, offset);
        break;
      case matAdd:
        mask = createAddMask(i, channel, size, offset);
        break;
      case matSub:
        mask = createSubMask(i, channel, size, offset);
        break;
      case matAnd:
        mask = createAndMask(i, channel, size, offset);
        break;
      default:
        // An unknown addType yields no mask.
        return nullptr;
    }
    if (mask == nullptr) return nullptr;
    // Sets index i, since createNewMask builds its mask with index 0.
    mask->__setIndex(i);
    mask->updateMipmap();
    // A tile that could not be had leaves a hole in the selection.
    if (oneWarning.failures() > 0) return nullptr;
    updatePreview(mask.get());
    return mask;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool CMaskMngr::replaceMask(int32_t i, const TChannel& channel, const sSize& size,
                            const TPoint& offset, std::unique_ptr<CMaskData>& old,
                            eMaskAddType addType) {
  // createMask runs before replaceAt, so on failure the list and old stay untouched. The new mask
  // keeps the slot's caption.
  if (!chkIndex(i)) return false;
  std::unique_ptr<CMaskData> mask = createMask(i, channel, size, offset, addType);
  if (mask == nullptr) return false;
  mask->SetCaption(FList[size_t(i)]->Caption());
  old = replaceAt(i, std::move(mask));
  renumberIndex();
  // An added channel can widen the mask past the paper. The result of shrinkSize is not checked:
  // false there only means nothing reached outside.
  if (addType == matAdd) shrinkSize(i);
  return true;
}

// ===========================================================================
// CMaskMngr: inverting, binding, cutting, shrinking

bool CMaskMngr::invertMask(int32_t i) {
  CMaskData* mask = getMask(i);
  if (!CMaskData::hasMask(mask)) return false;
  CCommitWarningScope oneWarning;
  // XOR with 255 turns each value m into 255 - m. For example, 0 becomes 255 and 200 becomes 55.
  mask->Image()->FilterXor(255);
  mask->Image()->shrinkMemory();
  mask->updateMipmap();
  return true;
}

bool CMaskMngr::invertMaskEx(int32_t i, std::unique_ptr<CMaskData>& old) {
  CMaskData* mask = getMask(i);
  if (!CMaskData::hasMask(mask)) return false;
  sRect r;
  // When getMaskRect succeeds, the mask is inverted in place. Otherwise, the case reachesOutside
  // reports, it is first extended to its union with the paper.
  if (getMaskRect(mask, r)) return invertMask(i);
  std::unique_ptr<CMaskData> extended;
  if (!makeExtendMask(*mask, extended)) return false;
  CCommitWarningScope oneWarning;
  extended->Image()->FilterXor(255);
  extended->Image()->shrinkMemory();
  extended->updateMipmap();
  // On failure, false returns before replaceAt, leaving mask i and old as they were.
  if (oneWarning.failures() > 0) return false;
  // extended already carries mask i's index, taken from getIndex in makeExtendMask.
  old = replaceAt(i, std::move(extended));
  return true;
}

bool CMaskMngr::makeExtendMask(const CMaskData& mask, std::unique_ptr<CMaskData>& newMask) const {
  if (!mask.hasMask()) return false;
  const sSize paper = paperSize();
  const Rect64 rm = MaskRect64(mask);
  // For example, a 100x100 paper and rm (50, 0, 150, 100) give u (0, 0, 150, 100). The mask is
  // then copied at dpos (50, 0) and gets viewPos (0, 0).
  const Rect64 u = UnionOf(Rect64{0, 0, paper.x, paper.y}, rm);
  auto build = [&]() -> std::unique_ptr<CMaskData> {
    CCommitWarningScope oneWarning;
    // The checks sit inside the lambda so that the commit scope covers the whole build and closes
    // before the warning at the end.
    if (!FitsMask(u)) return nullptr;
    auto extended = std::make_unique<CMaskData>(mask.getIndex());
    if (!extended->createMask(int32_t(u.width()), int32_t(u.height()))) return nullptr;
    CBlockVCH& dst = *extended->Image();
    TPoint dpos{int32_t(rm.x0 - u.x0), int32_t(rm.y0 - u.y0)};
    sBox box = SBoxFromSize(*mask.Image()->PSZ());
    dst.copyArea(*mask.Image(), dpos, box);
    dst.shrinkMemory();
    extended->updateMipmap();
    extended->viewPos = TPoint{int32_t(-u.x0), int32_t(-u.y0)};
    extended->SetCaption(mask.Caption());
    if (oneWarning.failures() > 0) return nullptr;
    return extended;
  };
  std::unique_ptr<CMaskData> extended;
  try {
    extended = build();
  } catch (const std::bad_alloc&) {
    extended = nullptr;
  }
  // The commit scope has closed and given its own warning first.
  if (extended == nullptr) {
    ShowWarning(kExtendMaskWarning);
    return false;
  }
  newMask = std::move(extended);
  return true;
}

bool CMaskMngr::bindMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& old,
                         eMaskAddType addType) {
  const CMaskData* source = getMask(src);
  CMaskData* target = getMask(dst);
  if (!CMaskData::hasMask(source) || target == nullptr) return false;
  // A target that already has a mask is combined with the source through createMask, with the
  // source's level 0 passed as a channel.
  if (addType != matNew && target->hasMask()) {
    const CBlockVCH& img = *source->Image();
    std::unique_ptr<CMaskData> mask;
    {
      // The temporary channel is released at the end of this block, before the list changes.
      TChannel channel;
      if (!channel.Resize(img.Width(), img.Height())) return false;
      TPoint dpos{0, 0};
      sBox box = SBoxFromSize(*img.PSZ());
      img.copyTo(channel, dpos, box, false);
      // The source's size and viewPos make channelRect64 equal the source's own paper rectangle.
      mask = createMask(dst, channel, *img.PSZ(), source->viewPos, addType);
    }
    if (mask == nullptr) return false;
    mask->SetCaption(target->Caption());
    old = replaceAt(dst, std::move(mask));
    renumberIndex();
    return true;
  }
  // When the target is empty or addType is new, only new and add reduce to a copy of the source.
  // Subtract and and are refused.
  if (addType != matNew && addType != matAdd) return false;
  // The caption is saved first because copyMask moves the target out into old. The slot keeps its
  // title.
  std::string caption = target->Caption();
  if (!copyMask(dst, src, old)) return false;
  FList[size_t(dst)]->SetCaption(std::move(caption));
  return true;
}

// A new mask of size whose paper origin is viewPos takes mask i's place,
// holding mask i's level 0 where it lay on the paper (what falls outside the
// new mask is dropped), with its levels, thumbnail and title; mask i is handed
// back. False, the list unchanged, when the new mask cannot be made whole.
bool CMaskMngr::replaceByPlacedCopy(int32_t i, const sSize& size, const TPoint& viewPos,
                                    std::unique_ptr<CMaskData>& old) {
  const CMaskData* src = getMask(i);
  if (!CMaskData::hasMask(src)) return false;
  const Rect64 rm = MaskRect64(*src);
  try {
    CCommitWarningScope oneWarning;
    auto mask = std::make_unique<CMaskData>(i);
    if (!mask->createMask(size.x, size.y)) return false;
    CBlockVCH& dst = *mask->Image();
    TPoint dpos;
    // Paper point p maps to new pixel p + viewPos, and the source's pixel 0 lies at paper rm.x0.
    // For example, rm.x0 = -30 with viewPos (0, 0) gives dpos.x = -30, so the 30 columns left of
    // the paper are dropped. If the point does not fit, nothing is copied.
    if (ToPoint(rm.x0 + viewPos.x, rm.y0 + viewPos.y, dpos)) {
      sBox box = SBoxFromSize(*src->Image()->PSZ());
      dst.copyArea(*src->Image(), dpos, box);
    }
    dst.shrinkMemory();
    mask->viewPos = viewPos;
    mask->updateMipmap();
    // Failures return false before replaceAt, so the list is unchanged.
    if (oneWarning.failures() > 0) return false;
    updatePreview(mask.get());
    mask->SetCaption(src->Caption());
    old = replaceAt(i, std::move(mask));
    renumberIndex();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CMaskMngr::reachesOutside(const CMaskData* mask) const {
  sRect r;
  // True only for a mask with an image whose rectangle getMaskRect refuses.
  return CMaskData::hasMask(mask) && !getMaskRect(mask, r);
}

bool CMaskMngr::cutOutside(int32_t i, std::unique_ptr<CMaskData>& old) {
  if (!reachesOutside(getMask(i))) return false;
  // Keeps only the part of the mask that lies on the paper, which begins at paper origin (0, 0).
  return replaceByPlacedCopy(i, paperSize(), TPoint{0, 0}, old);
}

bool CMaskMngr::cutOutside(int32_t i) {
  std::unique_ptr<CMaskData> old;
  return cutOutside(i, old);
}

bool CMaskMngr::shrinkSize(int32_t i, std::unique_ptr<CMaskData>& old) {
  const CMaskData* src = getMask(i);
  if (!reachesOutside(src)) return false;
  sRect e;
  // With no enabled rectangle, the mask is cut to the paper instead.
  if (!src->getMaskEnbRect(e)) return cutOutside(i, old);
  const sSize paper = paperSize();
  // The new mask is at least paper-sized and starts at e's corner. For example, a 100x100 paper
  // with e (-20, 0, 90, 60) gives size (110, 100) and viewPos (20, 0).
  const sSize size{std::max(paper.x, e.x1 - e.x0), std::max(paper.y, e.y1 - e.y0)};
  return replaceByPlacedCopy(i, size, TPoint{-e.x0, -e.y0}, old);
}

bool CMaskMngr::shrinkSize(int32_t i) {
  std::unique_ptr<CMaskData> old;
  return shrinkSize(i, old);
}

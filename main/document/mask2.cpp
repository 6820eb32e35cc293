/*
 * Keeps a document's selection masks. Each CMaskData owns a pyramid of 8-bit block images and a
 * small thumbnail: level 0 is full size and each further level is half the one before. viewPos
 * places level 0 on the paper, so paper point p is mask pixel p + viewPos. CMaskManager-style list
 * CMaskMngr holds the ordered masks, a current index and a running caption counter, and its list
 * operations renumber the masks so that a mask's index matches its slot. Channel operations (new,
 * add, subtract, intersect), rescaling, trimming to the paper and inversion beyond it all work the
 * same way: they build a fresh mask in 64-bit paper rectangles, rebuild its levels with
 * updateMipmap, and only then swap it into the list, handing the previous mask back through an out
 * parameter. CCommitWarningScope counts tile failures, so a partly made mask is dropped instead of
 * being inserted.
 */
#include "main/document/mask2.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <new>
#include <string_view>
#include <utility>

#include "main/document/Paper.h"
#include "main/document/previewLimits.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/cursorKeys.h"
#include "main/raster/debugOutput.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"
#include "main/raster/ripmap.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "platform/system/system.h"

namespace {

// Default caption prefix; setDefaultCaption appends the running totalNum counter to it.
constexpr std::string_view kDefaultMaskCaption = "マスク";
// Messages handed to ShowWarning or DebugOutput when building a mask fails.
constexpr std::string_view kCreateMaskWarning = "CMaskData::createMask: exception!";
constexpr std::string_view kExtendMaskWarning = "makeExtendMask: exception!";
constexpr std::string_view kZoomMaskDebug = "makeZoomMask: Exception!";

// Only distinctness within the process is relied on.
std::atomic<int32_t> gMaskUniqueID{0};

// Relaxed ordering is enough because the counter only has to hand out distinct values and
// publishes no other memory; every CMaskData, a copy included, takes a fresh value.
int32_t nextMaskUniqueID() {
  return gMaskUniqueID.fetch_add(1, std::memory_order_relaxed);
}

// Rectangles of masks and channels on the paper, computed in 64 bits so that
// extreme offsets are refused instead of wrapping.
struct Rect64 {
  // Half-open: x0, y0 inclusive and x1, y1 exclusive, as width() = x1 - x0 shows.
  int64_t x0, y0, x1, y1;

  [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
  [[nodiscard]] int64_t width() const { return x1 - x0; }
  [[nodiscard]] int64_t height() const { return y1 - y0; }
};

// An empty rectangle adds nothing.
Rect64 unionOf(const Rect64& a, const Rect64& b) {
  // findMaxRect starts from {0, 0, 0, 0}, so the first mask's rectangle is taken as it is and is
  // not stretched to include the paper origin.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect64{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
}

bool fitsInt32(int64_t v) {
  return v >= INT32_MIN && v <= INT32_MAX;
}

// The rectangle can be a mask: every corner and both sides fit 32 bits and
// it is not empty.
bool fitsMask(const Rect64& r) {
  // Example: x0 = -2^31 and x1 = 2^31 - 1 each fit, but the width 2^32 - 1 does not, so such a
  // union is refused before any int32_t cast.
  return !r.empty() && fitsInt32(r.x0) && fitsInt32(r.y0) && fitsInt32(r.x1) && fitsInt32(r.y1) &&
         fitsInt32(r.width()) && fitsInt32(r.height());
}

int32_t saturate32(int64_t v) {
  // Used only by toSRect when rectangles are reported; an out-of-range coordinate is pinned to the
  // 32-bit limit instead of wrapping.
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

sRect toSRect(const Rect64& r) {
  return sRect{saturate32(r.x0), saturate32(r.y0), saturate32(r.x1), saturate32(r.y1)};
}

Rect64 maskRect64(const CMaskData& mask) {
  // A mask without level 0 yields an empty rectangle at -viewPos, which unionOf and fitsMask treat
  // as empty.
  const CBlockVCH* img = mask.Image();
  const int64_t w = img != nullptr ? img->Width() : 0;
  const int64_t h = img != nullptr ? img->Height() : 0;
  // Mask pixel (0, 0) lies at paper -viewPos, so the rectangle spans the image size from there;
  // widening first keeps -INT32_MIN from overflowing.
  return Rect64{-int64_t{mask.viewPos.x}, -int64_t{mask.viewPos.y}, w - mask.viewPos.x,
                h - mask.viewPos.y};
}

// The channel's box (0, 0, size) with its paper origin at offset.
Rect64 channelRect64(const sSize& size, const TPoint& offset) {
  return Rect64{-int64_t{offset.x}, -int64_t{offset.y}, int64_t{size.x} - offset.x,
                int64_t{size.y} - offset.y};
}

// A point given as a 64-bit difference of two rectangles' corners; false when
// it does not fit, that is when the two cannot overlap anyway.
bool toPoint(int64_t x, int64_t y, TPoint& p) {
  if (!fitsInt32(x) || !fitsInt32(y)) return false;
  p = TPoint{int32_t(x), int32_t(y)};
  return true;
}

// The subtraction rule: the selected part of the mask loses what the channel
// covers, min (m, 255 - c).
void bytePutSubtract(uint8_t* dst, uint8_t c) {
  *dst = std::min<uint8_t>(*dst, uint8_t(255 - c));
}

// Paper origin at a reduced level: v / 2^level rounded away from zero.
int32_t levelOrigin(int32_t v, int32_t level) {
  // Levels outside the pyramid are clamped. Example: v = 5 at level 1 gives (5 + 1) / 2 = 3, v =
  // -5 gives (-5 - 1) / 2 = -3, and level 0 returns v unchanged.
  level = std::clamp(level, 0, CMaskData::kLevelCount - 1);
  const int64_t d = int64_t{1} << level;
  const int64_t w = v;
  return int32_t(w >= 0 ? (w + d - 1) / d : (w - d + 1) / d);
}

// A new mask (index i) over the union u of the channel's rectangle and rm,
// holding the channel's box (0, 0, size) at its place, viewPos minus u's
// corner; nullptr when u cannot be a mask or the mask cannot be made.
std::unique_ptr<CMaskData> newMaskWithChannel(int32_t i, const TChannel& channel, const sSize& size,
                                              const TPoint& offset, const Rect64& rm, Rect64& u) {
  const Rect64 rc = channelRect64(size, offset);
  u = unionOf(rc, rm);
  // The size is checked before allocating, so the int32_t casts below are exact.
  if (!fitsMask(u)) return nullptr;
  auto mask = std::make_unique<CMaskData>(i);
  if (!mask->createMask(int32_t(u.width()), int32_t(u.height()))) return nullptr;
  TPoint dpos;
  // A zero-sized channel copies nothing; toPoint cannot fail here because rc lies inside u.
  if (!rc.empty() && toPoint(rc.x0 - u.x0, rc.y0 - u.y0, dpos)) {
    sBox box{0, 0, size.x, size.y};
    mask->Image()->copy(channel, dpos, box);
  }
  // Mask pixel (0, 0) becomes paper (u.x0, u.y0), the union's corner.
  mask->viewPos = TPoint{int32_t(-u.x0), int32_t(-u.y0)};
  return mask;
}

// Restores the cursor a wait cursor replaced.
class WaitCursorScope {
 public:
  // BeginWaitCursor's return value is kept as the cursor to restore on scope exit, also when an
  // exception leaves makeZoomMask.
  WaitCursorScope() : FPrevious(BeginWaitCursor()) {}
  ~WaitCursorScope() { platform::RestoreCursor(FPrevious); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  platform::CursorHandle FPrevious;
};

}  // namespace

// Menu caption for each add type; an unknown type yields an empty string.
void GetMaskAddCaption(int32_t addType, std::string& text) {
  switch (addType) {
    case matNew:
      text = "選択範囲をコピー(&C)";
      break;
    case matAdd:
      text = "選択範囲に加える(&A)";
      break;
    case matSub:
      text = "選択範囲から取り除く(&R)";
      break;
    case matAnd:
      text = "共通部分に置き換える(&E)";
      break;
    default:
      text.clear();
      break;
  }
}

// ===========================================================================
// CMaskData

CMaskData::CMaskData(int32_t AIndex) : index(AIndex), uniqueID(nextMaskUniqueID()) {
  // A fresh mask gets a 1x1 thumbnail filled with 0, so previewTC is usable before any level
  // exists; if Resize fails, the thumbnail is left as it is.
  if (previewTC.Resize(1, 1)) previewTC.PixelFill(0);
}

// createMask's result is dropped; callers check hasMask() to learn whether the size was accepted.
CMaskData::CMaskData(int32_t AIndex, int32_t AWidth, int32_t AHeight) : CMaskData(AIndex) {
  createMask(AWidth, AHeight);
}

// The copy shares position, index and title with the source but takes a new uniqueID.
CMaskData::CMaskData(const CMaskData& src)
    : viewPos(src.viewPos), index(src.index), uniqueID(nextMaskUniqueID()), title(src.title) {
  // A failed thumbnail copy throws bad_alloc, which duplicateMask and copyMask catch.
  if (src.previewTC.isEnable()) {
    if (!previewTC.Resize(src.previewTC.Width(), src.previewTC.Height()) ||
        !previewTC.CopyFrom(src.previewTC))
      throw std::bad_alloc();
  }
  if (!src.hasMask()) return;
  CCommitWarningScope oneWarning;
  // Levels are built in a local vector and moved in only once all of them are copied, so a throw
  // leaves this object with no pyramid instead of half of one; the copy has as many levels as the
  // source.
  std::vector<std::unique_ptr<CBlockVCH>> levels;
  levels.reserve(size_t(kLevelCount));
  for (const std::unique_ptr<CBlockVCH>& level : src.FMasks) {
    auto copy =
        std::make_unique<CBlockVCH>(level->Width(), level->Height(), level->BlockUnitSize());
    if (!copy->isEnable() || !copy->simpleCopy(*level)) throw std::bad_alloc();
    levels.push_back(std::move(copy));
  }
  FMasks = std::move(levels);
  maskTC = FMasks.front().get();
}

CMaskData::~CMaskData() = default;

// maskTC is cleared together with the levels, so hasMask() turns false and no pointer into freed
// levels survives.
void CMaskData::freeLevels() {
  maskTC = nullptr;
  FMasks.clear();
}

bool CMaskData::createMask(int32_t width, int32_t height) {
  // Any previous pyramid is freed first, so a rejected size or a failure leaves the mask with no
  // levels at all.
  freeLevels();
  if (width <= 0 || height <= 0) return false;
  try {
    std::vector<std::unique_ptr<CBlockVCH>> levels;
    levels.reserve(size_t(kLevelCount));
    int64_t w = width;
    int64_t h = height;
    // Each level halves the previous size, rounding up, and uses a tile edge of kLevel0Tile >> k;
    // for example, width 5 gives 5, 3, 2, 1, and 1 from then on.
    for (int32_t k = 0; k < kLevelCount; ++k) {
      auto level = std::make_unique<CBlockVCH>(int32_t(w), int32_t(h), kLevel0Tile >> k);
      if (!level->isEnable()) throw std::bad_alloc();
      levels.push_back(std::move(level));
      w = (w + 1) >> 1;
      h = (h + 1) >> 1;
    }
    FMasks = std::move(levels);
    maskTC = FMasks.front().get();
  } catch (...) {
    freeLevels();
    ShowWarning(kCreateMaskWarning);
    return false;
  }
  return hasMask();
}

bool CMaskData::createMaskFromValue(const CBlockVMTC& image, bool invert) {
  if (!createMask(image.Width(), image.Height())) return false;
  // Level 0 is filled first and its uniform tiles given back; only then are the smaller levels
  // derived, because updateMipmap reads level 0.
  maskTC->makeFromValue(image, invert);
  maskTC->shrinkMemory();
  updateMipmap();
  return hasMask();
}

bool CMaskData::createMaskFromValue(const TMTC& image, bool invert) {
  // Delegates to the positioned TMTC variant with origin (0, 0).
  return createMaskFromValueBefore5507(image, TPoint{0, 0}, invert);
}

bool CMaskData::createMaskFromLayerMask(const CBlockVMTC& image) {
  if (!createMask(image.Width(), image.Height())) return false;
  maskTC->makeFromMask(image);
  maskTC->shrinkMemory();
  updateMipmap();
  return hasMask();
}

bool CMaskData::createMaskFromLayerMask(const TMTC& image) {
  return createMaskFromLayerMaskBefore5507(image, TPoint{0, 0});
}

// The CBlockVMTC Before5507 variants forward to the plain ones, while the plain TMTC variants
// forward to the positioned Before5507 ones, so each pair does its work in one body.
bool CMaskData::createMaskFromValueBefore5507(const CBlockVMTC& image, bool invert) {
  return createMaskFromValue(image, invert);
}

bool CMaskData::createMaskFromValueBefore5507(const TMTC& image, const TPoint& position,
                                              bool invert) {
  if (!createMask(image.Width(), image.Height())) return false;
  maskTC->makeFromValue(image, position, invert);
  maskTC->shrinkMemory();
  updateMipmap();
  return hasMask();
}

bool CMaskData::createMaskFromLayerMaskBefore5507(const CBlockVMTC& image) {
  return createMaskFromLayerMask(image);
}

bool CMaskData::createMaskFromLayerMaskBefore5507(const TMTC& image, const TPoint& position) {
  if (!createMask(image.Width(), image.Height())) return false;
  maskTC->makeFromMask(image, position);
  maskTC->shrinkMemory();
  updateMipmap();
  return hasMask();
}

bool CMaskData::hasMask() const {
  // A constructed mask has no levels until createMask succeeds.
  return maskTC != nullptr && maskTC->isEnable();
}

void CMaskData::getMaskRect(sRect& r) const {
  // Covers the whole level 0 image, moved to paper coordinates and clamped to 32 bits.
  r = toSRect(maskRect64(*this));
}

// Reports only the area findRect finds in level 0, moved from mask to paper coordinates by
// subtracting viewPos; false when findRect finds nothing.
bool CMaskData::getMaskEnbRect(sRect& r) const {
  if (!hasMask()) return false;
  sRect found;
  if (!maskTC->findRect(found)) return false;
  r = toSRect(Rect64{int64_t{found.x0} - viewPos.x, int64_t{found.y0} - viewPos.y,
                     int64_t{found.x1} - viewPos.x, int64_t{found.y1} - viewPos.y});
  return true;
}

bool CMaskData::getMaskEnbBlkRect(sRect& r) const {
  if (!hasMask()) return false;
  // getValidateRect's area is converted the same way; an empty one means there is nothing to
  // report.
  const sRect found = maskTC->getValidateRect();
  if (found.x0 >= found.x1 || found.y0 >= found.y1) return false;
  r = toSRect(Rect64{int64_t{found.x0} - viewPos.x, int64_t{found.y0} - viewPos.y,
                     int64_t{found.x1} - viewPos.x, int64_t{found.y1} - viewPos.y});
  return true;
}

// Level 0 lookup in paper coordinates. -1 stands both for no mask and for a point outside the
// image, whereas the level variant below returns 0 in both cases.
int32_t CMaskData::getMaskValue(int32_t x, int32_t y) const {
  if (!hasMask()) return -1;
  const int64_t mx = int64_t{x} + viewPos.x;
  const int64_t my = int64_t{y} + viewPos.y;
  if (mx < 0 || my < 0 || mx >= maskTC->Width() || my >= maskTC->Height()) return -1;
  return int32_t(maskTC->getColor(int32_t(mx), int32_t(my)));
}

// Uses the level's image and its rounded origin from getViewX and getViewY, so (x, y) must already
// be in that level's scale.
int32_t CMaskData::getMaskValue(int32_t x, int32_t y, int32_t level) const {
  const CBlockVCH* img = GetMipmap(level);
  if (img == nullptr) return 0;
  const int64_t mx = int64_t{x} + getViewX(level);
  const int64_t my = int64_t{y} + getViewY(level);
  if (mx < 0 || my < 0 || mx >= img->Width() || my >= img->Height()) return 0;
  return int32_t(img->getColor(int32_t(mx), int32_t(my)));
}

uint32_t CMaskData::effectMask(int32_t x, int32_t y, uint32_t a) const {
  // Bounds are checked in mask coordinates: x and y are level 0 pixels, not paper points.
  if (!hasMask() || !InBounds(x, y, maskTC->Width(), maskTC->Height())) return 0;
  return effectMaskNC(x, y, a);
}

uint32_t CMaskData::effectMaskNC(int32_t x, int32_t y, uint32_t a) const {
  if (maskTC == nullptr) return 0;
  // Only the low byte of the stored colour is the mask value.
  const uint64_t m = maskTC->getColor(x, y) & 0xFFu;
  // Computes a * m / 255 with a multiply and a shift, since 32897 / 2^23 is just over 1/255.
  // Example: a = 255, m = 255 gives 2139127425 >> 23 = 255; a = 128, m = 255 gives 128; m = 0
  // gives 0.
  return uint32_t((uint64_t{a} * m * 32897u) >> 23);
}

CBlockVCH* CMaskData::GetMipmap(int32_t level) const {
  // An out-of-range level gives nullptr, which getMaskValue turns into 0.
  if (level < 0 || level >= int32_t(FMasks.size())) return nullptr;
  return FMasks[size_t(level)].get();
}

int32_t CMaskData::getViewX(int32_t level) const {
  return levelOrigin(viewPos.x, level);
}

int32_t CMaskData::getViewY(int32_t level) const {
  return levelOrigin(viewPos.y, level);
}

TPoint CMaskData::getViewPos(int32_t level) const {
  return TPoint{getViewX(level), getViewY(level)};
}

// Sums the image bytes of every level, not only level 0.
uint64_t CMaskData::calcMemSize() const {
  if (!hasMask()) return 0;
  uint64_t bytes = 0;
  for (const std::unique_ptr<CBlockVCH>& level : FMasks)
    bytes += level->getImageDataBytes();
  return bytes;
}

bool CMaskData::updateMipmap() {
  if (!hasMask()) return false;
  CCommitWarningScope oneWarning;
  // The whole tile grid of level 0 is passed for each pair of levels.
  const sSize grid = maskTC->RepeatSize();
  const sRect tiles{0, 0, grid.x, grid.y};
  // Ascending order matters: level k is halved from level k - 1, which must already be current.
  for (size_t k = 1; k < FMasks.size(); ++k)
    HalveLevelTilesVCH(*FMasks[k], *FMasks[k - 1], tiles);
  return hasMask();
}

bool CMaskData::makePreview(int32_t paperWidth, int32_t paperHeight) {
  // Uses kMaskListPreviewMax as the bound in both directions.
  return makePreview(paperWidth, paperHeight, kMaskListPreviewMax, kMaskListPreviewMax);
}

bool CMaskData::makePreview(int32_t paperWidth, int32_t paperHeight, int32_t maxWidth,
                            int32_t maxHeight) {
  if (!resizePreview(paperWidth, paperHeight, maxWidth, maxHeight)) return false;
  updatePreview(paperWidth, paperHeight);
  return true;
}

bool CMaskData::resizePreview(int32_t paperWidth, int32_t paperHeight, int32_t maxWidth,
                              int32_t maxHeight) {
  // Non-positive sizes are refused before they can reach the division below.
  if (paperWidth <= 0 || paperHeight <= 0 || maxWidth <= 0 || maxHeight <= 0) return false;
  int32_t w;
  int32_t h;
  // Fits the paper's aspect into the bounds: the longer side takes its maximum, and the other is
  // scaled down to at least 1. Example: a 4000x3000 paper with bounds 100x100 gives 100x75; a
  // square paper takes the else branch and gives 100x100.
  if (paperHeight < paperWidth) {
    w = maxWidth;
    h = int32_t(std::max<int64_t>(1, int64_t{paperHeight} * maxWidth / paperWidth));
  } else {
    w = int32_t(std::max<int64_t>(1, int64_t{paperWidth} * maxHeight / paperHeight));
    h = maxHeight;
  }
  // A thumbnail already at this size keeps its pixels; a new size is cleared to 0 before
  // updatePreview draws into it.
  if (previewTC.isEnable() && previewTC.Width() == w && previewTC.Height() == h) return true;
  const bool resized = previewTC.Resize(w, h);
  if (resized) previewTC.PixelFill(0);
  return resized;
}

void CMaskData::updatePreview(int32_t paperWidth, int32_t paperHeight) {
  if (!hasMask() || !previewTC.isEnable()) return;
  int32_t level = 0;
  int32_t pw = paperWidth;
  int32_t ph = paperHeight;
  // The smallest level that is still wider than the thumbnail gives enough
  // samples at the least cost.
  while (level + 1 < int32_t(FMasks.size()) &&
         previewTC.Width() < FMasks[size_t(level + 1)]->Width()) {
    ++level;
    // The paper size is halved together with the level, rounding up as in createMask, so pw and ph
    // stay in the chosen level's scale.
    pw = int32_t((int64_t{pw} + 1) >> 1);
    ph = int32_t((int64_t{ph} + 1) >> 1);
  }
  // Samples a paper-sized area from the level's view origin and scales it into the whole
  // thumbnail.
  FMasks[size_t(level)]->FilterSmallenPart(previewTC, 0, 0, previewTC.Width(), previewTC.Height(),
                                           getViewX(level), getViewY(level), pw, ph);
}

bool CMaskData::copyTo(CBlockVMTC& layerImage, const sRect& layerRect) const {
  // All alpha starts at 0, so layer parts outside the mask end up unselected; with no mask the
  // layer is fully transparent and the call still returns true.
  if (!layerImage.isEnable() || !layerImage.setAlphaAll(0)) return false;
  if (!hasMask()) return true;
  const Rect64 mr = maskRect64(*this);
  TPoint dpos;
  // dpos is the mask's paper corner relative to the layer's; a difference beyond 32 bits means the
  // two cannot overlap.
  if (!toPoint(mr.x0 - layerRect.x0, mr.y0 - layerRect.y0, dpos)) return false;
  sBox box = SBoxFromSize(*maskTC->PSZ());
  // Clips the box to the layer; false when the mask and the layer do not overlap.
  if (!ClipBlitBox(*layerImage.PSZ(), *maskTC->PSZ(), dpos, box)) return false;
  // Opaque first, then scaled by the mask: 255 * m div 255 is m exactly, and
  // tiles the mask leaves uniform stay uncommitted.
  sBox covered{dpos.x, dpos.y, box.w, box.h};
  layerImage.setAlpha(covered, 255);
  return maskTC->effectToAlphaChannel(layerImage, dpos, box, false);
}

bool CMaskData::effectTo(TMTC& image) const {
  // Without a mask, image is left untouched and the call counts as a success.
  if (!hasMask()) return true;
  TPoint dpos{0, 0};
  // dpos is the paper position of mask pixel (0, 0), so image is taken to start at the paper
  // origin.
  if (!toPoint(-int64_t{viewPos.x}, -int64_t{viewPos.y}, dpos)) return false;
  sBox box = SBoxFromSize(*maskTC->PSZ());
  return maskTC->effectToAlphaChannel(image, dpos, box, false);
}

// ===========================================================================
// CMaskMngr: the list

CMaskMngr::CMaskMngr(TPaper* owner, int32_t capacity) : ownerObj(owner), curIndex(-1), totalNum(0) {
  // At least one slot is reserved, even for a capacity of zero or less.
  FList.reserve(size_t(std::max(capacity, 1)));
  // On an empty list setCurIndex(0) appends the first empty mask, and setDefaultCaption then makes
  // totalNum 1 and uses it in that mask's caption.
  setCurIndex(0);
  setDefaultCaption(0, 1);
}

CMaskMngr::~CMaskMngr() {
  deleteAll();
}

sSize CMaskMngr::paperSize() const {
  // Without an owner the paper counts as 0x0.
  return ownerObj != nullptr ? ownerObj->m_paperSize : sSize{0, 0};
}

CMaskData* CMaskMngr::getMask(int32_t i) const {
  return chkIndex(i) ? FList[size_t(i)].get() : nullptr;
}

bool CMaskMngr::hasMask() const {
  // True when the list has entries, even empty ones; findLastIndexMaskImage looks for a mask that
  // holds an image.
  return !FList.empty();
}

int32_t CMaskMngr::findLastIndexMaskImage() const {
  for (int32_t i = getMaxIndex(); i >= 0; --i) {
    if (FList[size_t(i)]->hasMask()) return i;
  }
  return -1;
}

uint64_t CMaskMngr::calcMemSize() const {
  uint64_t bytes = 0;
  for (const std::unique_ptr<CMaskData>& mask : FList)
    bytes += mask->calcMemSize();
  return bytes;
}

bool CMaskMngr::hasExtendSize(int32_t index, const sSize& paperSize) const {
  // A negative index means the current mask.
  const CMaskData* mask = getMask(index < 0 ? curIndex : index);
  if (!CMaskData::hasMask(mask)) return false;
  const Rect64 r = maskRect64(*mask);
  // True when the mask's rectangle reaches past any edge of the paper.
  return r.x0 < 0 || r.y0 < 0 || r.x1 > paperSize.x || r.y1 > paperSize.y;
}

// Writes r whenever there is a mask, but returns true only when the whole rectangle, last pixel
// included, lies on the paper; invertMaskEx, cutOutside and shrinkSize use this as their
// inside-the-paper test.
bool CMaskMngr::getMaskRect(const CMaskData* mask, sRect& r) const {
  if (!CMaskData::hasMask(mask)) return false;
  mask->getMaskRect(r);
  const Rect64 m = maskRect64(*mask);
  const sSize paper = paperSize();
  const auto inside = [](int64_t v, int32_t size) { return v >= 0 && v <= int64_t{size} - 1; };
  return inside(m.x0, paper.x) && inside(m.y0, paper.y) && inside(m.x1 - 1, paper.x) &&
         inside(m.y1 - 1, paper.y);
}

int32_t CMaskMngr::findMaxRect(sRect& r) const {
  int32_t count = 0;
  Rect64 u{0, 0, 0, 0};
  for (const std::unique_ptr<CMaskData>& mask : FList) {
    if (!mask->hasMask()) continue;
    u = unionOf(u, maskRect64(*mask));
    ++count;
  }
  // r is left untouched when no mask holds an image.
  if (count > 0) r = toSRect(u);
  return count;
}

bool CMaskMngr::setDefaultCaption(int32_t index, int32_t step) {
  CMaskData* mask = getMask(index);
  if (mask == nullptr) return false;
  // The counter moves by step before the caption is built, so the caption shows the new value.
  totalNum += step;
  mask->SetCaption(std::string(kDefaultMaskCaption) + std::to_string(totalNum));
  return true;
}

int32_t CMaskMngr::resetTotalNum(int32_t value) {
  // Returns the previous counter.
  return std::exchange(totalNum, value);
}

int32_t CMaskMngr::setCurIndex(int32_t i) {
  // Asking for the index one past the end appends an empty mask and makes it current; if the
  // allocation fails, the current index stays as it was.
  if (i == getMaskCount()) {
    try {
      FList.push_back(std::make_unique<CMaskData>(i));
    } catch (const std::bad_alloc&) {
      return curIndex;
    }
  }
  // Any other out-of-range index leaves curIndex unchanged.
  if (chkIndex(i)) curIndex = i;
  return curIndex;
}

void CMaskMngr::chkCurIndex() {
  // Pulls the current index back after removals; an empty list gives -1.
  if (curIndex >= getMaskCount()) curIndex = getMaskCount() - 1;
}

void CMaskMngr::renumberIndex() {
  for (size_t i = 0; i < FList.size(); ++i)
    FList[i]->__setIndex(int32_t(i));
}

int32_t CMaskMngr::insertAt(int32_t i, std::unique_ptr<CMaskData>&& mask) {
  // Inserting at the end (i equal to the count) is allowed.
  if (mask == nullptr || i < 0 || i > getMaskCount()) return -1;
  try {
    // Reserving first means the insert cannot reallocate; if the reserve fails, mask has not been
    // moved and stays with the caller.
    FList.reserve(FList.size() + 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  FList.insert(FList.begin() + i, std::move(mask));
  return i;
}

// A null mask changes nothing. An index past the list appends the mask and returns nullptr,
// because no previous mask exists.
std::unique_ptr<CMaskData> CMaskMngr::replaceAt(int32_t i, std::unique_ptr<CMaskData>&& mask) {
  if (mask == nullptr) return nullptr;
  if (chkIndex(i)) return std::exchange(FList[size_t(i)], std::move(mask));
  try {
    FList.reserve(FList.size() + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  FList.push_back(std::move(mask));
  return nullptr;
}

std::unique_ptr<CMaskData> CMaskMngr::removeAt(int32_t i) {
  // Ownership goes back to the caller; indexes are not renumbered here.
  if (!chkIndex(i)) return nullptr;
  std::unique_ptr<CMaskData> mask = std::move(FList[size_t(i)]);
  FList.erase(FList.begin() + i);
  return mask;
}

void CMaskMngr::deleteAt(int32_t i) {
  // The removed mask is destroyed with the discarded pointer; neither the other indexes nor
  // curIndex are adjusted.
  removeAt(i);
}

int32_t CMaskMngr::deleteAll() {
  const int32_t count = getMaskCount();
  FList.clear();
  // Leaves curIndex at -1.
  chkCurIndex();
  return count;
}

// ===========================================================================
// CMaskMngr: mask operations of the list

int32_t CMaskMngr::insertMask(int32_t i) {
  if (i < 0) i = curIndex;
  int32_t result = -1;
  try {
    // The new mask is built with index i; if insertAt refuses, it is destroyed. The caption is set
    // after the insert so that getMask(i) finds it.
    result = insertAt(i, std::make_unique<CMaskData>(i));
    if (result >= 0) setDefaultCaption(i, 1);
  } catch (const std::bad_alloc&) {
    result = -1;
  }
  // Renumbered even after a failure, which keeps the indexes consistent.
  renumberIndex();
  return result;
}

int32_t CMaskMngr::insertMask(int32_t i, std::unique_ptr<CMaskData>&& mask) {
  if (i < 0) i = curIndex;
  const int32_t result = insertAt(i, std::move(mask));
  renumberIndex();
  return result;
}

int32_t CMaskMngr::insertMask(int32_t i, const TChannel& channel, const sSize& size,
                              const TPoint& offset, eMaskAddType addType) {
  if (i < 0) i = curIndex;
  // createMask only reads the mask currently at i; the result is then inserted in front of it.
  std::unique_ptr<CMaskData> mask = createMask(i, channel, size, offset, addType);
  if (mask == nullptr) return -1;
  return insertMask(i, std::move(mask));
}

int32_t CMaskMngr::duplicateMask(int32_t i) {
  if (i < 0) i = curIndex;
  const CMaskData* src = getMask(i);
  if (src == nullptr) return -1;
  int32_t result = -1;
  try {
    // The copy goes in at i and the source moves to i + 1; the copy constructor's bad_alloc is
    // caught here.
    result = insertAt(i, std::make_unique<CMaskData>(*src));
  } catch (const std::bad_alloc&) {
    result = -1;
  }
  renumberIndex();
  return result;
}

int32_t CMaskMngr::moveMask(int32_t to, int32_t from) {
  // Both indexes must name existing slots.
  if (!chkIndex(to) || !chkIndex(from) || to == from) return -1;
  std::unique_ptr<CMaskData> mask = std::move(FList[size_t(from)]);
  FList.erase(FList.begin() + from);
  // The erase left the capacity for the insertion: it cannot throw.
  FList.insert(FList.begin() + to, std::move(mask));
  renumberIndex();
  return to;
}

bool CMaskMngr::removeMask(int32_t i, std::unique_ptr<CMaskData>& old) {
  if (!chkIndex(i)) return false;
  // The removed mask is handed to old, and curIndex is pulled back if it now points past the end.
  old = removeAt(i);
  chkCurIndex();
  renumberIndex();
  return true;
}

bool CMaskMngr::deleteMask(int32_t i, std::unique_ptr<CMaskData>& old) {
  if (!chkIndex(i)) return false;
  // Slot i keeps its caption but receives an empty mask; the list length does not change.
  std::unique_ptr<CMaskData> empty;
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
  // An out-of-range i appends the mask through replaceAt, and old becomes nullptr.
  if (mask == nullptr) return false;
  old = replaceAt(i, std::move(mask));
  chkCurIndex();
  renumberIndex();
  return true;
}

bool CMaskMngr::copyMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& old) {
  if (!chkIndex(dst) || !chkIndex(src)) return false;
  std::unique_ptr<CMaskData> copy;
  try {
    // The copy carries the source's caption and a new uniqueID; old receives the mask dst held
    // before.
    copy = std::make_unique<CMaskData>(*FList[size_t(src)]);
  } catch (const std::bad_alloc&) {
    return false;
  }
  old = replaceAt(dst, std::move(copy));
  renumberIndex();
  return true;
}

// ===========================================================================
// CMaskMngr: combining a channel with a mask

std::unique_ptr<CMaskData> CMaskMngr::createNewMask(const TChannel& channel, const sSize& size,
                                                    const TPoint& offset) const {
  // Built with index 0; createMask sets the real index afterwards.
  auto mask = std::make_unique<CMaskData>(0);
  if (!mask->createMask(size.x, size.y)) return nullptr;
  TPoint dpos{0, 0};
  sBox box{0, 0, size.x, size.y};
  mask->Image()->copy(channel, dpos, box);
  // The mask is exactly the channel's size, and viewPos = offset puts channel pixel (0, 0) at
  // paper -offset.
  mask->viewPos = offset;
  mask->Image()->shrinkMemory();
  return mask;
}

std::unique_ptr<CMaskData> CMaskMngr::createAddMask(int32_t i, const TChannel& channel,
                                                    const sSize& size, const TPoint& offset) const {
  const CMaskData* src = getMask(i);
  // Adding to nothing is the same as making a new mask.
  if (!CMaskData::hasMask(src)) return createNewMask(channel, size, offset);
  const Rect64 rm = maskRect64(*src);
  Rect64 u;
  auto mask = newMaskWithChannel(i, channel, size, offset, rm, u);
  if (mask == nullptr) return nullptr;
  CBlockVCH& dst = *mask->Image();
  TPoint dpos{int32_t(rm.x0 - u.x0), int32_t(rm.y0 - u.y0)};
  sBox box = SBoxFromSize(*src->Image()->PSZ());
  // Per-pixel maximum: the union mask already holds the channel, and the old selection is merged
  // over it at its own place, which lies inside u.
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
  // With no mask there is nothing to subtract from. The result keeps mask i's size and place, and
  // channel parts outside it are ignored.
  if (!CMaskData::hasMask(src)) return nullptr;
  const CBlockVCH& m = *src->Image();
  auto mask = std::make_unique<CMaskData>(i);
  if (!mask->createMask(m.Width(), m.Height())) return nullptr;
  CBlockVCH& dst = *mask->Image();
  if (!dst.simpleCopy(m)) return nullptr;
  mask->viewPos = src->viewPos;
  // Channel pixel (cx, cy) lies over paper (cx - offset), that is over mask
  // pixel (cx - offset + viewPos).
  TPoint dpos;
  if (channel.isEnable() &&
      toPoint(int64_t{src->viewPos.x} - offset.x, int64_t{src->viewPos.y} - offset.y, dpos)) {
    sBox box{0, 0, size.x, size.y};
    // Used to turn a position in mask coordinates into a position within its tile.
    const int32_t tileMask = dst.BlockMask();
    dst.effectAreaFrom(channel, dpos, box,
                       [&](CBlockImage&, const CDibCore&, const TPoint& pos, const sBox& piece) {
                         SBlockPack* pack = dst.seekBlock(pos.x, pos.y, false);
                         if (pack == nullptr) return;
                         // min (0, 255 - c) is 0: an empty tile stays as it is.
                         if (!pack->commit && (pack->bgCol.all & 0xFFu) == 0) return;
                         if (!dst.commitBlock(*pack)) return;
                         // pos is in mask coordinates; masking it with tileMask gives the pixel's
                         // place inside the tile.
                         TPoint tp{pos.x & tileMask, pos.y & tileMask};
                         sBox sb = piece;
                         CBlockVCH::tileView(*pack).bltEx(channel, tp, sb, bytePutSubtract);
                       });
  }
  dst.shrinkMemory();
  return mask;
}

std::unique_ptr<CMaskData> CMaskMngr::createAndMask(int32_t i, const TChannel& channel,
                                                    const sSize& size, const TPoint& offset) const {
  const CMaskData* src = getMask(i);
  // Intersecting with nothing yields nullptr.
  if (!CMaskData::hasMask(src)) return nullptr;
  const Rect64 rm = maskRect64(*src);
  Rect64 u;
  auto mask = newMaskWithChannel(i, channel, size, offset, rm, u);
  if (mask == nullptr) return nullptr;
  CBlockVCH& dst = *mask->Image();
  // Mask i's rectangle expressed inside the union mask.
  const sRect inM{int32_t(rm.x0 - u.x0), int32_t(rm.y0 - u.y0), int32_t(rm.x1 - u.x0),
                  int32_t(rm.y1 - u.y0)};
  TPoint dpos{inM.x0, inM.y0};
  sBox box = SBoxFromSize(*src->Image()->PSZ());
  // The product is 0 when either value is 0.
  dst.copyArea(*src->Image(), dpos, box, BytePutMul);
  // Parts of the union outside mask i hold only channel values and are cleared, since mask i
  // selects nothing there.
  dst.fillOutside(inM, 0);
  dst.shrinkMemory();
  return mask;
}

std::unique_ptr<CMaskData> CMaskMngr::createMask(int32_t i, const TChannel& channel,
                                                 const sSize& size, const TPoint& offset,
                                                 eMaskAddType addType) const {
  try {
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
        return nullptr;
    }
    if (mask == nullptr) return nullptr;
    // The helpers use index 0 or i; the index is set here for every add type.
    mask->__setIndex(i);
    // The levels are rebuilt after level 0 is written and before the thumbnail is drawn, because
    // updatePreview samples one of the smaller levels.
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
  // Only an existing slot can be replaced.
  if (!chkIndex(i)) return false;
  std::unique_ptr<CMaskData> mask = createMask(i, channel, size, offset, addType);
  if (mask == nullptr) return false;
  // The slot keeps its caption.
  mask->SetCaption(FList[size_t(i)]->Caption());
  old = replaceAt(i, std::move(mask));
  renumberIndex();
  // An add can grow the mask past the paper; shrinkSize then trims it. The mask shrinkSize drops
  // is discarded, while old already holds the mask from before the add.
  if (addType == matAdd) shrinkSize(i);
  return true;
}

// ===========================================================================
// CMaskMngr: inverting, binding, cutting, shrinking

bool CMaskMngr::invertMask(int32_t i) {
  CMaskData* mask = getMask(i);
  if (!CMaskData::hasMask(mask)) return false;
  CCommitWarningScope oneWarning;
  // XOR with 255 gives 255 - m for each pixel (200 becomes 55), but only inside the mask's own
  // rectangle.
  mask->Image()->FilterXor(255);
  mask->Image()->shrinkMemory();
  mask->updateMipmap();
  return true;
}

bool CMaskMngr::invertMaskEx(int32_t i, std::unique_ptr<CMaskData>& old) {
  CMaskData* mask = getMask(i);
  if (!CMaskData::hasMask(mask)) return false;
  sRect r;
  // A mask lying on the paper is inverted in place. Otherwise it is first extended to cover the
  // paper as well, so that paper outside its old rectangle becomes selected after the inversion.
  if (getMaskRect(mask, r)) return invertMask(i);
  std::unique_ptr<CMaskData> extended;
  if (!makeExtendMask(*mask, extended)) return false;
  CCommitWarningScope oneWarning;
  extended->Image()->FilterXor(255);
  extended->Image()->shrinkMemory();
  extended->updateMipmap();
  if (oneWarning.failures() > 0) return false;
  // old receives the mask from before the inversion; the extended mask already carries index i.
  old = replaceAt(i, std::move(extended));
  return true;
}

bool CMaskMngr::makeExtendMask(const CMaskData& mask, std::unique_ptr<CMaskData>& newMask) const {
  if (!mask.hasMask()) return false;
  const sSize paper = paperSize();
  const Rect64 rm = maskRect64(mask);
  // The new mask covers both the paper and the old mask.
  const Rect64 u = unionOf(Rect64{0, 0, paper.x, paper.y}, rm);
  try {
    CCommitWarningScope oneWarning;
    // An oversized union is thrown so that it reaches the same warning as an allocation failure.
    if (!fitsMask(u)) throw std::bad_alloc();
    auto extended = std::make_unique<CMaskData>(mask.getIndex());
    if (!extended->createMask(int32_t(u.width()), int32_t(u.height()))) throw std::bad_alloc();
    CBlockVCH& dst = *extended->Image();
    // Both offsets fit, since rm lies inside u.
    TPoint dpos{int32_t(rm.x0 - u.x0), int32_t(rm.y0 - u.y0)};
    sBox box = SBoxFromSize(*mask.Image()->PSZ());
    dst.copyArea(*mask.Image(), dpos, box);
    dst.shrinkMemory();
    extended->updateMipmap();
    extended->viewPos = TPoint{int32_t(-u.x0), int32_t(-u.y0)};
    extended->SetCaption(mask.Caption());
    if (oneWarning.failures() > 0) throw std::bad_alloc();
    newMask = std::move(extended);
    return true;
  } catch (const std::bad_alloc&) {
    ShowWarning(kExtendMaskWarning);
    return false;
  }
}

bool CMaskMngr::bindMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& old,
                         eMaskAddType addType) {
  const CMaskData* source = getMask(src);
  CMaskData* target = getMask(dst);
  if (!CMaskData::hasMask(source) || target == nullptr) return false;
  // When combining with an existing target, the source's level 0 is turned into a channel and
  // passed to createMask as if it came from outside, with the source's viewPos as the offset that
  // places it on the paper.
  if (addType != matNew && target->hasMask()) {
    const CBlockVCH& img = *source->Image();
    std::unique_ptr<CMaskData> mask;
    {
      TChannel channel;
      if (!channel.Resize(img.Width(), img.Height())) return false;
      TPoint dpos{0, 0};
      sBox box = SBoxFromSize(*img.PSZ());
      img.copyTo(channel, dpos, box, false);
      // The channel is released at the end of this block, before the list changes.
      mask = createMask(dst, channel, *img.PSZ(), source->viewPos, addType);
    }
    if (mask == nullptr) return false;
    mask->SetCaption(target->Caption());
    old = replaceAt(dst, std::move(mask));
    renumberIndex();
    return true;
  }
  // Without a target image only new and add make sense, and both reduce to copying the source;
  // subtract and intersect return false.
  if (addType != matNew && addType != matAdd) return false;
  std::string caption = target->Caption();
  if (!copyMask(dst, src, old)) return false;
  // copyMask brings the source's caption, so the target's caption is put back.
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
  const Rect64 rm = maskRect64(*src);
  try {
    CCommitWarningScope oneWarning;
    auto mask = std::make_unique<CMaskData>(i);
    if (!mask->createMask(size.x, size.y)) return false;
    CBlockVCH& dst = *mask->Image();
    TPoint dpos;
    // The source's paper corner plus the new viewPos is where it lands in the new mask; if that
    // does not fit 32 bits, nothing is copied.
    if (toPoint(rm.x0 + viewPos.x, rm.y0 + viewPos.y, dpos)) {
      sBox box = SBoxFromSize(*src->Image()->PSZ());
      dst.copyArea(*src->Image(), dpos, box);
    }
    dst.shrinkMemory();
    mask->viewPos = viewPos;
    mask->updateMipmap();
    // Any failed tile drops the new mask and leaves the list unchanged.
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

bool CMaskMngr::cutOutside(int32_t i, std::unique_ptr<CMaskData>& old) {
  const CMaskData* src = getMask(i);
  if (!CMaskData::hasMask(src)) return false;
  sRect r;
  // Nothing to cut when the mask lies on the paper: false and no change. Otherwise the new mask is
  // exactly paper-sized, at the paper origin.
  if (getMaskRect(src, r)) return false;
  return replaceByPlacedCopy(i, paperSize(), TPoint{0, 0}, old);
}

bool CMaskMngr::cutOutside(int32_t i) {
  std::unique_ptr<CMaskData> old;
  return cutOutside(i, old);
}

bool CMaskMngr::shrinkSize(int32_t i, std::unique_ptr<CMaskData>& old) {
  const CMaskData* src = getMask(i);
  if (!CMaskData::hasMask(src)) return false;
  sRect r;
  // A mask lying on the paper is left alone and the call returns false.
  if (getMaskRect(src, r)) return false;
  sRect e;
  // With no area found, the mask is only cut to the paper.
  if (!src->getMaskEnbRect(e)) return cutOutside(i, old);
  const sSize paper = paperSize();
  const sSize size{std::max(paper.x, e.x1 - e.x0), std::max(paper.y, e.y1 - e.y0)};
  // The new mask starts at the found area's corner and is at least paper-sized in each direction.
  // Example: a 100x100 paper with found area (-20, 10)-(30, 60) gives a 100x100 mask with viewPos
  // (20, -10), covering paper (-20, 10)-(80, 110).
  return replaceByPlacedCopy(i, size, TPoint{-e.x0, -e.y0}, old);
}

bool CMaskMngr::shrinkSize(int32_t i) {
  std::unique_ptr<CMaskData> old;
  return shrinkSize(i, old);
}

// ===========================================================================
// CMaskMngr: thumbnails and values

bool CMaskMngr::updatePreview(CMaskData* mask) const {
  if (mask == nullptr) return false;
  const sSize paper = paperSize();
  // The thumbnail's shape follows the owner's current paper size.
  return mask->makePreview(paper.x, paper.y, kMaskListPreviewMax, kMaskListPreviewMax);
}

bool CMaskMngr::updatePreview() const {
  return updatePreview(getActiveMask());
}

void CMaskMngr::updatePreviewAll() const {
  for (const std::unique_ptr<CMaskData>& mask : FList)
    updatePreview(mask.get());
}

int32_t CMaskMngr::getMaskValue(int32_t x, int32_t y, int32_t level) const {
  const CMaskData* mask = getActiveMask();
  // Returns 0 when the active mask is missing or has no image; otherwise it reads the given level.
  if (!CMaskData::hasMask(mask)) return 0;
  return mask->getMaskValue(x, y, level);
}

// ===========================================================================
// CMaskMngr: rescaling

std::unique_ptr<CMaskData> CMaskMngr::makeResizeMask(int32_t i, const sSize& newPaperSize,
                                                     int32_t method) const {
  // Only methods 1 and 2 are accepted.
  if (method != 1 && method != 2) return nullptr;
  const CMaskData* src = getMask(i);
  if (src == nullptr) return nullptr;
  const sSize paper = paperSize();
  if (paper.x <= 0 || paper.y <= 0 || newPaperSize.x <= 0 || newPaperSize.y <= 0) return nullptr;
  try {
    auto mask = std::make_unique<CMaskData>(src->getIndex());
    mask->SetCaption(src->Caption());
    // An empty mask stays empty, keeping its index and caption.
    if (!src->hasMask()) return mask;
    // 16.16 ratios, rounded to nearest (ties to even) from the quotient in
    // extended precision.
    const int64_t rx = std::llrint(static_cast<long double>(newPaperSize.x) / paper.x * 65536.0L);
    const int64_t ry = std::llrint(static_cast<long double>(newPaperSize.y) / paper.y * 65536.0L);
    const CBlockVCH& img = *src->Image();
    // Example: scaling a 1000 wide paper to 500 gives rx = 32768; a 301 wide mask becomes (32768 *
    // 301) >> 16 = 150, and viewPos.x = -3 becomes -98304 >> 16 = -2.
    const int64_t w = (rx * img.Width()) >> 16;
    const int64_t h = (ry * img.Height()) >> 16;
    // Arithmetic shifts: negative offsets round towards minus infinity.
    const int64_t vx = (int64_t{src->viewPos.x} * rx) >> 16;
    const int64_t vy = (int64_t{src->viewPos.y} * ry) >> 16;
    if (!fitsInt32(w) || !fitsInt32(h) || !fitsInt32(vx) || !fitsInt32(vy)) return nullptr;
    mask->viewPos = TPoint{int32_t(vx), int32_t(vy)};
    // A selection too small to keep a pixel at the new resolution selects
    // nothing.
    if (w <= 0 || h <= 0) return mask;
    CCommitWarningScope oneWarning;
    if (!mask->createMask(int32_t(w), int32_t(h))) return nullptr;
    // Method 1 uses FilterSmallenHQ and method 2 uses scaleMaskImage; only the latter reports
    // failure.
    if (method == 1) {
      img.FilterSmallenHQ(*mask->Image());
    } else if (!scaleMaskImage(img, *mask->Image())) {
      return nullptr;
    }
    mask->updateMipmap();
    if (oneWarning.failures() > 0) return nullptr;
    // The thumbnail is sized for the new paper, since the owner may still report the old size.
    mask->makePreview(newPaperSize.x, newPaperSize.y);
    return mask;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool CMaskMngr::changeResolution(const sSize& newPaperSize, int32_t method) {
  // Each mask is rebuilt through makeResizeMask and swapped into its slot; the loop returns false
  // at the first mask that cannot be made.
  for (int32_t i = 0; i < getMaskCount(); ++i) {
    std::unique_ptr<CMaskData> mask = makeResizeMask(i, newPaperSize, method);
    if (mask == nullptr) return false;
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
  try {
    auto list = std::make_unique<CMaskMngr>(ownerObj, 16);
    // The constructor's default empty mask is removed, so the new list holds only the resized
    // masks, in the same order.
    list->deleteAll();
    list->FList.reserve(FList.size());
    for (int32_t i = 0; i < getMaskCount(); ++i) {
      std::unique_ptr<CMaskData> mask = makeResizeMask(i, newPaperSize, method);
      // A single failed mask fails the whole list.
      if (mask == nullptr) throw std::bad_alloc();
      list->FList.push_back(std::move(mask));
    }
    // Set directly, because deleteAll left the new list's index at -1.
    list->curIndex = curIndex;
    return list;
  } catch (const std::bad_alloc&) {
    DebugOutput(kZoomMaskDebug);
    return nullptr;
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
  // Sizes are cached for the clamp in SeekSrc and the bounds check in SeekDst.
  srcSize = sSize{src.Width(), src.Height()};
  dstSize = sSize{dst.Width(), dst.Height()};
}

const uint8_t* CScaleMaskImage::SeekSrc(int32_t x, int32_t y) {
  TPoint p{x, y};
  ClampPointToSize(p, srcSize);
  const SBlockPack* pack = srcImg->seekBlock(p.x, p.y);
  // A missing or uncommitted tile has no pixel memory: its background byte is stored in
  // FSrcBackground and that address is returned, which stays valid only until the next SeekSrc
  // call.
  if (pack == nullptr || !pack->commit) {
    FSrcBackground = pack != nullptr ? uint8_t(pack->bgCol.all) : 0;
    return &FSrcBackground;
  }
  const int32_t mask = srcImg->BlockMask();
  // Offset within the tile: row (y & mask) times the tile edge, plus column (x & mask), one byte
  // per pixel.
  return pack->vAddr + size_t(p.y & mask) * size_t(srcImg->BlockUnitSize()) + size_t(p.x & mask);
}

void* CScaleMaskImage::SeekDst(int32_t x, int32_t y) {
  // Returns nullptr for points outside the destination.
  if (!InBounds(x, y, dstSize.x, dstSize.y)) return nullptr;
  return dstImg->seekPixelNC(x, y);
}

bool scaleMaskImage(const CBlockVCH& source, CBlockVCH& destination) {
  if (!source.isEnable() || !destination.isEnable()) return false;
  CScaleMaskImage scaler(source, destination);
  const bool ok = scaler.scale(SBoxFromSize(*source.PSZ()), SBoxFromSize(*destination.PSZ()));
  // Uniform tiles are given back even when scaling failed.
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
  // rect is moved into mask coordinates by adding viewPos and then intersected with the image.
  // Example: viewPos (10, 0) and rect (-20, 0)-(5, 5) give (-10, 0)-(15, 5), limited to (0,
  // 0)-(15, 5).
  const int64_t x0 = std::max<int64_t>(int64_t{rect.x0} + source.viewPos.x, 0);
  const int64_t y0 = std::max<int64_t>(int64_t{rect.y0} + source.viewPos.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{rect.x1} + source.viewPos.x, img.Width());
  const int64_t y1 = std::min<int64_t>(int64_t{rect.y1} + source.viewPos.y, img.Height());
  if (x1 <= x0 || y1 <= y0) return false;
  area = sRect{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)};
  return true;
}

// Source pixel (x, y) lies over destination pixel (x + d.x, y + d.y).
bool destinationShift(const CMaskData& destination, const CMaskData& source, TPoint& d) {
  // The destination's viewPos minus the source's.
  return toPoint(int64_t{destination.viewPos.x} - source.viewPos.x,
                 int64_t{destination.viewPos.y} - source.viewPos.y, d);
}

}  // namespace

namespace {

// The mirror of flipMaskAreaLR (vertical false: band by band of one tile row,
// mirrored left-right) and flipMaskAreaTB (vertical true: by tile columns,
// mirrored top-bottom).
bool flipMaskArea(CMaskData& destination, const CMaskData& source, TChannel& band,
                  const sRect& rect, bool vertical) {
  // band is scratch space supplied by the caller and is overwritten here.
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
  // The band must hold the full length along the mirror and one whole tile across it.
  if ((vertical ? band.Height() : band.Width()) < along ||
      (vertical ? band.Width() : band.Height()) < unit)
    return false;
  CCommitWarningScope oneWarning;
  const int32_t shiftBits = src.BlockShift();
  // Walks the tiles across the area; the first and last may be partial. Example: with a tile edge
  // of 64 (shift 6) and rows 10 to 150, t runs from 0 to 2, giving bands of rows 10-64, 64-128 and
  // 128-150.
  for (int32_t t = first >> shiftBits; t <= (last - 1) >> shiftBits; ++t) {
    const int32_t a0 = std::max(first, t << shiftBits);
    const int32_t across = std::min(last, (t + 1) << shiftBits) - a0;
    const int32_t w = vertical ? across : along;
    const int32_t h = vertical ? along : across;
    const int32_t x0 = vertical ? a0 : area.x0;
    const int32_t y0 = vertical ? area.y0 : a0;
    band.fillBox(0, 0, w, h, 0);
    TPoint bpos{0, 0};
    sBox piece{x0, y0, w, h};
    src.copyTo(band, bpos, piece, false);
    // The flip spans the band's full length along the mirror, so the axis is the middle of the
    // area, not of the tile.
    if (vertical)
      band.flipTB(sRect{0, 0, w, h});
    else
      band.flipLR(sRect{0, 0, w, h});
    // Written back at the piece's own place, moved into the destination's coordinates.
    TPoint dpos{x0 + shift.x, y0 + shift.y};
    sBox bandBox{0, 0, w, h};
    dst.copy(band, dpos, bandBox);
  }
  dst.shrinkMemory();
  return true;
}

}  // namespace

bool flipMaskAreaLR(CMaskData& destination, const CMaskData& source, TChannel& band,
                    const sRect& rect) {
  // Left-right mirror of rect, processed one tile row at a time.
  return flipMaskArea(destination, source, band, rect, false);
}

bool flipMaskAreaTB(CMaskData& destination, const CMaskData& source, TChannel& band,
                    const sRect& rect) {
  // Top-bottom mirror of rect, processed one tile column at a time.
  return flipMaskArea(destination, source, band, rect, true);
}

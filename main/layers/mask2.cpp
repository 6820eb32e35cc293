// The mask record CMaskData and the bookkeeping of the mask list.
#include "main/layers/mask2.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string_view>
#include <utility>

#include "main/layers/mask2Detail.h"
#include "main/layers/previewLimits.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"
#include "main/raster/ripmap.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/system/system.h"

using detail::mask2::MaskRect64;
using detail::mask2::Rect64;
using detail::mask2::ToPoint;
using detail::mask2::ToSRect;
using detail::mask2::UnionOf;

namespace {

// Base of each default title; setDefaultCaption appends the running totalNum to it.
constexpr std::string_view kDefaultMaskCaption = "マスク";
// Shown once by createMask's fail path, for both an image that is not enabled and a thrown
// exception.
constexpr std::string_view kCreateMaskWarning = "CMaskData::createMask: exception!";

// Only distinctness within the process is relied on.
std::atomic<int32_t> gMaskUniqueID{0};

// fetch_add returns the value before the increment, so the first mask gets 0. Relaxed order
// suffices because only distinctness is needed, not ordering with other memory.
int32_t nextMaskUniqueID() {
  return gMaskUniqueID.fetch_add(1, std::memory_order_relaxed);
}

// Paper origin at a reduced level: v / 2^level rounded away from zero.
int32_t levelOrigin(int32_t v, int32_t level) {
  // Levels outside 0..4 are clamped, so getViewX(-1) acts as level 0 and getViewX(9) as level 4.
  level = std::clamp(level, 0, CMaskData::kLevelCount - 1);
  const int64_t d = int64_t{1} << level;
  const int64_t w = v;
  // Integer division truncates toward zero, so adding or subtracting d - 1 rounds away from zero:
  // v = 5 at level 1 gives (5 + 1) / 2 = 3, and v = -5 gives (-5 - 1) / 2 = -3.
  return int32_t(w >= 0 ? (w + d - 1) / d : (w - d + 1) / d);
}

}  // namespace

void GetMaskAddCaption(int32_t addType, std::string& text) {
  // Any value outside the four enumerators clears text rather than leaving it unchanged.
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
  // When Resize fails the thumbnail stays disabled; the mask itself is still a valid empty mask.
  if (previewTC.Resize(1, 1)) previewTC.PixelFill(0);
}

CMaskData::CMaskData(int32_t AIndex, int32_t AWidth, int32_t AHeight) : CMaskData(AIndex) {
  // The result of createMask is dropped; on failure the new object is simply an empty mask.
  createMask(AWidth, AHeight);
}

// Copies only the header fields; previewTC and the levels start default-constructed, and the
// uniqueID is always fresh.
CMaskData::CMaskData(const CMaskData& src, CopyHeader)
    : viewPos(src.viewPos), index(src.index), uniqueID(nextMaskUniqueID()), title(src.title) {}

CMaskData::CMaskData(const CMaskData& src) : CMaskData(src, CopyHeader{}) {
  // A constructor cannot return failure, so an incomplete copy becomes std::bad_alloc.
  if (!copyContent(src)) throw std::bad_alloc();
}

std::unique_ptr<CMaskData> CMaskData::Clone(const CMaskData& src) {
  try {
    // new and the level allocations inside copyContent may throw bad_alloc, which is caught below;
    // a false copyContent frees the partial copy through the unique_ptr.
    std::unique_ptr<CMaskData> copy(new CMaskData(src, CopyHeader{}));
    if (!copy->copyContent(src)) return nullptr;
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool CMaskData::copyContent(const CMaskData& src) {
  // A disabled source thumbnail is not copied, so the copy keeps its default-constructed
  // previewTC.
  if (src.previewTC.isEnable()) {
    if (!previewTC.Resize(src.previewTC.Width(), src.previewTC.Height()) ||
        !previewTC.CopyFrom(src.previewTC))
      return false;
  }
  // An empty source stops here, leaving the copy without levels, which matches the source.
  if (!src.hasMask()) return true;
  CCommitWarningScope oneWarning;
  // Levels are built in a local vector so FMasks and maskTC change only after every level copied;
  // an early false leaves this object without levels.
  std::vector<std::unique_ptr<CBlockVCH>> levels;
  levels.reserve(size_t(kLevelCount));
  for (const std::unique_ptr<CBlockVCH>& level : src.FMasks) {
    auto copy =
        std::make_unique<CBlockVCH>(level->Width(), level->Height(), level->BlockUnitSize());
    if (!copy->isEnable() || !copy->simpleCopy(*level)) return false;
    levels.push_back(std::move(copy));
  }
  FMasks = std::move(levels);
  // maskTC is reset after the move because it aliases the front element of the new vector.
  maskTC = FMasks.front().get();
  return true;
}

CMaskData::~CMaskData() = default;

void CMaskData::freeLevels() {
  // The alias is cleared before the vector frees the images, so it never points at a freed level.
  maskTC = nullptr;
  FMasks.clear();
}

bool CMaskData::createMask(int32_t width, int32_t height) {
  // Freeing first means every failure path below, including a non-positive size, leaves the mask
  // empty rather than holding old levels.
  freeLevels();
  if (width <= 0 || height <= 0) return false;
  auto fail = [this] {
    freeLevels();
    ShowWarning(kCreateMaskWarning);
    return false;
  };
  try {
    std::vector<std::unique_ptr<CBlockVCH>> levels;
    levels.reserve(size_t(kLevelCount));
    // 64-bit sizes keep (w + 1) >> 1 from overflowing for widths near INT32_MAX.
    int64_t w = width;
    int64_t h = height;
    for (int32_t k = 0; k < kLevelCount; ++k) {
      // Sizes halve rounding up while the tile edge halves, so the tile count per row stays equal:
      // width 100 gives widths 100, 50, 25, 13, 7 with tiles 64, 32, 16, 8, 4, two tiles across at
      // every level.
      auto level = std::make_unique<CBlockVCH>(int32_t(w), int32_t(h), kLevel0Tile >> k);
      if (!level->isEnable()) return fail();
      levels.push_back(std::move(level));
      w = (w + 1) >> 1;
      h = (h + 1) >> 1;
    }
    // FMasks is replaced only after all five levels were enabled.
    FMasks = std::move(levels);
    maskTC = FMasks.front().get();
  } catch (...) {
    return fail();
  }
  return hasMask();
}

bool CMaskData::createMaskFromValue(const CBlockVMTC& image, bool invert) {
  if (!createMask(image.Width(), image.Height())) return false;
  // Order matters: level 0 is filled, its uniform tiles freed, and only then are levels 1 to 4
  // rebuilt from it; skipping updateMipmap would leave the reduced levels at 0.
  maskTC->makeFromValue(image, invert);
  maskTC->shrinkMemory();
  updateMipmap();
  return hasMask();
}

bool CMaskData::createMaskFromValue(const TMTC& image, bool invert) {
  // The current plain-image form is the older one with the image written at (0, 0).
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

bool CMaskData::createMaskFromValueBefore5507(const CBlockVMTC& image, bool invert) {
  // For tiled images the older form and the current one are the same operation.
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
  return maskTC != nullptr && maskTC->isEnable();
}

void CMaskData::getMaskRect(sRect& r) const {
  r = ToSRect(MaskRect64(*this));
}

bool CMaskData::getMaskEnbRect(sRect& r) const {
  if (!hasMask()) return false;
  sRect found;
  // findRect works in mask coordinates; subtracting viewPos moves the result to the paper, so with
  // viewPos.x = 10 a found x0 of 12 becomes paper x 2.
  if (!maskTC->findRect(found)) return false;
  r = ToSRect(Rect64{int64_t{found.x0} - viewPos.x, int64_t{found.y0} - viewPos.y,
                     int64_t{found.x1} - viewPos.x, int64_t{found.y1} - viewPos.y});
  return true;
}

bool CMaskData::getMaskEnbBlkRect(sRect& r) const {
  if (!hasMask()) return false;
  const sRect found = maskTC->getValidateRect();
  // An empty or inverted committed rectangle means no tile is committed.
  if (found.x0 >= found.x1 || found.y0 >= found.y1) return false;
  r = ToSRect(Rect64{int64_t{found.x0} - viewPos.x, int64_t{found.y0} - viewPos.y,
                     int64_t{found.x1} - viewPos.x, int64_t{found.y1} - viewPos.y});
  return true;
}

int32_t CMaskData::getMaskValue(int32_t x, int32_t y) const {
  if (!hasMask()) return -1;
  // Paper to mask adds viewPos, matching the header's rule that mask pixel (x + viewPos.x, y +
  // viewPos.y) covers paper pixel (x, y).
  const int64_t mx = int64_t{x} + viewPos.x;
  const int64_t my = int64_t{y} + viewPos.y;
  // -1 distinguishes a point outside the mask image from a real value 0.
  if (mx < 0 || my < 0 || mx >= maskTC->Width() || my >= maskTC->Height()) return -1;
  // The whole getColor result is returned, without the 0xFF masking used by effectMaskNC.
  return int32_t(maskTC->getColor(int32_t(mx), int32_t(my)));
}

int32_t CMaskData::getMaskValue(int32_t x, int32_t y, int32_t level) const {
  const CBlockVCH* img = GetMipmap(level);
  // Unlike the level-0 form, this form gives 0, not -1, for a bad level or an outside point.
  if (img == nullptr) return 0;
  // The level's origin comes from levelOrigin, so a viewPos.x of 5 becomes 3 at level 1.
  const int64_t mx = int64_t{x} + getViewX(level);
  const int64_t my = int64_t{y} + getViewY(level);
  if (mx < 0 || my < 0 || mx >= img->Width() || my >= img->Height()) return 0;
  return int32_t(img->getColor(int32_t(mx), int32_t(my)));
}

uint32_t CMaskData::effectMask(int32_t x, int32_t y, uint32_t a) const {
  // x and y are mask pixels here: no viewPos is added before the bounds test.
  if (!hasMask() || !InBounds(x, y, maskTC->Width(), maskTC->Height())) return 0;
  return effectMaskNC(x, y, a);
}

uint32_t CMaskData::effectMaskNC(int32_t x, int32_t y, uint32_t a) const {
  if (maskTC == nullptr) return 0;
  const uint64_t m = maskTC->getColor(x, y) & 0xFFu;
  // 32897 / 2^23 is just above 1/255, so this approximates a * m / 255: a = 255 and m = 255 give
  // 255, a = 128 and m = 255 give 128. The 64-bit product keeps large a from overflowing.
  return uint32_t((uint64_t{a} * m * 32897u) >> 23);
}

CBlockVCH* CMaskData::GetMipmap(int32_t level) const {
  // Testing against FMasks.size() makes every level nullptr for an empty mask.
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
  const sSize grid = maskTC->RepeatSize();
  // One tile rectangle from level 0 serves every level because all levels share its tile grid.
  const sRect tiles{0, 0, grid.x, grid.y};
  for (size_t k = 1; k < FMasks.size(); ++k)
    HalveLevelTilesVCH(*FMasks[k], *FMasks[k - 1], tiles);
  return hasMask();
}

bool CMaskData::makePreview(int32_t paperWidth, int32_t paperHeight) {
  return makePreview(paperWidth, paperHeight, kMaskListPreviewMax, kMaskListPreviewMax);
}

bool CMaskData::makePreview(int32_t paperWidth, int32_t paperHeight, int32_t maxWidth,
                            int32_t maxHeight) {
  // The thumbnail is redrawn only once it has the target size.
  if (!resizePreview(paperWidth, paperHeight, maxWidth, maxHeight)) return false;
  updatePreview(paperWidth, paperHeight);
  return true;
}

bool CMaskData::resizePreview(int32_t paperWidth, int32_t paperHeight, int32_t maxWidth,
                              int32_t maxHeight) {
  if (paperWidth <= 0 || paperHeight <= 0 || maxWidth <= 0 || maxHeight <= 0) return false;
  int32_t w;
  int32_t h;
  if (paperHeight < paperWidth) {
    w = maxWidth;
    // Example: a 400 x 200 paper with a limit of 64 gives 64 x 32; a square paper takes the else
    // branch and gives 64 x 64.
    h = int32_t(std::max<int64_t>(1, int64_t{paperHeight} * maxWidth / paperWidth));
  } else {
    // A 100 x 1000 paper with a limit of 64 gives max(1, 6) x 64; max keeps very thin papers at
    // least 1 wide.
    w = int32_t(std::max<int64_t>(1, int64_t{paperWidth} * maxHeight / paperHeight));
    h = maxHeight;
  }
  // A thumbnail already of that size is kept with its content, not refilled.
  if (previewTC.isEnable() && previewTC.Width() == w && previewTC.Height() == h) return true;
  const bool resized = previewTC.Resize(w, h);
  // The fill runs only after a successful Resize, so a failure leaves the old thumbnail state.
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
    // The paper size halves rounding up like the level sizes: for a mask 1000 wide and a thumbnail
    // 64 wide, levels 500, 250 and 125 are passed, and the loop stops at level 3 because 63 is not
    // wider than 64.
    pw = int32_t((int64_t{pw} + 1) >> 1);
    ph = int32_t((int64_t{ph} + 1) >> 1);
  }
  // The whole thumbnail is filled from the paper area of that level, starting at the level's paper
  // origin, so the thumbnail shows paper space rather than the mask's own extent.
  FMasks[size_t(level)]->FilterSmallenPart(previewTC, 0, 0, previewTC.Width(), previewTC.Height(),
                                           getViewX(level), getViewY(level), pw, ph);
}

bool CMaskData::copyTo(CBlockVMTC& layerImage, const sRect& layerRect) const {
  // Alpha is cleared before the image test, so an empty mask still leaves a fully transparent
  // layer.
  if (!layerImage.isEnable() || !layerImage.setAlphaAll(0)) return false;
  if (!hasMask()) return true;
  const Rect64 mr = MaskRect64(*this);
  TPoint dpos;
  // dpos is the mask's top-left corner relative to layerRect; ToPoint is false when that offset
  // does not fit a TPoint.
  if (!ToPoint(mr.x0 - layerRect.x0, mr.y0 - layerRect.y0, dpos)) return false;
  sBox box = SBoxFromSize(*maskTC->PSZ());
  // Clipping trims box to the part of the mask that falls inside the layer image and moves dpos to
  // match.
  if (!ClipBlitBox(*layerImage.PSZ(), *maskTC->PSZ(), dpos, box)) return false;
  // Opaque first, then scaled by the mask: 255 * m div 255 is m exactly, and
  // tiles the mask leaves uniform stay uncommitted.
  sBox covered{dpos.x, dpos.y, box.w, box.h};
  layerImage.setAlpha(covered, 255);
  return maskTC->effectToAlphaChannel(layerImage, dpos, box, false);
}

bool CMaskData::effectTo(TMTC& image) const {
  if (!hasMask()) return true;
  TPoint dpos{0, 0};
  // The mask's top-left corner on the paper is -viewPos; the paper image is taken to start at the
  // paper origin.
  if (!ToPoint(-int64_t{viewPos.x}, -int64_t{viewPos.y}, dpos)) return false;
  sBox box = SBoxFromSize(*maskTC->PSZ());
  return maskTC->effectToAlphaChannel(image, dpos, box, false);
}

// ===========================================================================
// CMaskMngr: the list

CMaskMngr::CMaskMngr(IPaperSizeSource* owner, int32_t capacity)
    : ownerObj(owner), curIndex(-1), totalNum(0) {
  // At least one slot is reserved even for a capacity of 0 or less.
  FList.reserve(size_t(std::max(capacity, 1)));
  // On the empty list 0 equals the count, so this appends the first mask and makes it current; if
  // that allocation fails curIndex stays -1 and the caption call below returns false.
  setCurIndex(0);
  setDefaultCaption(0, 1);
}

CMaskMngr::~CMaskMngr() {
  deleteAll();
}

sSize CMaskMngr::paperSize() const {
  // Without an owner the paper is 0 x 0.
  return ownerObj != nullptr ? ownerObj->PaperSize() : sSize{0, 0};
}

CMaskData* CMaskMngr::getMask(int32_t i) const {
  return chkIndex(i) ? FList[size_t(i)].get() : nullptr;
}

bool CMaskMngr::hasMask() const {
  return !FList.empty();
}

int32_t CMaskMngr::findLastIndexMaskImage() const {
  // Scanning down from the last index returns the highest match first.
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
  const CMaskData* mask = getMask(index < 0 ? curIndex : index);
  if (!CMaskData::hasMask(mask)) return false;
  const Rect64 r = MaskRect64(*mask);
  // Right and bottom are exclusive, so x1 equal to the paper width still lies inside.
  return r.x0 < 0 || r.y0 < 0 || r.x1 > paperSize.x || r.y1 > paperSize.y;
}

bool CMaskMngr::getMaskRect(const CMaskData* mask, sRect& r) const {
  if (!CMaskData::hasMask(mask)) return false;
  mask->getMaskRect(r);
  const Rect64 m = MaskRect64(*mask);
  const sSize paper = paperSize();
  // inside tests the last covered pixel (x1 - 1): on a paper 100 wide, x1 = 100 checks 99 and
  // passes. r is written even when the result is false.
  const auto inside = [](int64_t v, int32_t size) { return v >= 0 && v <= int64_t{size} - 1; };
  return inside(m.x0, paper.x) && inside(m.y0, paper.y) && inside(m.x1 - 1, paper.x) &&
         inside(m.y1 - 1, paper.y);
}

int32_t CMaskMngr::findMaxRect(sRect& r) const {
  int32_t count = 0;
  Rect64 u{0, 0, 0, 0};
  for (const std::unique_ptr<CMaskData>& mask : FList) {
    if (!mask->hasMask()) continue;
    u = UnionOf(u, MaskRect64(*mask));
    ++count;
  }
  // With no image-bearing mask r is left as it was.
  if (count > 0) r = ToSRect(u);
  return count;
}

bool CMaskMngr::setDefaultCaption(int32_t index, int32_t step) {
  CMaskData* mask = getMask(index);
  if (mask == nullptr) return false;
  // totalNum grows before the title is made, so a first step of 1 from 0 gives the suffix 1.
  totalNum += step;
  mask->SetCaption(std::string(kDefaultMaskCaption) + std::to_string(totalNum));
  return true;
}

int32_t CMaskMngr::resetTotalNum(int32_t value) {
  return std::exchange(totalNum, value);
}

int32_t CMaskMngr::setCurIndex(int32_t i) {
  if (i == getMaskCount()) {
    try {
      // The appended mask gets index i and no title.
      FList.push_back(std::make_unique<CMaskData>(i));
    } catch (const std::bad_alloc&) {
      // On allocation failure the current index is unchanged.
      return curIndex;
    }
  }
  // Any other out-of-range i leaves curIndex as it was.
  if (chkIndex(i)) curIndex = i;
  return curIndex;
}

void CMaskMngr::chkCurIndex() {
  // On an empty list this sets -1; a negative curIndex is left as it is.
  if (curIndex >= getMaskCount()) curIndex = getMaskCount() - 1;
}

void CMaskMngr::renumberIndex() {
  for (size_t i = 0; i < FList.size(); ++i)
    FList[i]->__setIndex(int32_t(i));
}

int32_t CMaskMngr::insertAt(int32_t i, std::unique_ptr<CMaskData>&& mask) {
  // i equal to the count is allowed and appends.
  if (mask == nullptr || i < 0 || i > getMaskCount()) return -1;
  try {
    // Reserving first means the insert below cannot reallocate and throw after mask was moved,
    // keeping the rule that the caller still owns the mask after a failure.
    FList.reserve(FList.size() + 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  FList.insert(FList.begin() + i, std::move(mask));
  return i;
}

std::unique_ptr<CMaskData> CMaskMngr::replaceAt(int32_t i, std::unique_ptr<CMaskData>&& mask) {
  if (mask == nullptr) return nullptr;
  // std::exchange returns the displaced mask to the caller.
  if (chkIndex(i)) return std::exchange(FList[size_t(i)], std::move(mask));
  try {
    // The same reserve-before-move guard as insertAt, for the append taken by any invalid i.
    FList.reserve(FList.size() + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  FList.push_back(std::move(mask));
  return nullptr;
}

std::unique_ptr<CMaskData> CMaskMngr::removeAt(int32_t i) {
  if (!chkIndex(i)) return nullptr;
  // The mask is moved out before erase, so erase destroys only an empty pointer.
  std::unique_ptr<CMaskData> mask = std::move(FList[size_t(i)]);
  FList.erase(FList.begin() + i);
  return mask;
}

void CMaskMngr::deleteAt(int32_t i) {
  // The returned pointer is discarded, which frees the mask.
  removeAt(i);
}

int32_t CMaskMngr::deleteAll() {
  const int32_t count = getMaskCount();
  FList.clear();
  // After clearing, chkCurIndex sets curIndex to -1.
  chkCurIndex();
  return count;
}

// ===========================================================================
// CMaskMngr: thumbnails and values

bool CMaskMngr::updatePreview(CMaskData* mask) const {
  if (mask == nullptr) return false;
  const sSize paper = paperSize();
  return mask->makePreview(paper.x, paper.y, kMaskListPreviewMax, kMaskListPreviewMax);
}

bool CMaskMngr::updatePreview() const {
  return updatePreview(getActiveMask());
}

void CMaskMngr::updatePreviewAll() const {
  // Results are ignored; one failed thumbnail does not stop the rest.
  for (const std::unique_ptr<CMaskData>& mask : FList)
    updatePreview(mask.get());
}

int32_t CMaskMngr::getMaskValue(int32_t x, int32_t y, int32_t level) const {
  const CMaskData* mask = getActiveMask();
  // The static hasMask also covers a list with no valid current index.
  if (!CMaskData::hasMask(mask)) return 0;
  return mask->getMaskValue(x, y, level);
}

/*
 * Implements CLayerData: a layer made of a level-0 block image with smaller reduced levels, a
 * preview thumbnail, and, for text layers, a font list, a text anchor, a text box and per-level
 * text images. createLayer drops any existing contents and builds every level anew. Visibility,
 * mode, opacity, transparency lock and clipping are mirrored onto a linked partner layer. Text is
 * rendered into text image 0 and averaged down into the smaller levels. Per-layer undo goes
 * through an optional undo manager, and every layer takes a process-wide unique id when
 * constructed.
 */
#include "main/layers/Layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "main/layers/previewLimits.h"
#include "main/layers/reducedLevels.h"
#include "main/layers/undoUty.h"
#include "main/raster/imkit.h"
#include "main/raster/rectConvert.h"
#include "main/raster/replayRandom.h"
#include "main/system/system.h"
#include "main/text/textGlyphs.h"
#include "main/text/textRender.h"

namespace {

// The process-wide identity counter: 0 at start-up, never reset. Layers may
// be made on the merge thread as well, hence atomic.
std::atomic<int32_t> gNextLayerUniqueID{0};

// fetch_add returns the value before the increment, so the first layer gets 0; relaxed ordering
// still gives each caller a distinct value.
int32_t NextUniqueID() {
  return gNextLayerUniqueID.fetch_add(1, std::memory_order_relaxed);
}

// Out-of-range requests fall to the nearest level, e.g. -1 reads level 0.
int32_t ClampLevel(int32_t ALevel) {
  return std::clamp(ALevel, 0, CLayerData::kLevelCount - 1);
}

// Used wherever a 64-bit sum lands in an int32 field, so overflowing results stick at the limit
// instead of wrapping.
int32_t SaturateInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

TLayerMode ClampLayerMode(TLayerMode m) {
  // 0..22 are modes; LM_MAX_NUM (23) and above name none.
  return m > LM_PASSTHROUGH ? LM_PASSTHROUGH : m;
}

// Indexed by eLayerType, with ltMax + 1 entries; only the type with value 0 is drawable.
constexpr bool kDrawableByType[ltMax + 1] = {true, false, false, false, false};

// White with alpha 0, used to clear the preview.
constexpr Cardinal kTransparentWhite = 0x00FFFFFFu;

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CLayerData::CLayerData(int32_t AIndex, bool withUndo) : index(AIndex), uniqueID(NextUniqueID()) {
  // The dither random state is seeded from the millisecond clock, so layers made at different
  // times get different dither sequences.
  setDitherState(platform::MillisecondClock());
  // Without withUndo there is no manager, and every undo method below checks for that.
  if (withUndo) undoMngr = std::make_unique<CUndoMngr>(kLayerUndoMax, kLayerUndoMax);
}

// destroyLayer runs while the partner link still exists, so its SetVisible(false) also hides the
// partner. The partner's back link is cleared only when it points here, so the partner is not left
// pointing at a deleted layer.
CLayerData::~CLayerData() {
  destroyLayer();
  undoMngr.reset();
  if (FLayerSetPair != nullptr && FLayerSetPair->FLayerSetPair == this)
    FLayerSetPair->FLayerSetPair = nullptr;
}

// Drops every level and the preview; text images and lists are left alone.
void CLayerData::freeImages() {
  for (auto& level : FImages)
    level.reset();
  previewTC.reset();
}

// Leaves the undo manager in place with its history emptied.
void CLayerData::destroyLayer() {
  SetVisible(false);
  freeImages();
  initTextParam(false);
  disposeUndo();
}

// The old contents are dropped first. On a false result or an exception the layer is left without
// images or text data.
bool CLayerData::createLayer(int32_t width, int32_t height, TLayerMode mode, eLayerType layerType) {
  destroyLayer();
  bool ok = false;
  try {
    ok = buildLayer(width, height, ClampLayerMode(mode), layerType);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    freeImages();
    initTextParam(false);
  }
  return ok;
}

bool CLayerData::buildLayer(int32_t width, int32_t height, TLayerMode mode, eLayerType layerType) {
  // Level 0 comes first, and a disabled image stops the build with false.
  auto level0 = std::make_unique<CBlockVMTC>(width, height);
  if (!level0->isEnable()) return false;
  // The fill colour depends on the layer mode.
  const Cardinal back = GetLayerModeBackColor(mode);
  viewPos = TPoint{0, 0};
  viewSize = sSize{width, height};
  SetVisible(true);
  SetLockTransparent(false);
  SetOpacity(255);
  SetMode(mode);
  level0->PixelFill(back);
  // The reduced levels keep level 0's tile grid: the same columns and rows,
  // tiles of half the edge at each step (so no size exceeds level 0's).
  const int32_t cols = level0->RepeatSize().x;
  const int32_t rows = level0->RepeatSize().y;
  // cols and rows are read before the move, since level0 is null afterwards.
  FImages[0] = std::move(level0);
  // The preview takes its aspect from viewSize, so viewSize must be set before this call.
  if (!resizePreview()) return false;
  // An out-of-range type falls back to ltRaster.
  FLayerType = layerType < ltMax ? layerType : ltRaster;
  makeTextImages();
  FClipped = false;
  for (int32_t k = 1; k < kLevelCount; ++k) {
    const int32_t tile = kLevel0Tile >> k;
    auto level = std::make_unique<CBlockVMTC>(cols * tile, rows * tile, tile);
    if (!level->isEnable()) return false;
    level->PixelFill(back);
    FImages[size_t(k)] = std::move(level);
  }
  return true;
}

bool CLayerData::createLayer(const CLayerData& src) {
  const CBlockVMTC* img = src.Image();
  // Made from itself, a layer would lose its pixels first.
  if (img == nullptr || &src == this) return false;
  // Size, mode and type come from src, then attributes and pixels through copy; copy's result is
  // ignored, so true means only that the empty layer was built.
  const bool ok = createLayer(img->Width(), img->Height(), src.FLayerMode, src.FLayerType);
  if (ok) (void)copy(src);
  return ok;
}

// ---------------------------------------------------------------------------
// Properties

std::unique_ptr<TFontList> CLayerData::setTextList(std::unique_ptr<TFontList> AList) {
  // The previous list goes back to the caller, who then owns it; passing null simply removes the
  // list.
  std::swap(FTextList, AList);
  return AList;
}

std::unique_ptr<TFontList> CLayerData::setTextMaskList(std::unique_ptr<TFontList> AList) {
  std::swap(FTextMaskList, AList);
  return AList;
}

SLayerBlendInfo CLayerData::getBlendInfo() const {
  return SLayerBlendInfo{FLayerMode, FOpacity, ditherEnable, dither, dizRand};
}

// ---------------------------------------------------------------------------
// Attributes. A partner's partner is this layer, whose value already
// matches, so each mirror stops after one step.

void CLayerData::SetVisible(bool AValue) {
  FVisible = AValue;
  if (FLayerSetPair != nullptr && FLayerSetPair->FVisible != AValue)
    FLayerSetPair->SetVisible(AValue);
}

void CLayerData::SetMode(TLayerMode AValue) {
  AValue = ClampLayerMode(AValue);
  FLayerMode = AValue;
  if (FLayerSetPair != nullptr && FLayerSetPair->FLayerMode != AValue)
    FLayerSetPair->SetMode(AValue);
}

void CLayerData::SetOpacity(uint8_t AValue) {
  FOpacity = AValue;
  if (FLayerSetPair != nullptr && FLayerSetPair->FOpacity != AValue)
    FLayerSetPair->SetOpacity(AValue);
}

void CLayerData::SetLockTransparent(bool AValue) {
  FLockTransparent = AValue;
  if (FLayerSetPair != nullptr && FLayerSetPair->FLockTransparent != AValue)
    FLayerSetPair->SetLockTransparent(AValue);
}

// Returns the clipping value from before the change.
bool CLayerData::ChangeUnderLyrClip(bool AValue) {
  const bool before = FClipped;
  FClipped = AValue;
  if (FLayerSetPair != nullptr && FLayerSetPair->FClipped != AValue)
    FLayerSetPair->ChangeUnderLyrClip(AValue);
  return before;
}

// Unlike the attribute setters, the sheet colour is not mirrored to the partner.
void CLayerData::SetSheetColor(TLayerSheetColor ASheetColor, Cardinal ACustomColor) {
  FSheetColor.SheetColor = ASheetColor;
  FSheetColor.CustomSheetColor = ACustomColor;
}

// Setting the same type does nothing. Leaving text drops all text data; entering text makes empty
// text images.
void CLayerData::SetLayerType(eLayerType AType) {
  if (AType == FLayerType) return;
  FLayerType = AType;
  if (AType != ltText)
    initTextParam(false);
  else
    makeTextImages();
}

// Assigns the type directly and, unlike SetLayerType, neither drops nor creates text data.
void CLayerData::setTextLayer(bool AValue) {
  FLayerType = AValue ? ltText : ltRaster;
}

// The range check keeps the table index in bounds.
bool CLayerData::isDrawable() const {
  return FLayerType <= ltMax && kDrawableByType[FLayerType];
}

int32_t CLayerData::setGroupLevel(int32_t ALevel) {
  // 0 is the top level; nothing lies above it.
  groupLevel = std::clamp(ALevel, 0, kMaxGroupLevel);
  return groupLevel;
}

int32_t CLayerData::addGroupLevel(int32_t ADelta) {
  // Summed in 64 bits and saturated before clamping, e.g. groupLevel 3 with delta -10 gives 0.
  return setGroupLevel(SaturateInt32(int64_t{groupLevel} + ADelta));
}

void CLayerData::setDitherState(uint32_t ASeed) {
  // Seeds dizRand with bounds 0 and 255.
  SRandInit(dizRand, ASeed, 0, 255);
}

void CLayerData::newUniqueID() {
  // Takes a fresh id from the shared counter; ids are never handed out twice.
  uniqueID = NextUniqueID();
}

CBlockVMTC* CLayerData::GetImage(int32_t ALevel) const {
  return FImages[size_t(ClampLevel(ALevel))].get();
}

TMTC* CLayerData::GetTextImage(int32_t ALevel) const {
  const auto k = size_t(ClampLevel(ALevel));
  // A layer without text images gives nullptr here rather than an out-of-range read.
  return k < FTextImages.size() ? FTextImages[k].get() : nullptr;
}

// ---------------------------------------------------------------------------
// Geometry

sRect CLayerData::getLayerRect() const {
  // viewPos is the paper origin inside the image, so the image starts at -viewPos in paper
  // coordinates, e.g. image width 200 and viewPos.x 50 give x0 = -50 and x1 = 150. A layer with no
  // image gives an empty rectangle at -viewPos.
  const CBlockVMTC* img = Image();
  const int32_t w = img != nullptr ? img->Width() : 0;
  const int32_t h = img != nullptr ? img->Height() : 0;
  sRect r;
  r.x0 = -viewPos.x;
  r.y0 = -viewPos.y;
  r.x1 = w - viewPos.x;
  r.y1 = h - viewPos.y;
  return r;
}

TPoint CLayerData::GetMipmapOriginPos(int32_t ALevel) const {
  return TPoint{GetMipmapOriginX(ALevel), GetMipmapOriginY(ALevel)};
}

int32_t CLayerData::GetMipmapOriginX(int32_t ALevel) const {
  // A text layer takes its origin from the negated text box position rather than from viewPos.
  const int32_t v = FLayerType == ltText ? -FTextBox.x : viewPos.x;
  return ReducedLevelOrigin(v, ALevel);
}

int32_t CLayerData::GetMipmapOriginY(int32_t ALevel) const {
  const int32_t v = FLayerType == ltText ? -FTextBox.y : viewPos.y;
  return ReducedLevelOrigin(v, ALevel);
}

bool CLayerData::checkViewPos(bool correct) {
  const CBlockVMTC* img = Image();
  // The largest allowed origin is the image size minus the paper size; it is negative when the
  // image is smaller than the paper.
  const int32_t maxX = (img != nullptr ? img->Width() : 0) - viewSize.x;
  const int32_t maxY = (img != nullptr ? img->Height() : 0) - viewSize.y;
  const bool inside = viewPos.x >= 0 && viewPos.x <= maxX && viewPos.y >= 0 && viewPos.y <= maxY;
  if (correct) {
    // Upper bound first: for an image smaller than the paper the origin
    // ends at 0.
    viewPos.x = std::max(std::min(viewPos.x, maxX), 0);
    viewPos.y = std::max(std::min(viewPos.y, maxY), 0);
  }
  // The result describes the position before any correction.
  return inside;
}

bool CLayerData::moveParallel(TPoint offset) {
  // Moving the content by offset lowers viewPos by the same amount, e.g. offset.x = 10 turns
  // viewPos.x 50 into 40. The position is not corrected; the result says whether it still lies
  // inside.
  viewPos.x = SaturateInt32(int64_t{viewPos.x} - offset.x);
  viewPos.y = SaturateInt32(int64_t{viewPos.y} - offset.y);
  updatePreview();
  return checkViewPos(false);
}

// True when the image is larger than the paper in either direction.
bool CLayerData::hasExtendSize() const {
  const CBlockVMTC* img = Image();
  if (img == nullptr) return false;
  return viewSize.x < img->Width() || viewSize.y < img->Height();
}

// Each reduced level is sized by halving the level above it. A missing level above stops with
// false; a level whose creation or resize throws is dropped.
bool CLayerData::resizeReducedLevels() {
  bool ok = true;
  for (int32_t k = 1; k < kLevelCount; ++k) {
    const CBlockVMTC* above = FImages[size_t(k - 1)].get();
    if (above == nullptr) return false;
    const int32_t w = HalveLevelSide(above->Width());
    const int32_t h = HalveLevelSide(above->Height());
    auto& level = FImages[size_t(k)];
    try {
      if (level == nullptr)
        level = std::make_unique<CBlockVMTC>(w, h, kLevel0Tile >> k);
      else
        level->Resize(w, h);
    } catch (const std::exception&) {
      level.reset();
      return false;
    }
    // A failed level does not stop the loop, so the later levels are still sized.
    ok = ok && level->isEnable();
  }
  return ok;
}

bool CLayerData::Resize(int32_t width, int32_t height) {
  if (FImages[0] == nullptr) return false;
  const bool ok = FImages[0]->Resize(width, height);
  // The reduced levels are resized even when level 0 failed.
  return resizeReducedLevels() && ok;
}

std::unique_ptr<CBlockVMTC> CLayerData::replaceImage(std::unique_ptr<CBlockVMTC> ANewImage) {
  // A null image is refused and the current one kept. Otherwise the old level 0 goes back to the
  // caller; the reduced levels are resized to match and their result is ignored.
  if (ANewImage == nullptr) return nullptr;
  std::swap(FImages[0], ANewImage);
  (void)resizeReducedLevels();
  return ANewImage;
}

std::unique_ptr<CLayerData> CLayerData::createResizeLayer(sSize ASize, TPoint AOffset) const {
  const CBlockVMTC* img = Image();
  if (img == nullptr) return nullptr;
  try {
    // The new layer keeps this layer's index and the presence of undo, and is always raster
    // whatever this layer's type.
    auto layer = std::make_unique<CLayerData>(index, undoMngr != nullptr);
    if (!layer->createLayer(ASize.x, ASize.y, FLayerMode, ltRaster)) return nullptr;
    // The origin moves with the offset, so the copied pixels keep their place on the paper.
    layer->viewPos.x = SaturateInt32(int64_t{viewPos.x} + AOffset.x);
    layer->viewPos.y = SaturateInt32(int64_t{viewPos.y} + AOffset.y);
    layer->viewSize = viewSize;
    // Counts commit failures that happen while the copy runs; any failure discards the new layer.
    CCommitWarningScope oneWarning;
    TPoint dpos = AOffset;
    sBox box = SBoxFromSize(*img->PSZ());
    // Nothing left after clipping is a layer that keeps none of the old
    // pixels, not a failure; a tile that could not be committed is.
    (void)layer->Image()->copyArea(*img, dpos, box);
    if (oneWarning.failures() != 0) return nullptr;
    return layer;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Thumbnail

bool CLayerData::resizePreview() {
  return resizePreview(kLayerListPreviewMax, kLayerListPreviewMax);
}

bool CLayerData::resizePreview(int32_t maxWidth, int32_t maxHeight) {
  // A layer made for no paper has no aspect to keep.
  if (viewSize.x <= 0 || viewSize.y <= 0) return false;
  int64_t w, h;
  // The longer side gets the bound and the other is scaled in proportion, at least 1, e.g. a
  // 400×100 paper with a bound of 64 gives 64×16. A square paper takes the else branch and gets
  // max × max.
  if (viewSize.y < viewSize.x) {
    w = maxWidth;
    h = std::max<int64_t>(1, int64_t{maxWidth} * viewSize.y / viewSize.x);
  } else {
    w = std::max<int64_t>(1, int64_t{maxHeight} * viewSize.x / viewSize.y);
    h = maxHeight;
  }
  try {
    if (previewTC == nullptr) previewTC = std::make_unique<TMTC>();
  } catch (const std::exception&) {
    return false;
  }
  const bool ok = previewTC->Resize(int32_t(w), int32_t(h));
  // The fill depends on whether the image is usable, not on the result of Resize.
  if (previewTC->isEnable()) previewTC->PixelFill(kTransparentWhite);
  return ok;
}

void CLayerData::initPreview(bool transparent) {
  if (previewTC == nullptr || !previewTC->isEnable()) return;
  // A transparent preview takes the mode's back colour with alpha 0; otherwise it is fully opaque.
  const Cardinal alpha = transparent ? 0u : 0xFF000000u;
  previewTC->PixelFill(GetLayerModeBackColor(FLayerMode) | alpha);
}

void CLayerData::updatePreview() {
  if (previewTC == nullptr || !previewTC->isEnable()) return;
  if (viewSize.x <= 0 || viewSize.y <= 0) return;
  const int32_t pw = previewTC->Width();
  // reduced(v, k) is v / 2^k rounded up, e.g. 1000 at k = 3 is 125.
  const auto reduced = [](int32_t v, int32_t k) {
    return int32_t((int64_t{v} + (int64_t{1} << k) - 1) >> k);
  };
  int32_t k = 0;
  // Picks the first level whose reduced paper width fits the preview, capped at the last level,
  // e.g. width 1000 and a 64-wide preview give k = 4 (63 ≤ 64) when that many levels exist.
  while (k < kLevelCount - 1 && reduced(viewSize.x, k) > pw)
    ++k;
  const CBlockVMTC* level = FImages[size_t(k)].get();
  if (level == nullptr) return;
  level->FilterSmallenPart(*previewTC, 0, 0, pw, previewTC->Height(), GetMipmapOriginX(k),
                           GetMipmapOriginY(k), reduced(viewSize.x, k), reduced(viewSize.y, k));
}

// ---------------------------------------------------------------------------
// Copying

void CLayerData::copyAttr(const CLayerData& src, bool withTextData) {
  // Copying from itself does nothing. The setters also mirror each value to the partner. The text
  // list is copied only with withTextData and when the copied type is text.
  if (&src == this) return;
  title = src.title;
  SetVisible(src.FVisible);
  SetOpacity(src.FOpacity);
  SetLockTransparent(src.FLockTransparent);
  SetMode(src.FLayerMode);
  groupLevel = src.groupLevel;
  dither = src.dither;
  ditherEnable = src.ditherEnable;
  dizRand = src.dizRand;
  FClipped = src.FClipped;
  linkIndex = src.linkIndex;
  FTextDstPos = src.FTextDstPos;
  FTextBox = src.FTextBox;
  FLayerType = src.FLayerType;
  FIsExpand = src.FIsExpand;
  FSheetColor = src.FSheetColor;
  if (withTextData && FLayerType == ltText) {
    if (FTextList == nullptr) FTextList = std::make_unique<TFontList>();
    FTextList->copyAll(src.FTextList.get());
  }
}

namespace {

// dst resized to src's size and given its pixels. An absent or empty source
// empties dst.
void CopyImageResized(TMTC& dst, const TMTC* src) {
  if (src == nullptr || !src->isEnable()) {
    dst.Resize(0, 0);
    return;
  }
  // Resized only when the sizes differ or dst is unusable; the result of CopyFrom is ignored.
  if (dst.Width() != src->Width() || dst.Height() != src->Height() || !dst.isEnable())
    dst.Resize(src->Width(), src->Height());
  (void)dst.CopyFrom(*src);
}

}  // namespace

void CLayerData::copyTextImage(const CLayerData& src) {
  // Both layers must be text layers.
  if (&src == this || FLayerType != ltText || src.FLayerType != ltText) return;
  makeTextImages();
  for (int32_t k = 0; k < kLevelCount; ++k)
    CopyImageResized(*FTextImages[size_t(k)], src.GetTextImage(k));
}

// For raster layers every level must exist on both sides, and the first failed level returns false
// with the attributes already copied. A preview copy that throws is ignored, and undo history is
// copied only when both layers have a manager.
bool CLayerData::copy(const CLayerData& src) {
  if (&src == this) return true;
  copyAttr(src, true);
  viewPos = src.viewPos;
  viewSize = src.viewSize;
  switch (FLayerType) {
    case ltRaster:
      for (int32_t k = 0; k < kLevelCount; ++k) {
        CBlockVMTC* d = FImages[size_t(k)].get();
        const CBlockVMTC* s = src.FImages[size_t(k)].get();
        if (d == nullptr || s == nullptr || !d->simpleCopy(*s)) return false;
      }
      break;
    case ltText:
      try {
        makeTextImages();
      } catch (const std::exception&) {
        return false;
      }
      for (int32_t k = 0; k < kLevelCount; ++k)
        CopyImageResized(*FTextImages[size_t(k)], src.GetTextImage(k));
      break;
    default:
      break;
  }
  if (src.previewTC != nullptr) {
    try {
      if (previewTC == nullptr) previewTC = std::make_unique<TMTC>();
      CopyImageResized(*previewTC, src.previewTC.get());
    } catch (const std::exception&) {
    }
  }
  if (undoMngr != nullptr && src.undoMngr != nullptr) (void)undoMngr->copy(*src.undoMngr);
  return true;
}

void CLayerData::copyTo(TMTC& AImage) const {
  const CBlockVMTC* img = Image();
  if (img == nullptr) return;
  copyTo(AImage, SBoxFromSize(*img->PSZ()));
}

void CLayerData::copyTo(TMTC& AImage, const sBox& ABox) const {
  const CBlockVMTC* img = Image();
  if (img == nullptr) return;
  // Local copies, since bltTo takes them by reference; the copy is at full alpha.
  TPoint dpos{ABox.x, ABox.y};
  sBox box = ABox;
  (void)img->bltTo(AImage, dpos, box, 255, true);
}

// ---------------------------------------------------------------------------
// Pixels

bool CLayerData::bltFrom(const TMTC& src, TPoint& destPos, sBox& srcBox, Cardinal alpha) {
  CBlockVMTC* img = Image();
  // Writes level 0 only, then brings the reduced levels up to date for the changed box.
  if (img == nullptr || !img->bltFrom(src, destPos, srcBox, alpha)) return false;
  // destPos and srcBox are clipped now: the changed box of level 0.
  updateMipmapCaches(sBox{{{destPos.x, destPos.y, srcBox.w, srcBox.h}}});
  return true;
}

bool CLayerData::bltFromEx(int32_t ALevel, const TMTC& src, TPoint& destPos, sBox& srcBox,
                           Cardinal alpha, fptrPixelPut4core fnPut) {
  // The level is clamped. Only that level is written and the other levels are not refreshed.
  CBlockVMTC* img = GetImage(ALevel);
  return img != nullptr && img->bltFromEx(src, destPos, srcBox, alpha, fnPut);
}

void CLayerData::clearImage() {
  if (CBlockVMTC* img = Image()) (void)img->clearImage(FLayerMode);
}

void CLayerData::fillAlpha(uint8_t alpha) {
  for (auto& level : FImages)
    if (level != nullptr) (void)level->setAlphaAll(alpha);
}

void CLayerData::notAlpha() {
  // Flips the alpha byte of every level-0 pixel, e.g. alpha 0x40 becomes 0xBF.
  if (CBlockVMTC* img = Image()) img->FilterXor(0xFF000000u);
}

// ---------------------------------------------------------------------------
// Text layer

void CLayerData::initTextParam(bool maskOnly) {
  // With maskOnly only the mask list goes; otherwise the text list, images, anchor and box are
  // cleared too.
  FTextMaskList.reset();
  if (maskOnly) return;
  FTextList.reset();
  FTextImages.clear();
  FTextDstPos = TPoint{0, 0};
  FTextBox = sBox{};
}

void CLayerData::makeTextImages() {
  // A full set is kept as it is, contents included; otherwise a full set of empty images replaces
  // whatever was there.
  if (FTextImages.size() == size_t(kLevelCount)) return;
  TTextImageList list;
  list.reserve(size_t(kLevelCount));
  for (int32_t k = 0; k < kLevelCount; ++k)
    list.push_back(std::make_unique<TMTC>());
  FTextImages = std::move(list);
}

namespace {

// Text image 0 is the text box rounded up to this step; level k is that size
// shifted right by k.
constexpr int32_t kTextImageStep = 16;

}  // namespace

bool CLayerData::makeTextImages(const sBox& ABox) {
  TTextImageList images;
  // Rounded up to the step, e.g. a width of 33 gives 48, then 24, 12 and so on at the levels
  // below; a negative size counts as 0.
  const int64_t w0 = (int64_t(std::max(ABox.w, 0)) + kTextImageStep - 1) / kTextImageStep *
                     kTextImageStep;
  const int64_t h0 = (int64_t(std::max(ABox.h, 0)) + kTextImageStep - 1) / kTextImageStep *
                     kTextImageStep;
  if (w0 > std::numeric_limits<int32_t>::max() || h0 > std::numeric_limits<int32_t>::max())
    return false;
  try {
    for (int32_t k = 0; k < kLevelCount; ++k) {
      auto image = std::make_unique<TMTC>();
      const int32_t w = int32_t(w0 >> k), h = int32_t(h0 >> k);
      if (w > 0 && h > 0) {
        // The images are built in a local list, so a failure leaves FTextImages untouched.
        if (!image->Resize(w, h) || !image->isEnable()) return false;
        image->PixelFill(0x00FFFFFFu);
      }
      images.push_back(std::move(image));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  FTextImages = std::move(images);
  return true;
}

TTextImageList CLayerData::replaceTextImages(TTextImageList AList) {
  // The old list goes back to the caller.
  std::swap(FTextImages, AList);
  return AList;
}

void CLayerData::moveText(int32_t dx, int32_t dy) {
  // Box and anchor move together, so the text keeps its place inside its image.
  FTextBox.x += dx;
  FTextBox.y += dy;
  FTextDstPos.x += dx;
  FTextDstPos.y += dy;
}

void CLayerData::updateTextImageMipmap() {
  // Works only with a full set of text images.
  if (FTextImages.size() != size_t(kLevelCount)) return;
  for (int32_t k = 1; k < kLevelCount; ++k) {
    const TMTC& src = *FTextImages[size_t(k - 1)];
    TMTC& dst = *FTextImages[size_t(k)];
    if (!src.isEnable() || !dst.isEnable()) continue;
    // Images set from outside may not halve exactly: only pixels whose four
    // sources exist are made.
    const int32_t w = std::min(dst.Width(), src.Width() / 2);
    const int32_t h = std::min(dst.Height(), src.Height() / 2);
    for (int32_t y = 0; y < h; ++y) {
      const sBGRA* r0 = src.pixelAt(0, 2 * y);
      const sBGRA* r1 = src.pixelAt(0, 2 * y + 1);
      psBGRA d = dst.pixelAt(0, y);
      for (int32_t x = 0; x < w; ++x)
        Average4Pixels(d + x, r0 + 2 * x, r0 + 2 * x + 1, r1 + 2 * x, r1 + 2 * x + 1);
    }
  }
}

namespace {

// floor(v * ratio + 0.5) in single precision; false when it leaves the
// coordinate range. The arithmetic of ScaleSide in layerGeometryLists.cpp,
// which saturates instead: a saturated layer side is then refused by the
// layer's size limit, but a saturated text anchor would quietly put the text
// somewhere else, so here the scaling fails.
bool ScaleCoordinate(int32_t v, float ratio, int32_t& out) {
  const float scaled = std::floor(float(v) * ratio + 0.5f);
  // Written as a negated range test so that NaN also fails, e.g. v = 7 with ratio 1.5 gives
  // floor(11.0) = 11.
  if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return false;
  out = int32_t(scaled);
  return true;
}

}  // namespace

bool CLayerData::redrawText() {
  // Needs a full set of images; every level is cleared to zero before level 0 is drawn.
  if (FTextImages.size() != size_t(kLevelCount)) return false;
  for (const auto& image : FTextImages)
    if (image->isEnable()) image->PixelFill(0);
  TMTC& level0 = *FTextImages[0];
  if (FTextList != nullptr && level0.isEnable()) {
    // The anchor relative to the box, e.g. FTextDstPos.x 120 and box x 100 put the text at x = 20
    // in image 0.
    const TPoint anchor{FTextDstPos.x - FTextBox.x, FTextDstPos.y - FTextBox.y};
    sRect r{anchor.x, anchor.y, anchor.x, anchor.y};
    (void)DrawTextLayerImage(*FTextList, anchor, r, &level0);
  }
  updateTextImageMipmap();
  return true;
}

bool CLayerData::resizeText(bool AHalve, bool AScaleFonts, float ARatioY, float ARatioX) {
  // No text to resize counts as success; non-finite ratios are refused before any change is made.
  if (FTextList == nullptr || FTextList->Count() == 0) return true;
  if (!std::isfinite(ARatioX) || !std::isfinite(ARatioY)) return false;
  try {
    // Everything is built aside and swapped in at the end, so a failure
    // leaves the layer as it was.
    auto list = std::make_unique<TFontList>();
    list->copyAll(FTextList.get());
    // Font sizes change only with AScaleFonts, but the anchor is always scaled.
    if (AScaleFonts && !ScaleTextList(list.get(), ARatioX, ARatioY, AHalve)) return false;
    if (!BuildCharGlyphs(list.get(), 0, list->Count() - 1, false)) return false;
    TPoint anchor;
    if (!ScaleCoordinate(FTextDstPos.x, ARatioX, anchor.x) ||
        !ScaleCoordinate(FTextDstPos.y, ARatioY, anchor.y))
      return false;
    sRect r{};
    // The new text box comes from the rebuilt list at the scaled anchor.
    if (!CalcTextLayerRect(*list, anchor, r)) return false;
    const sBox box = SRectToSBox(r);
    // Nothing fails once the images are in place.
    if (!makeTextImages(box)) return false;
    FTextList = std::move(list);
    FTextDstPos = anchor;
    FTextBox = box;
    // The same anchor-in-box offset that redrawText uses.
    const TPoint placed{anchor.x - box.x, anchor.y - box.y};
    sRect drawn{placed.x, placed.y, placed.x, placed.y};
    TMTC& level0 = *FTextImages[0];
    if (level0.isEnable()) (void)DrawTextLayerImage(*FTextList, placed, drawn, &level0);
    updateTextImageMipmap();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CLayerData::makeInvertedTextList(std::unique_ptr<TFontList>& AList) const {
  // AList is always reset first; a layer with no text yields success with a null list.
  AList.reset();
  if (!isTextLayer() || FTextList == nullptr || FTextList->Count() == 0) return true;
  try {
    auto list = std::make_unique<TFontList>();
    list->copyAll(FTextList.get());
    for (int32_t i = 0; i < list->Count(); ++i) {
      sBGRA& colour = list->GetItem(i)->FStyleData.color;
      // Inverts red, green and blue and forces full alpha, e.g. 0x80102030 becomes 0xFFEFDFCF.
      colour.all = (colour.all ^ 0x00FFFFFFu) | 0xFF000000u;
    }
    if (!BuildCharGlyphs(list.get(), 0, list->Count() - 1, false)) return false;
    AList = std::move(list);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CLayerData::invertTextColor() {
  if (!isTextLayer()) return false;
  std::unique_ptr<TFontList> list;
  // The inverted list is built before anything is replaced, so a failure leaves the text as it
  // was.
  if (!makeInvertedTextList(list)) return false;
  return invertTextColor(std::move(list));
}

bool CLayerData::invertTextColor(std::unique_ptr<TFontList> AInverted) {
  if (!isTextLayer()) return false;
  // A null list keeps the current text and only redraws it.
  if (AInverted != nullptr) FTextList = std::move(AInverted);
  makeTextImages();
  return redrawText();
}

// ---------------------------------------------------------------------------
// Per-layer undo

void CLayerData::disposeUndo() {
  // Empties the history but keeps the manager; freeUndo instead deletes it, which turns undo off
  // for this layer.
  if (undoMngr != nullptr) undoMngr->cleanAll();
}

void CLayerData::freeUndo() {
  undoMngr.reset();
}

bool CLayerData::canUndo() const {
  return undoMngr != nullptr && undoMngr->canUndo();
}

bool CLayerData::canRedo() const {
  return undoMngr != nullptr && undoMngr->canRedo();
}

uint64_t CLayerData::calcUndoMemSize() const {
  return undoMngr != nullptr ? uint64_t(undoMngr->getUsedMemSize()) : 0;
}

bool CLayerData::pushImageAll() {
  const CBlockVMTC* img = Image();
  if (img == nullptr) return false;
  // Saves all of level 0.
  sBox box = SBoxFromSize(*img->PSZ());
  return pushImagePart(box);
}

bool CLayerData::pushImagePart(sBox& ABox) {
  CBlockVMTC* img = Image();
  if (undoMngr == nullptr || img == nullptr) return false;
  // The record is tagged with this layer's index and unique id.
  return undoMngr->pushUndo(index, uniqueID, *img, ABox);
}

namespace {

// ARect is always set to the restored box; the pixels are copied into the view at the same
// position only when a view is given.
void CopyRestoredBox(const CBlockVMTC& img, TMTC* view, const sBox& box, sRect& ARect) {
  ARect.x0 = box.x;
  ARect.y0 = box.y;
  ARect.x1 = box.x + box.w;
  ARect.y1 = box.y + box.h;
  if (view == nullptr) return;
  TPoint dpos{box.x, box.y};
  sBox b = box;
  img.CopyToEx(*view, dpos, b);
}

}  // namespace

bool CLayerData::doUndo(TMTC* view, sRect& ARect) {
  CBlockVMTC* img = Image();
  if (img == nullptr || !canUndo()) return false;
  sBox box{};
  // popUndo restores level 0 and reports the box it changed.
  if (!undoMngr->popUndo(*img, box)) return false;
  CopyRestoredBox(*img, view, box, ARect);
  return true;
}

bool CLayerData::doRedo(TMTC* view, sRect& ARect) {
  CBlockVMTC* img = Image();
  if (img == nullptr || !canRedo()) return false;
  sBox box{};
  if (!undoMngr->popRedo(*img, box)) return false;
  CopyRestoredBox(*img, view, box, ARect);
  return true;
}

// Counts the pixel bytes of the levels and the preview only; undo memory is reported separately by
// calcUndoMemSize.
uint64_t CLayerData::calcMemSize() const {
  uint64_t n = 0;
  for (const auto& level : FImages)
    if (level != nullptr) n += level->getImageDataBytes();
  if (previewTC != nullptr) n += previewTC->getImageDataBytes();
  return n;
}

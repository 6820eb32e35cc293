/*
 * Holds the display image, the preview, one view image per level and two scratch images per level.
 * For each reduced level it also tracks a pending box and a flag saying whether the level still
 * needs clearing. Swap installs newly made views and marks levels 1 and up as uncleared with
 * nothing pending. AddPending widens a level's box each time a composite is asked of it, and
 * TakePending hands that box to the reader, first clearing the level unless the box covers the
 * whole view. MakeScratch sizes a level's scratch images to its view on demand, and Free drops
 * everything.
 */
#include "main/paper/paperViews.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {
// What a scratch image holds wherever no composite is using it.
constexpr Cardinal kClearPixel = 0x00FFFFFFu;
}  // namespace

TPaperViews::TPaperViews() {
  m_vram = std::make_unique<TTC>(1, 1);
  m_preview = std::make_unique<TMTC>();
  for (auto& image : FMergedImageList) image = std::make_unique<TTC>();
  for (auto& image : FTmpClippingImageList) image = std::make_unique<TMTC>();
  // FTmpClippingImage points at element 0 of the clipping list, so it must be re-pointed whenever
  // that list is replaced, as Swap does.
  FTmpClippingImage = FTmpClippingImageList[0].get();
  for (auto& image : FTmpMergeImageList) image = std::make_unique<TMTC>();
}

TPaperViews::~TPaperViews() { Free(); }

TTC* TPaperViews::MergedImage(int32_t ALevel) const {
  if (ALevel < 0 || ALevel >= kPaperViewLevelCount) return nullptr;
  return FMergedImageList[size_t(ALevel)].get();
}

void TPaperViews::Swap(std::array<std::unique_ptr<TTC>, kPaperViewLevelCount>& AViews,
                       std::array<std::unique_ptr<TMTC>, kPaperViewLevelCount>& AClipping,
                       std::array<std::unique_ptr<TMTC>, kPaperViewLevelCount>& ASets) {
  FMergedImageList.swap(AViews);
  FTmpClippingImageList.swap(AClipping);
  FTmpMergeImageList.swap(ASets);
  FTmpClippingImage = FTmpClippingImageList[0].get();
  FPendingBoxes = {};
  FUncleared = {};
  // Level 0 stays unmarked. Only the reduced levels are cleared lazily, by their first TakePending
  // after a Swap.
  for (size_t k = 1; k < FUncleared.size(); ++k) FUncleared[k] = true;
}

void TPaperViews::AddPending(int32_t ALevel, const sBox& ABox) {
  // Level 0 and empty boxes are ignored, which is why level 0 never has a pending box.
  if (ALevel <= 0 || ALevel >= kPaperViewLevelCount || ABox.w <= 0 || ABox.h <= 0) return;
  sBox& pending = FPendingBoxes[size_t(ALevel)];
  if (pending.w <= 0 || pending.h <= 0) {
    pending = ABox;
    return;
  }
  // The new pending box is the bounding rectangle of both boxes. For example, {0,0,10,10} widened
  // by {20,5,5,5} gives x1 = 25 and y1 = 10, so the result is {0,0,25,10}.
  const int32_t x0 = std::min(pending.x, ABox.x);
  const int32_t y0 = std::min(pending.y, ABox.y);
  const int32_t x1 = std::max(pending.x + pending.w, ABox.x + ABox.w);
  const int32_t y1 = std::max(pending.y + pending.h, ABox.y + ABox.h);
  pending = sBox{{{x0, y0, x1 - x0, y1 - y0}}};
}

bool TPaperViews::TakePending(int32_t ALevel, sBox& ABox, bool& AUncleared) {
  AUncleared = false;
  if (ALevel <= 0 || ALevel >= kPaperViewLevelCount) return false;
  const auto k = size_t(ALevel);
  ABox = FPendingBoxes[k];
  // The box is forgotten as it is handed out, so a second call with nothing added in between
  // returns false.
  FPendingBoxes[k] = sBox{};
  const bool any = ABox.w > 0 && ABox.h > 0;
  // The flag is dropped before the decision, so each Swap leads to at most one clear, done either
  // here or by the caller.
  if (FUncleared[k]) {
    FUncleared[k] = false;
    const TTC* view = FMergedImageList[k].get();
    // The box must reach every edge of the view. With a 100 x 80 view, {0,0,100,80} counts as
    // whole, while {0,0,99,80} does not, and then the level is cleared now.
    const bool whole = any && view != nullptr && ABox.x <= 0 && ABox.y <= 0 &&
                       ABox.x + ABox.w >= view->Width() && ABox.y + ABox.h >= view->Height();
    if (whole) {
      AUncleared = true;
    } else {
      ClearLevel(ALevel);
    }
  }
  return any;
}

void TPaperViews::ClearLevel(int32_t ALevel) {
  if (ALevel < 0 || ALevel >= kPaperViewLevelCount) return;
  TTC* view = FMergedImageList[size_t(ALevel)].get();
  if (view != nullptr && view->isEnable()) view->fillAll(kClearPixel);
}

bool TPaperViews::MakeScratch(int32_t ALevel, bool AClipping, bool ASet) {
  if (ALevel < 0 || ALevel >= kPaperViewLevelCount) return false;
  const auto k = size_t(ALevel);
  // The scratch images take the view's size (0 x 0 without a view).
  const TTC* view = FMergedImageList[k].get();
  const sSize size = view != nullptr ? sSize{view->Width(), view->Height()} : sSize{0, 0};
  const auto make = [&](TMTC* image) {
    if (image == nullptr) return false;
    // An image that already has the right size, and is enabled when that size is non-empty, is
    // kept as it is without being refilled.
    if (image->Width() == size.x && image->Height() == size.y &&
        (size.x <= 0 || size.y <= 0 || image->isEnable()))
      return true;
    bool made = false;
    try {
      // A zero-area size needs no enabled buffer, so in that case only Resize's result decides.
      made = image->Resize(size.x, size.y) && (size.x <= 0 || size.y <= 0 || image->isEnable());
      if (made) image->fillAll(kClearPixel);
    } catch (const std::bad_alloc&) {
      made = false;
    }
    // On any failure, including a caught bad_alloc, the image is shrunk to empty so that no
    // half-made buffer is left behind.
    if (!made) image->Resize(0, 0);
    return made;
  };
  // The clipping image is made first. If it fails, the set image is not attempted at all.
  return (!AClipping || make(FTmpClippingImageList[k].get())) &&
         (!ASet || make(FTmpMergeImageList[k].get()));
}

void TPaperViews::Free() {
  m_vram.reset();
  m_preview.reset();
  FThreadUpdateEvent.reset();
  FTmpClippingImage = nullptr;
  for (auto& image : FTmpClippingImageList) image.reset();
  for (auto& image : FMergedImageList) image.reset();
  for (auto& image : FTmpMergeImageList) image.reset();
  FPendingBoxes = {};
  FUncleared = {};
}

#include "main/paper/paperViews.h"

#include <utility>

TPaperViews::TPaperViews() {
  m_vram = std::make_unique<TTC>(1, 1);
  m_preview = std::make_unique<TMTC>();
  for (auto& image : FMergedImageList) image = std::make_unique<TTC>();
  for (auto& image : FTmpClippingImageList) image = std::make_unique<TMTC>();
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
}

void TPaperViews::Free() {
  m_vram.reset();
  m_preview.reset();
  FThreadUpdateEvent.reset();
  FTmpClippingImage = nullptr;
  for (auto& image : FTmpClippingImageList) image.reset();
  for (auto& image : FMergedImageList) image.reset();
  for (auto& image : FTmpMergeImageList) image.reset();
}

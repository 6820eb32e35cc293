// The reduced levels of the document's view made from the level above them
// instead of from the layers: the free transform's preview reduces the level
// it resampled with the transform's own sampling, so every level shows the
// same resampling.
#include <mutex>

#include "main/paper/Paper.h"
#include "main/paper/paperComposeDetail.h"
#include "main/raster/imkit.h"

bool TPaper::ReduceMergedLevel(int32_t ALevel, const sBox& ABox) {
  if (ALevel < 1 || ALevel >= kViewLevelCount) return false;
  TComposeReadLock hold(*this);
  std::scoped_lock levels(levelLocks_[size_t(ALevel - 1)], levelLocks_[size_t(ALevel)]);
  SettlePendingLocked(ALevel - 1);
  SettlePendingLocked(ALevel);
  TTC* src = views_.FMergedImageList[size_t(ALevel - 1)].get();
  TTC* dst = views_.FMergedImageList[size_t(ALevel)].get();
  if (!CDibCore::IsValid(src) || !CDibCore::IsValid(dst)) return false;
  return ScaleTTCRect(*dst, *src, ABox, !isVisCanvasColor(), false, false);
}

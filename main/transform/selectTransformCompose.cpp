// The free-transform engine as the document's compositor sees it: the
// queries that decide whether a layer is drawn through the engine, and the
// preview forms it draws with.
#include "main/transform/selectTransform.h"

// False until the first parameters are set. After that it is true for every target except
// transTargetSelection, so a target that is neither transTargetSelection nor transTargetLayer
// makes this and TransformsSelection both true.
bool TSelectTransform::TransformsImage() const {
  return FIsSetFirstParam && FTransformTarget != transTargetSelection;
}

bool TSelectTransform::TransformsSelection() const {
  return FIsSetFirstParam && FTransformTarget != transTargetLayer;
}

bool TSelectTransform::PreviewPointsAreConvex() const {
  return transformPointsIsConvex();
}

void TSelectTransform::CopyPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                        int32_t level, uint8_t opacity) {
  CopyTransformImage(dst, layer, box, level, opacity);
}

void TSelectTransform::BltPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                       int32_t level, uint8_t opacity) {
  BltTransformImage(dst, layer, box, level, opacity);
}

void TSelectTransform::MixPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                       int32_t level, uint32_t bindVersion, uint8_t opacity) {
  MixTransformImage(dst, layer, box, level, int32_t(bindVersion), opacity);
}

// An index outside FViewPoints gives the origin (0, 0). The element itself is read under
// viewPointsLock_, the lock that setTransformPoints and the corner offsetting in transformImage
// hold while they write.
sFPos TSelectTransform::viewPoint(int32_t i) const {
  if (i < 0 || i >= int32_t(FViewPoints.size())) return sFPos{0, 0};
  std::lock_guard lock(viewPointsLock_);
  return FViewPoints[size_t(i)];
}

// Same range rule as viewPoint, but FFirstPoints is read without taking the lock.
sFPos TSelectTransform::firstPoint(int32_t i) const {
  if (i < 0 || i >= int32_t(FFirstPoints.size())) return sFPos{0, 0};
  return FFirstPoints[size_t(i)];
}

// The recorded operations that are not built yet: each refuses, changing
// nothing, so that a replayed packet calling it fails instead of passing
// over an edit it did not make.
#include "main/document/Paper.h"

bool TPaper::eventEditResize(TFlowImage&, int32_t, int32_t, uint8_t, int32_t, bool) {
  return false;
}
bool TPaper::eventEditResize2(TFlowImage&, int32_t, int32_t, uint8_t, int32_t, bool) {
  return false;
}
bool TPaper::eventEditResolutionOld(TFlowImage&, int32_t, int32_t, int32_t, bool) {
  return false;
}
bool TPaper::eventEditResolutionHQ(TFlowImage&, int32_t, int32_t, int32_t, bool) {
  return false;
}
bool TPaper::eventEditResolutionHQ2(TFlowImage&, int32_t, int32_t, int32_t, bool) {
  return false;
}
bool TPaper::eventEditResolutionHQ3(TFlowImage&, int32_t, int32_t, int32_t, bool, bool) {
  return false;
}
bool TPaper::EventEditRotate(TFlowImage&, bool, bool) {
  return false;
}
bool TPaper::eventVisLayerCmd(TFlowImage&, udCmdName, bool) {
  return false;
}
bool TPaper::eventAllLayerCmd(TFlowImage&, udCmdName, bool) {
  return false;
}
bool TPaper::eventEditCrop(TFlowImage&, int32_t, const sBox&, bool, int32_t) {
  return false;
}
bool TPaper::eventEditCrop2(TFlowImage&, int32_t, const sBox&, bool, int32_t) {
  return false;
}

bool TPaper::eventEditCutLayer(TFlowImage&, int32_t, int32_t, bool) {
  return false;
}
bool TPaper::eventLayerMaskFill(TFlowImage&, int32_t, uint32_t, bool) {
  return false;
}
bool TPaper::eventLayerMaskNega(TFlowImage&, int32_t, bool) {
  return false;
}
bool TPaper::eventLayerDeleteWithMaskEx(int32_t, bool) {
  return false;
}


bool TPaper::EventMultipleLayersInsert(TFlowImage&, const std::vector<int32_t>&, int32_t, bool) {
  return false;
}
bool TPaper::EventMultipleLayersDrop(TFlowImage&, const std::vector<int32_t>&, int32_t, bool) {
  return false;
}
bool TPaper::EventMultipleLayersDelete(TFlowImage&, const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersDuplicate(TFlowImage&, const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersFlipHorizontallyBefore5512(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersFlipHorizontallyBefore5512(const std::vector<int32_t>&, int32_t,
                                                           bool) {
  return false;
}
bool TPaper::EventMultipleLayersFlipVerticallyBefore5512(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersFlipVerticallyBefore5512(const std::vector<int32_t>&, int32_t,
                                                         bool) {
  return false;
}
bool TPaper::EventMultipleLayersRotate90Before5512(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersRotate180Before5512(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersRotate270Before5512(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersFlipHorizontally(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersFlipHorizontally(const std::vector<int32_t>&, int32_t, bool) {
  return false;
}
bool TPaper::EventMultipleLayersFlipVertically(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersFlipVertically(const std::vector<int32_t>&, int32_t, bool) {
  return false;
}
bool TPaper::EventMultipleLayersRotate90(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersRotate180(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersRotate270(const std::vector<int32_t>&, bool) {
  return false;
}
bool TPaper::EventMultipleLayersMove(TFlowImage&, const std::vector<int32_t>&, int32_t, int32_t,
                                     bool, bool) {
  return false;
}
bool TPaper::EventMultipleLayersMoveSelectedArea(TFlowImage&, const std::vector<int32_t>&, int32_t,
                                                 int32_t, int32_t, bool, bool) {
  return false;
}
bool TPaper::EventPasteLayers(std::vector<std::unique_ptr<CLayerData>>&, int32_t, bool) {
  return false;
}

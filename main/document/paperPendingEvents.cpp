// The recorded operations that are not built yet: each refuses, changing
// nothing, so that a replayed packet calling it fails instead of passing
// over an edit it did not make.
#include "main/document/Paper.h"



bool TPaper::eventLayerMoveSelectArea(TFlowImage&, int32_t, int32_t, int32_t, int32_t, bool, bool) {
  return false;
}

bool TPaper::eventFreeTransform(const sFPos&, const sFPos&, const sFPos&, const sFPos&, bool,
                                uint8_t) {
  return false;
}
bool TPaper::eventFreeTransformEx(uint8_t, std::span<const sFPos>, bool, uint8_t, uint8_t, int32_t,
                                  int32_t, bool) {
  return false;
}
bool TPaper::eventSelectedLayersTransform(const std::vector<int32_t>&, uint8_t,
                                          std::span<const sFPos>, bool, uint8_t, uint8_t, int32_t,
                                          int32_t, bool) {
  return false;
}

bool TPaper::EventMultipleLayersMoveSelectedArea(TFlowImage&, const std::vector<int32_t>&, int32_t,
                                                 int32_t, int32_t, bool, bool) {
  return false;
}

// The recorded operations that are not built yet: each refuses, changing
// nothing, so that a replayed packet calling it fails instead of passing
// over an edit it did not make.
#include "main/document/Paper.h"

bool TPaper::EventMultipleLayersMoveSelectedArea(TFlowImage&, const std::vector<int32_t>&, int32_t,
                                                 int32_t, int32_t, bool, bool) {
  return false;
}

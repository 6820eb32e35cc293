// The road every replay entry of the older filter generations takes. Old
// records must replay pixel for pixel, so these codes run their own
// algorithms without the filter core:
// 1. the layer at AIndex (false when there is none);
// 2. a full copy of it (false, nothing changed, when it cannot be made);
// 3. under the hourglass, the algorithm AFilter(copy, layer, active mask) on
//    the layer, reading the copy where it reads neighbours;
// 4. when it succeeded: the layer's uniform tiles released (eTiles::Release),
//    then the layer's reduced levels, preview, the flow image and the view
//    refreshed (refreshAfterFilter);
// 5. the algorithm's answer.
// A failed algorithm leaves the layer as it left it and skips the refresh.
//
// Nothing is recorded and no undo record is pushed. The copy is freed at the
// end, unless ARecord asks for it: then it is handed to the caller through
// AOut (which must come in empty; the caller frees it), as the pixels an undo
// of the run would restore. The player passes ARecord false.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"

namespace legacyplay {

// Whether the entry releases the layer's uniform tiles after its filter.
enum class eTiles { Keep, Release };

template <class FFilter>
bool PlayLegacy(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                bool ARecord, eTiles ATiles, FFilter&& AFilter) {
  if (ARecord && AOut != nullptr) return false;
  TPaper& paper = AWindow.paper();
  CLayerData* layer = paper.getLayerData(AIndex);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  std::unique_ptr<CBlockVMTC> copy;
  if (!makeLayerBackup(copy, *layer)) return false;
  bool done = false;
  try {
    const CWaitCursor wait(AWindow);
    done = AFilter(*copy, *layer, paper.getActiveMaskData());
    if (done) {
      if (ATiles == eTiles::Release) (void)layer->Image()->shrinkMemory(false);
      refreshAfterFilter(AFlow, AWindow, AIndex);
    }
  } catch (const std::bad_alloc&) {
    done = false;
  }
  if (ARecord && done) AOut = copy.release();
  return done;
}

}  // namespace legacyplay

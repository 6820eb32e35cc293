#include "main/filters/legacyReplay.h"

#include <memory>
#include <new>

#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/filters/legacyFilters.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"

namespace {

// Whether the entry releases the layer's uniform tiles after its filter.
enum class eTiles { Keep, Release };

// The common road: the copy, the filter (AFilter(copy, layer, mask)), the
// tiles and the refresh.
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

}  // namespace

bool playLegacySharpen(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                       bool ARecord) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return FilterKernel9(src, layer, mask);
                    });
}

bool playLegacySharpenMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& AOut, bool ARecord) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return FilterKernel3(src, layer, mask);
                    });
}

bool playLegacyGrayscale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [](const CBlockVMTC&, CLayerData& layer, const CMaskData* mask) {
                      return FilterGrayscale(layer, mask);
                    });
}

bool playLegacyLevels(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [&](const CBlockVMTC&, CLayerData& layer, const CMaskData* mask) {
                      return FilterLevels(layer, mask, d0.all, d1.all, d2.all, d3.all, d4.all);
                    });
}

bool playLegacyBrightnessContrast(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                  CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [&](const CBlockVMTC&, CLayerData& layer, const CMaskData* mask) {
                      return FilterPowerCurve(layer, mask, d0.all, d1.all);
                    });
}

bool playLegacyHueSaturation(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [&](const CBlockVMTC&, CLayerData& layer, const CMaskData* mask) {
                      return FilterHueSaturation(layer, mask, d0.all, d1.all, d2.all);
                    });
}

bool playLegacyPosterize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord, LDATA d0) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC&, CLayerData& layer, const CMaskData* mask) {
                      return FilterPosterize(layer, mask, d0.all);
                    });
}

bool playLegacyNoise(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, LDATA d0, LDATA d1) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return FilterNoise(src, layer, mask, d0.all != 0, d1.all);
                    });
}

bool playLegacyMosaic(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, bool AProtect) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return FilterMosaic(src, layer, mask, d0.all, AProtect);
                    });
}

bool playLegacyMotionBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, Single ADistance, Single AAngle,
                          bool AProtect) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return FilterMotionBlur(src, layer, mask, ADistance, AAngle, AProtect);
                    });
}

bool playLegacyRadialBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                          bool AProtect) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return FilterRadialBlur(src, layer, mask, d0.all, d1.all, d2.all, AProtect);
                    });
}

/*
 * Maps each of the oldest recorded filter codes to its legacy algorithm on the shared replay road
 * of PlayLegacy. Every entry builds a lambda that PlayLegacy calls once, inside the call, with the
 * layer's copy, the layer and the active mask. That is why the lambdas can capture the record
 * values by reference. The tone and colour filters ignore the copy; the sharpen, blur, noise and
 * mosaic filters read it. No entry passes a rectangle or a pool, so the table filters walk the
 * whole filter rectangle on the process's pool.
 */
#include "main/filters/legacyReplay.h"

#include "main/filters/legacyFilters.h"
#include "main/filters/legacyPlayKit.h"

using legacyplay::eTiles;
using legacyplay::PlayLegacy;

// FilterKernel9 reads its vertical neighbours from the copy, so every row is computed from the
// pixels as they were before the run, not from rows already changed.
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

// Grayscale keeps the uniform tiles, unlike posterize, which also changes pixels one by one but
// releases them.
bool playLegacyGrayscale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [](const CBlockVMTC&, CLayerData& layer, const CMaskData* mask) {
                      return FilterGrayscale(layer, mask);
                    });
}

// Each LDATA's all field goes in the record's order. For example, d0..d4 = 0, 128, 255, 0, 255
// become input black 0, midpoint 128, white 255 and output 0..255.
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

// Levels outside 2..254 make FilterPosterize answer false, so PlayLegacy skips both the tile
// release and the refresh.
bool playLegacyPosterize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord, LDATA d0) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC&, CLayerData& layer, const CMaskData* mask) {
                      return FilterPosterize(layer, mask, d0.all);
                    });
}

// The test d0.all != 0 turns the recorded integer into AMono, so any nonzero value, 1 or -1 alike,
// makes one draw serve all three channels.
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

// The record's singles go through unconverted. A distance of 0 or less answers true, so the tile
// release and refresh still run over unchanged pixels.
bool playLegacyMotionBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, Single ADistance, Single AAngle,
                          bool AProtect) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return FilterMotionBlur(src, layer, mask, ADistance, AAngle, AProtect);
                    });
}

// An amount d0 of 0 or less also answers true, so the release and refresh run here as well.
bool playLegacyRadialBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                          bool AProtect) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return FilterRadialBlur(src, layer, mask, d0.all, d1.all, d2.all, AProtect);
                    });
}

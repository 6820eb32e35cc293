// How one layer is blended through its blend mode into another image: the
// tables and free functions of the layer unit. The blends that belong to a
// layer or to the layer list are members of CLayerData (Layer.h) and
// CLayerMngr (layer2.h), implemented in layerBlend.cpp beside these.
//
// Every blend takes the document's layer bind version: high 16 bits a major,
// low 16 bits a minor number. New documents use $60000, version 1.1 documents
// $30003. Old records replay through the old forms, so the version decides,
// pixel for pixel, which routine runs:
// - version <= $30003: the "_Before55" routines;
// - version > $50000: a layer blended into a layer honours the source's dither;
// - the minor number says how many OldLayerMixPairs the old routines search;
// - an odd major number adds mtfNopSrcTP to the old mix parameters.
//
// Effective alpha of a layer blended with an outer opacity:
// FOpacity * min(opacity, 255) * 32897 >> 23, the /255 product of pixelMix.h.
#pragma once

#include <array>
#include <cstdint>

#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

class CLayerData;

// ---- Layer bind versions.

// What new documents use.
inline constexpr uint32_t kLayerBindVersionCurrent = 0x60000u;
// Version 1.1 documents; this and every version below it blend through the
// "_Before55" routines.
inline constexpr uint32_t kLayerBindVersionBefore55 = 0x30003u;
// Above this, a layer blended into a layer is dissolved when it is dithered.
inline constexpr uint32_t kLayerBindVersionDitherMerge = 0x50000u;

[[nodiscard]] constexpr bool IsLayerBindBefore55(uint32_t version) {
  return version <= kLayerBindVersionBefore55;
}
[[nodiscard]] constexpr bool IsLayerBindDitherMerge(uint32_t version) {
  return version > kLayerBindVersionDitherMerge;
}
[[nodiscard]] constexpr uint32_t LayerBindMinor(uint32_t version) {
  return version & 0xFFFFu;
}
[[nodiscard]] constexpr bool LayerBindMajorIsOdd(uint32_t version) {
  return ((version >> 16) & 1u) != 0;
}

// FOpacity * min(opacity, 255) div 255 through the /255 product; opacity is
// clamped first so that the product never leaves 32 bits.
[[nodiscard]] inline Cardinal LayerEffectiveAlpha(Cardinal layerOpacity, Cardinal opacity) {
  return MulDiv255(layerOpacity & 0xFFu, opacity < 255u ? opacity : 255u);
}

// ---- Tables of the layer unit.

// The put that merges a source pixel with alpha into a destination pixel
// with alpha, by the source's mode (CLayerData::mixWith). Never written.
extern const std::array<fptrPixelPut4core, LM_MAX_NUM> LayerMergeFunctionTable;

// One pair of the old merges: a destination layer of mode dstMode merged
// with a source of mode srcMode goes through fn.
struct SOldLayerMixPair {
  TLayerMode dstMode;
  TLayerMode srcMode;
  fptrPixelPut4core fn;
};
// The six pairs, searched in this order.
extern const std::array<SOldLayerMixPair, 6> OldLayerMixPairs;
// How many of the pairs the old routines search, by minor version 0..3; every
// higher minor number searches all six.
inline constexpr std::array<int32_t, 4> OldLayerMixPairCounts{2, 2, 4, 6};

[[nodiscard]] constexpr int32_t OldLayerMixPairCount(uint32_t minor) {
  return minor < OldLayerMixPairCounts.size() ? OldLayerMixPairCounts[minor]
                                              : int32_t(OldLayerMixPairs.size());
}

// The function of the first of the first OldLayerMixPairCount(minor) pairs
// whose two modes match; nullptr when none does.
[[nodiscard]] fptrPixelPut4core FindOldLayerMixFunc(uint32_t dstMode, uint32_t srcMode,
                                                    uint32_t minor);

// The mix parameters the old routines build when FindOldLayerMixFunc finds
// nothing: c0 the larger (as unsigned 32-bit numbers) of the two modes' c0;
// the source mode's flags, plus mtfNopSrcTP when the major number is odd;
// fnPut1 the destination mode's fnPut, fnPut2 the source mode's fnPut.
[[nodiscard]] sTCMixParam MakeOldLayerMixParam(uint32_t dstMode, uint32_t srcMode,
                                               uint32_t version);

// ---- A text image (or the flow image) blended as the given layer. destPos
// and srcBox are clipped in place.

// Into an opaque destination, with the layer's mode and effective alpha.
// Current form: the image's bltToEx with the mode's fnBlt. Version <=
// $30003: its bltPartEx2 with fnPutA. A dithered layer dissolves through
// DitheredPut over that put, its generator seeded from the millisecond clock
// with range [0, 255) when freshSeed is set (the pattern changes from call to
// call), else a copy of the layer's own. False when nothing was blended.
bool LayerBltImageToEx(TMTC& dst, const TMTC& src, TPoint& destPos, sBox& srcBox,
                       const CLayerData& layer, uint32_t version, Cardinal opacity, bool freshSeed);

// Into a destination with alpha. True, nothing done, when the boxes clip to
// nothing or the layer's opacity is 0. Current form: the image's bltToEx with
// the mode's fnMix, LM_PASSTHROUGH through its blendToEx; no dither. Version
// <= $30003: LayerMixImageToEx_Before55.
bool LayerMixImageToEx(TMTC& dst, const TMTC& src, const CLayerData& layer, TPoint& destPos,
                       sBox& srcBox, uint32_t version, Cardinal opacity);
// FindOldLayerMixFunc (LM_STD, mode, minor) found: dst.mixWith (source alpha
// = the effective alpha, destination alpha 255); otherwise dst.mixWithEx with
// the old mix parameters. True when nothing was to be done.
bool LayerMixImageToEx_Before55(TMTC& dst, const TMTC& src, const CLayerData& layer,
                                TPoint& destPos, sBox& srcBox, uint32_t version, Cardinal opacity);

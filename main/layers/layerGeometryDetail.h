// What the files of the layer geometry unit (layerGeometry*.cpp) share. Only
// they include this header.
#pragma once

#include <cstdint>
#include <memory>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/raster/geomRecords.h"

namespace detail::layerGeometry {

// The raster result layers of a geometric change are kept within this size,
// so that every pixel position and size of them fits 32 bits.
inline constexpr int64_t kMaxLayerSide = INT32_MAX;

inline bool FitsSide(int64_t v) {
  return v >= 1 && v <= kMaxLayerSide;
}

inline bool FitsInt32(int64_t v) {
  return v >= INT32_MIN && v <= INT32_MAX;
}

// A layer of width x height in src's mode and the given type, with src's
// index and no undo manager, filled with the mode's neutral colour. nullptr
// when a side does not fit or the image cannot be had.
std::unique_ptr<CLayerData> NewLayerLike(const CLayerData& src, int64_t width, int64_t height,
                                         eLayerType type);

// Releases the uniform tiles, rebuilds the reduced levels and fits the
// thumbnail into preview, then draws it.
void RefreshLayer(CLayerData& layer, sSize preview);

// Copies src's level 0 into layer's at dpos (clipped). False when a tile of
// layer could not be committed; nothing left after clipping is no failure.
bool CopyLevel0(CLayerData& layer, const CLayerData& src, TPoint dpos);

// A text layer's text itself (characters, anchor, text box, text images)
// into layer, whatever attributes the caller copies.
void CopyTextContent(CLayerData& layer, const CLayerData& src);

// A new list for the layers of src: capacity 24, the paper size given, src's
// preview size and counters.
std::unique_ptr<CLayerMngr> NewListLike(const CLayerMngr& src, sSize paper);

// Inserts layer at index; false (the layer freed) when it lands elsewhere.
bool InsertAtSameIndex(CLayerMngr& list, int32_t index, std::unique_ptr<CLayerData> layer);

// Pairs the markers of list as those of src are paired, renumbers the list
// and takes src's active index.
void FinishList(CLayerMngr& list, const CLayerMngr& src);

}  // namespace detail::layerGeometry

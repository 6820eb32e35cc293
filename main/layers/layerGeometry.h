// Layers and layer lists rebuilt under a geometric change: moved, cropped to
// their content, turned, scaled, cut through a selection mask or cropped to a
// rectangle, and whole lists for a canvas resize, a crop or a change of
// resolution. The document's edit events swap the result in, record it and
// push the undo record; nothing here does.
//
// Every function leaves its input as it was. A single-layer builder returns a
// new layer (nullptr on failure, nothing left behind) made with the source's
// index and no undo manager, level 0 filled with the mode's neutral colour
// before the pixels go in; afterwards its uniform tiles are released, its
// reduced levels and thumbnail rebuilt and the source's attributes copied
// (copyAttr with the text data). Its viewPos is the paper origin inside the
// new image, its viewSize the paper size.
//
// A list builder returns a new CLayerMngr of capacity 24 holding as many layers
// as the source at the same indexes, each with the source's visibility,
// opacity, type and mode; set markers are paired by index once every layer
// exists, and the active index, the layer counter and the preview size are
// copied. It stops with nullptr at the first layer it cannot make.
//
// Sizes and positions are computed in 64 bits: a result whose size or viewPos
// would not fit 32 bits is refused (nullptr) instead of wrapping.
#pragma once

#include <cstdint>
#include <memory>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/raster/geomRecords.h"
#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

class CMaskData;

// CScaleImage between two tiled layer images. Reading never commits a source
// tile: an uncommitted one gives its background. A destination tile is
// committed when first written; scale stops with false when one cannot be.
class CScaleLayerImage : public CScaleImage {
 public:
  const CBlockVMTC* srcImg;
  CBlockVMTC* dstImg;

  // Takes both sizes from the images.
  CScaleLayerImage(const CBlockVMTC& src, CBlockVMTC& dst);

  const uint8_t* SeekSrc(int32_t x, int32_t y) override;
  void* SeekDst(int32_t x, int32_t y) override;

 private:
  // What SeekSrc hands out for a point of an uncommitted tile; the kernels
  // read it before the next call.
  Cardinal FSrcBackground = 0;
  // The source tile SeekSrc found last: footprints read along rows.
  int32_t FSrcCol = -1;
  int32_t FSrcRow = -1;
  const SBlockPack* FSrcPack = nullptr;
};

// The whole of src scaled into the whole of dst (plain, resp. alpha-weighted
// kernels), then dst's uniform tiles released. True when the scaler filled dst.
[[nodiscard]] bool scaleLayerTiles(const CBlockVMTC& src, CBlockVMTC& dst);
[[nodiscard]] bool scaleLayerTiles2(const CBlockVMTC& src, CBlockVMTC& dst);

// ---- Single layers ----------------------------------------------------------

// A size x size layer holding src's whole image at dpos. viewPos is the one
// passed in, viewSize src's. attrs != 0 copies every attribute, 0 only
// opacity, visibility and title; attrs > 0 then crops the result to its
// content (shrinkLayerToContent with paper). The thumbnail fits previewSize.
[[nodiscard]] std::unique_ptr<CLayerData> makeMovedLayer(const CLayerData& src, sSize size,
                                                         sSize previewSize, sSize paper,
                                                         TPoint viewPos, TPoint dpos,
                                                         int32_t attrs);

// Replaces layer by a copy whose image is its visible tile rectangle
// (CBlockVMTC::findVisibleRect) united with the paper rectangle; a layer with
// nothing visible gets the paper rectangle. When that rectangle spans as many
// tiles across and down as the layer's image, layer stays and the answer is
// false. True when the layer was replaced (the old one freed).
bool shrinkLayerToContent(sSize paper, std::unique_ptr<CLayerData>& layer);

// src turned by 90 degrees (clockwise when right) about the paper centre;
// paper is the document's paper size and becomes viewSize. The new image
// holds the turned image and the paper; four turns in one direction give
// back src's pixels and viewPos.
[[nodiscard]] std::unique_ptr<CLayerData> makeRotate90Layer(sSize paper, const CLayerData& src,
                                                            bool right);

// src turned by degrees about the paper centre with bilinear sampling in 16.16
// fixed point; the new image holds the turned layer rectangle and the paper.
// makeRotateLayer averages the channels as they are, makeRotateLayer2 weights
// the colours by their alpha.
[[nodiscard]] std::unique_ptr<CLayerData> makeRotateLayer(sSize paper, const CLayerData& src,
                                                          Single degrees);
[[nodiscard]] std::unique_ptr<CLayerData> makeRotateLayer2(sSize paper, const CLayerData& src,
                                                           Single degrees);

// src's whole image scaled to w x h (area averaging) at the new image's
// origin; viewPos = (w * viewPos.x div src width, h * viewPos.y div src
// height) and the image reaches at least viewPos + paper. makeScaleLayer2
// uses the alpha-weighted kernels and leaves the reduced levels and the
// thumbnail to its caller.
[[nodiscard]] std::unique_ptr<CLayerData> makeScaleLayer(sSize paper, const CLayerData& src,
                                                         int32_t w, int32_t h);
[[nodiscard]] std::unique_ptr<CLayerData> makeScaleLayer2(sSize paper, const CLayerData& src,
                                                          int32_t w, int32_t h);

// A size layer holding src's image box at (x + viewPos.x, y + viewPos.y), i.e.
// the paper box (x, y, size) at the new image's origin; viewPos (0, 0).
[[nodiscard]] std::unique_ptr<CLayerData> makeCropLayer(const CLayerData& src, sSize size,
                                                        int32_t x, int32_t y);

// ---- Through a selection mask -----------------------------------------------

// Inside the intersection of the layer's and the mask's paper rectangles each
// alpha A under mask value m becomes 0 for m = 255 and stays for m = 0; else
// mode 1: A * (255 - m) div 255; mode 0: 255 - m when A = 255, otherwise
// (255 - m) * A * 255 div (65025 - A * m). Refreshes the reduced levels and
// the thumbnail. False, nothing changed, for another mode, an empty mask or a
// mask that misses the layer.
bool clearAlphaInMask(CLayerData& layer, const CMaskData& mask, int32_t mode);

// A copy of src whose alpha is MulTable[A, m] under mask value m and 0 where
// the mask has no value; all transparent when the mask misses the layer.
[[nodiscard]] std::unique_ptr<CLayerData> makeMaskedLayerCopy(const CLayerData& src,
                                                              const CMaskData& mask);

// The image's box put into layer level 0 at dpos (both clipped against both
// images) through the mask: each pixel whose mask value m (at the paper point
// of the layer pixel) is above 0 goes in with PixelPutCoverage (colour, m);
// stampImageThroughMask2 then sets the pixel's alpha to MulDiv255(m, the
// image pixel's alpha). The reduced levels are left to the caller. False when
// nothing is left after clipping or a tile cannot be written.
bool stampImageThroughMask(CLayerData& layer, const TMTC& image, TPoint dpos, sBox box,
                           const CMaskData& mask);
bool stampImageThroughMask2(CLayerData& layer, const TMTC& image, TPoint dpos, sBox box,
                            const CMaskData& mask);

// ---- Whole lists ------------------------------------------------------------

// Canvas resize: the new paper's origin lies at -offset of the old one. Each
// raster layer covers the union of its old paper rectangle and the new paper
// (so nothing it held is lost), its pixels staying where they were on the
// canvas; with mode 2 text layers and set markers get the paper's size
// instead. mode != 0 copies every attribute, 0 the title only. Text layers
// keep their text image and move by offset. Mode 3, what the document window
// records, builds as 1 does. nullptr for a mode outside 0..3 or an empty
// paper.
[[nodiscard]] std::unique_ptr<CLayerMngr> makeResizeLayerEx(const CLayerMngr& src, TPoint offset,
                                                            sSize paper, int32_t mode);

// Crop to the paper box box: every layer becomes exactly paper.x x paper.y
// with viewPos (0, 0); what lies outside is dropped. Text layers move by
// (-box.x, -box.y). copyAttrs copies every attribute, else the title.
[[nodiscard]] std::unique_ptr<CLayerMngr> makeResizeLayer(const CLayerMngr& src, sBox box,
                                                          sSize paper, bool copyAttrs);

// Resolution change to paper: each layer scaled by paper / its viewSize, as
// a raster layer whatever its type. method 1 reduces with
// CBlockVMTC::FilterSmallenHQ, method 2 scales with scaleLayerTiles; any other
// method gives nullptr at once. viewPos is scaled and pulled back so that the
// paper lies inside the image.
[[nodiscard]] std::unique_ptr<CLayerMngr> makeZoomLayer(const CLayerMngr& src, sSize paper,
                                                        int32_t method, bool copyAttrs);
// The same keeping every layer's type: markers copy their attributes and are
// paired again, raster layers scale with scaleLayerTiles2 for method 2, text
// layers copy their attributes and text and resize their text by the paper's
// ratios (CLayerData::resizeText), scaling the characters' point sizes when
// textOption is not 0. nullptr when a text cannot be resized (its glyphs
// cannot be built).
[[nodiscard]] std::unique_ptr<CLayerMngr> makeZoomLayer(const CLayerMngr& src, sSize paper,
                                                        int32_t method, int32_t textOption,
                                                        bool copyAttrs);
[[nodiscard]] std::unique_ptr<CLayerMngr> makeZoomLayerOld(const CLayerMngr& src, sSize paper,
                                                           bool copyAttrs);
[[nodiscard]] std::unique_ptr<CLayerMngr> makeZoomLayerHQ(const CLayerMngr& src, sSize paper,
                                                          bool copyAttrs);
[[nodiscard]] std::unique_ptr<CLayerMngr> makeZoomLayerHQ2(const CLayerMngr& src, sSize paper,
                                                           bool copyAttrs, int32_t textOption);

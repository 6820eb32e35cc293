// The tiled image of sBGRA pixels (4 bytes, straight alpha) on which every
// layer keeps its pixels and its reduced levels, the undo records keep saved
// layer areas and the free transform keeps its working copies. Tiles are 32
// pixels square by default; the initial background is $00FFFFFF, the colour of
// an empty layer pixel. Each tile is seen through a TVMTC, a TMTC whose pixel
// memory is the tile's memory, so every 32-bit image operation can run inside
// one tile. The rules of CBlockImage hold: reading never commits, writing
// commits first, a whole uniform tile is kept as a background value.
//
// Pixel values are Cardinals reading $AARRGGBB (blue in the lowest byte).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/replayRandom.h"
#include "main/raster/tmtc.h"

class CBlockVMTC;

// The tile view of a layer image: a TMTC over one tile's memory.
class TVMTC : public TTileView<TMTC> {
 public:
  using TTileView::TTileView;
};

// The fields of a layer that its blits read: blend mode, opacity and the
// dissolve (dither) settings. The layer fills one in for each blit.
struct SLayerBlendInfo {
  TLayerMode FLayerMode;
  uint8_t FOpacity;   // 0..255
  bool ditherEnable;  // composited with a dissolve pattern
  uint8_t dither;     // the dissolve density
  SRand dizRand;      // the layer's generator; blits use a copy of it
};

class CBlockVMTC : public TTiledImage<TVMTC, sBGRA> {
 public:
  // The initial background of every tile.
  static constexpr Cardinal kInitColor = 0x00FFFFFFu;

  // w x h pixels in 32-pixel tiles. Test isEnable: without memory for the grid
  // or the row table the object exists but is not enabled.
  CBlockVMTC(int32_t w, int32_t h);
  // The same with tile edge blockSize (a power of two); the reduced levels of
  // a layer use 16, 8, 4 and 2 with the grid of the 32-pixel level.
  CBlockVMTC(int32_t w, int32_t h, int32_t blockSize);
  // A copy of src (which has 32-pixel tiles), tile for tile; committed tiles
  // are copied, uncommitted ones keep only their background.
  explicit CBlockVMTC(const CBlockVMTC& src);
  CBlockVMTC& operator=(const CBlockVMTC&) = delete;

  // ---- Virtual operations of CBlockImage (the rest are TTiledImage's).

  bool createBlockObj(SBlockPack& pack) override;

  // ---- Pixel access (getColor, PixelGet, setPixel, seekPixelNC and
  // seekPixel are TTiledImage's). None of the readers commits.

  // getColor inside the image, initColor outside.
  [[nodiscard]] Cardinal getColor2(int32_t x, int32_t y) const;
  // The luminance of the pixel; 0 outside the grid.
  [[nodiscard]] uint8_t PixelGetY(int32_t x, int32_t y) const;

  // ---- Rows, for the image readers and writers. ch is the byte inside the
  // pixel: 0 blue, 1 green, 2 red, 3 alpha.

  // Writes byte ch of pixels x .. x + n - 1 of row y from src, n = min (len,
  // width - x), committing the tiles it writes. 0, nothing written, unless
  // 0 <= ch <= 3 and 0 <= y < height. Returns n.
  int32_t copyLine(int32_t x, int32_t y, int32_t ch, const uint8_t* src, int32_t len);
  // Writes a 1-bit row from x rounded down to a multiple of 8: each byte
  // covers 8 pixels, most significant bit first; a set bit makes blue, green
  // and red 0, a clear bit 255; alpha is kept. Uses min (blen, (width + 7) div 8
  // - x div 8) bytes and returns that count; 0 unless 0 <= y < height.
  int32_t copyLine1(int32_t x, int32_t y, const uint8_t* src, int32_t blen);
  // The reverse of copyLine: byte ch of the pixels into dst. Uncommitted tiles
  // give their background's byte and stay uncommitted.
  int32_t getLine(int32_t x, int32_t y, int32_t ch, uint8_t* dst, int32_t len) const;
  // Pixels x .. x + n - 1 of row y into dst, the span inside the image, read
  // without committing: an uncommitted tile (or one without memory) gives its
  // background. Only reads, so bands may read the same image at once.
  void readRow(int32_t x, int32_t y, int32_t n, sBGRA* dst) const;

  // ---- Whole image.

  // Every committed tile's memory filled with $00FFFFFF, every uncommitted
  // tile's bgCol set to it. No tile is committed or released.
  void ClearAll();
  // The same with val; false only for an image without tiles.
  bool PixelFill(Cardinal val);
  // Releases the uniform committed tiles of the whole grid and returns how
  // many. A tile is uniform when all of its memory (also beyond the image
  // edge) equals its first pixel; it then keeps that pixel as bgCol. With
  // AShrinkTransparent, a tile whose first pixel has alpha 0 is released to
  // $00FFFFFF when every pixel has alpha 0, whatever the colours.
  int32_t shrinkMemory(bool AShrinkTransparent);
  // The same for the tiles meeting ARect (nullptr: the whole image).
  void shrinkMemory(const sRect* ARect, bool AShrinkTransparent);

  [[nodiscard]] sBGRA BgCol() const { return initColor; }
  void setBgCol(sBGRA col) { initColor = col; }

  // ===========================================================================
  // Implemented in vtcOps.cpp: blits to, from and between tiled images and the
  // per-area effects. Every operation clips dpos and the source box against
  // both images first (in place) and works on what is left.
  // ===========================================================================

  // ---- Into a plain image (this image is the source).
  bool bltTo(TMTC& dst, TPoint& dpos, sBox& box, Cardinal alpha, bool fast) const;
  bool bltTo(TMTC& dst, int32_t dx, int32_t dy, Cardinal alpha, bool fast) const;
  bool mixTo(TMTC& dst, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
             fptrPixelPut4core fnPut) const;
  bool mixToEx(TMTC& dst, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
               const sTCMixParam& mix) const;
  bool layerBltTo(TMTC& dst, const SLayerBlendInfo& layer, TPoint& dpos, sBox& box,
                  bool part) const;
  bool layerOldBltTo(TMTC& dst, const SLayerBlendInfo& layer, TPoint& dpos, sBox& box) const;
  void bltToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
               fptrPixelPut4core ABlendFunc) const;
  void blendToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                 fptrPixelPut4core ABlendFunc) const;
  void CopyToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox) const;

  // ---- Into an 8-bit channel.
  bool bltToChannel(TChannel& ADstChannel, TPoint& ADstPos, sBox& ASrcBox,
                    TChannelType AType) const;
  bool bltToChannelBefore5504(TChannel& ADstChannel, TPoint& ADstPos, sBox& ASrcBox,
                              TChannelType AType) const;
  bool copyToChannel(TChannel& ADstChannel, TPoint& ADstPos, sBox& ASrcBox,
                     TChannelType AType) const;

  // ---- From a plain image into this one.
  bool bltFrom(const TMTC& src, TPoint& dpos, sBox& box, Cardinal alpha);
  bool bltFrom(const TMTC& src, int32_t dx, int32_t dy, Cardinal alpha);
  bool mixFrom(const TMTC& src, TPoint& dpos, sBox& box, Cardinal alpha);
  bool bltFromCH(const TChannel& src, TPoint& dpos, sBox& box, Cardinal col,
                 fptrPixelPut4core fnPut);
  bool bltFromEx(const TMTC& ASrcImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                 fptrPixelPut4core ABlendFunc);

  // ---- From another tiled image into this one.
  bool copyArea(const CBlockVMTC& src, TPoint& dpos, sBox& box);
  bool copyArea(const CBlockVMTC& src);
  bool copyArea(const CBlockVMTC& ASrcImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal ASrcAlpha);
  bool layerBlt(const CBlockVMTC& src, const SLayerBlendInfo& layer, TPoint& dpos, sBox& box);
  bool layerBlt(const CBlockVMTC& src, const SLayerBlendInfo& layer, int32_t dx, int32_t dy);
  bool mixWith(const CBlockVMTC& src, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
               fptrPixelPut4core fnPut);
  bool mixWithEx(const CBlockVMTC& src, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
                 const sTCMixParam& mix);
  bool bltWithEx(const CBlockVMTC& ASrcImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                 fptrPixelPut4core ABlendFunc);
  bool blendWithEx(const CBlockVMTC& ASrcImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                   fptrPixelPut4core ABlendFunc);
  // This image is the source and dst the destination.
  bool oldBltTo(CBlockVMTC& dst, const SLayerBlendInfo& layer, TPoint& dpos, sBox& box) const;
  // Clipping-group blit: this image is the group's base layer, src the
  // clipped layer.
  bool clipBltBlkTCToLyr(const CBlockVMTC& src, const SLayerBlendInfo& layer, TPoint& dpos,
                         sBox& box, bool part);
  bool clipBltBlkTCFrom(const CBlockVMTC& src, TPoint& dpos, sBox& box, Cardinal alpha,
                        fptrPixelPut4core fnPut);
  void clipBltBlkTCToBlk(SBlockPack& tile, const CBlockVMTC& src, const TPoint& dpos,
                         const sBox& box, Cardinal alpha, fptrPixelPut4core fnPut);
  void bltBlkTCToBlk(SBlockPack& tile, const CBlockVMTC& src, const TPoint& dpos, const sBox& box,
                     Cardinal alpha, fptrPixelPut4core fnPut);

  // ---- Per-area effects.
  bool maskImage(sBox& box, Cardinal mask, Cardinal data);
  bool fillImage(sBox& box, Cardinal color);
  bool fillImageAll(Cardinal color);
  bool setAlpha(sBox& box, uint8_t val);
  bool setAlphaAll(uint8_t val);
  bool clearImage(sBox& box, TLayerMode lm);
  bool clearImage(TLayerMode lm);
  bool effectXor(sBox& box, Cardinal mask);
  void FilterXor(Cardinal mask);
  // ===========================================================================
  // End of vtcOps.cpp.
  // ===========================================================================

  // ===========================================================================
  // Implemented in blockTransform.cpp: search, flips and turns, previews and
  // reductions, BMP dumps.
  // ===========================================================================

  bool findBlockRect(sRect& r) const;
  bool findVisibleRect(sRect& ARect) const;
  bool findRect(sRect& r) const;
  // Reads without committing.
  bool findRect(const sRect* ASearchRect, sRect* AFindRect) const;
  bool flipLR(sBox& box);
  bool flipTB(sBox& box);
  bool rot180(sBox& box);
  void rot90(TMTC& dst, bool right) const;
  void rot90(const TPoint& ofs, CBlockVMTC& dst, bool right) const;
  void makeRotateRight(TMTC& dst) const;
  void makeRotateLeft(TMTC& dst) const;
  void makeRotateRight(const TPoint& ofs, CBlockVMTC& dst) const;
  void makeRotateLeft(const TPoint& ofs, CBlockVMTC& dst) const;
  void makePreview(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                   int32_t sy, int32_t docw, int32_t doch) const;
  void FilterSmallenPart(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                         int32_t sy, int32_t simgW, int32_t simgH) const;
  void FilterSmallenHQ(CBlockVMTC& dst) const;
  bool saveBmp(const std::filesystem::path& path) const;
  // NOT BUILT YET: writing the image as a 32-bit file with its alpha; saveBmp32
  // writes nothing and returns false.
  bool saveBmp32(const std::filesystem::path& path) const;
  // Reads without committing.
  bool saveBmpAlpha(const std::filesystem::path& path) const;
  // ===========================================================================
  // End of blockTransform.cpp.
  // ===========================================================================

  // ===========================================================================
  // Implemented in ripmap.cpp: the reduced-level and ripmap operations are
  // free functions declared in ripmap.h; none is a member.
  // ===========================================================================

 private:
  sBGRA initColor;
};

// The tiled image of 8-bit values on which every selection mask keeps its
// coverage (0 = not selected, 255 = fully selected) and its reduced levels.
// Tiles are 64 pixels square by default; the initial background is 0. Each
// tile is seen through a TVChannel, a TChannel whose memory is the tile's
// memory (rows top-down, unlike a plain TChannel), so every channel operation
// can run inside one tile. The rules of CBlockImage hold: reading never
// commits, writing commits first, a whole uniform tile is kept as a background
// value, and a failed commit warns once per operation.
//
// Mask values are passed as Cardinals of which only the lowest byte counts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class TMTC;

// The tile view of a mask: a TChannel over one tile's memory.
class TVChannel : public TTileView<TChannel> {
 public:
  using TTileView::TTileView;
};

class CBlockVCH : public TTiledImage<TVChannel, uint8_t> {
 public:
  // The background of every tile when the grid is built.
  static constexpr Cardinal kInitAlpha = 0;

  // w x h values in 64-pixel tiles. A mask of width or height 0 is created but
  // never enabled; test isEnable.
  CBlockVCH(int32_t w, int32_t h);
  // The same with tile edge ABlocksize (a power of two); the reduced levels
  // of a mask use 32, 16, 8 and 4 with the grid of the 64-pixel level.
  CBlockVCH(int32_t AWidth, int32_t AHeight, int32_t ABlocksize);
  // A copy of src with src's tile edge, tile for tile: committed tiles are
  // copied, uncommitted ones keep only their background.
  explicit CBlockVCH(const CBlockVCH& src);
  CBlockVCH& operator=(const CBlockVCH&) = delete;

  // ---- Virtual operations of CBlockImage (the rest are TTiledImage's).

  // 64 (mask 63, shift 6).
  void initBlockUnit() override;
  bool createBlockObj(SBlockPack& pack) override;

  // ---- Pixel access (getColor, PixelGet, setPixel, seekPixelNC and
  // seekPixel are TTiledImage's: values are the lowest byte). None of the
  // readers commits.

  // getColor inside the mask, 0 outside.
  [[nodiscard]] Cardinal pixelGet2(int32_t x, int32_t y) const;

  // ---- Rows.

  // Writes bytes x .. x + n - 1 of row y from src, n = min (len, width - x),
  // committing the tiles it writes; positions left of the mask are passed
  // over. 0, nothing written, unless 0 <= y < height. Returns n.
  int32_t copyLine(int32_t x, int32_t y, const uint8_t* src, int32_t len);
  // The reverse of copyLine. Uncommitted tiles give their background and stay
  // uncommitted.
  int32_t getLine(int32_t x, int32_t y, uint8_t* dst, int32_t len) const;

  // ---- Whole mask and tiles.

  // Releases every committed tile whose whole memory (also beyond the image
  // edge) equals its first byte, which becomes its background. Returns how
  // many were released.
  int32_t shrinkMemory();
  // The tile rectangle of the committed tiles in pixels, right and bottom
  // exclusive and limited to the mask. With no committed tile the rectangle
  // is inverted (x0 >= x1), that is empty.
  [[nodiscard]] sRect getValidateRect() const;
  // blockPos = dstPos div the tile edge, truncating towards zero.
  void getBlockPos(const TPoint& dstPos, TPoint& blockPos) const;

  // ---- Transfers. Each clips dpos and box against both images first (in
  // place) and returns false when nothing is left. A piece whose tile cannot
  // be committed is skipped.

  // A plain channel into this mask: each destination tile met is committed
  // and receives the piece unchanged.
  bool copy(const TChannel& src, TPoint& dpos, sBox& box);
  bool copy(const TChannel& src, int32_t dx, int32_t dy);
  // This mask into a plain channel: committed pieces are copied, uncommitted
  // ones filled with their background; with fast, a background of 0 is
  // skipped (the caller guarantees dst holds 0 there). Never commits.
  bool copyTo(TChannel& dst, TPoint& dpos, sBox& box, bool fast) const;
  bool copyTo(TChannel& dst, int32_t dx, int32_t dy, bool fast) const;
  // Another mask into this one, fnPut (destination byte, source byte) per
  // pixel. An uncommitted source piece over an uncommitted destination tile
  // that it covers entirely only changes the destination's background.
  bool copyArea(const CBlockVCH& src, TPoint& dpos, sBox& box, fptrMixPixel1 fnPut);
  bool copyArea(const CBlockVCH& src, TPoint& dpos, sBox& box);
  bool copyArea(const CBlockVCH& src, int32_t dx, int32_t dy);

  // ---- Effects on a 32-bit image's alpha: alpha := factor * alpha div 255,
  // factor = m, or 255 - m with AInvert; colours are kept.

  // Into a plain image. Pieces outside the grid are skipped.
  bool effectToAlphaChannel(TMTC& ADstImage, TPoint& ADstpos, sBox& ASrcBox, bool AInvert) const;
  // Into a tiled image, pieces following both grids. An uncommitted
  // destination tile that a uniform piece covers entirely (BLOCK_UNIT square)
  // only has its background's alpha scaled. False when a destination tile
  // that must be written cannot be committed (the operation stops there).
  bool effectToAlphaChannel(CBlockVMTC& ADstBlockImage, TPoint& ADstPos, sBox& ASrcBox,
                            bool AInvert) const;

  // ---- Fills and search.

  // Every value of the box (clipped in place) = the low byte of color; a piece
  // covering a whole uncommitted tile only sets its background.
  bool fillArea(sBox& box, Cardinal color);
  // The same for a rectangle, which is replaced by the clipped one.
  bool fillArea(sRect& r, Cardinal color);
  // Fills everything outside r with val (the bands above, below, left and
  // right of r); true when any band was filled.
  bool fillOutside(const sRect& r, Cardinal val);
  bool fillOutside(const sBox& box, Cardinal val);
  // Every value of the box xor the low byte of mask; backgrounds of whole
  // uncommitted tiles likewise.
  bool effectXor(sBox& box, Cardinal mask);
  void FilterXor(Cardinal mask);
  // The union of the full tile squares (possibly reaching beyond the mask) of
  // the tiles that are committed or have a background other than 0; false
  // when there is none.
  bool findBlockRect(sRect& r) const;
  // The tight rectangle (right and bottom exclusive) of the values other than
  // 0; false when there is none. Never commits.
  bool findRect(sRect& r) const;

  // ---- Grow and shrink by one pixel: this mask is written, src is read
  // (clamped at its edges). Values of this mask outside the worked rectangle
  // are not written. False when src has no tiles with content, when the
  // rectangle is empty, or when the row buffers cannot be had.

  // Every value of src's findBlockRect grown by one pixel becomes the maximum
  // of the 3 x 3 neighbourhood in src.
  bool makeInflateFast(const CBlockVCH& src);
  // The same over findBlockRect not grown (older records replay it).
  bool makeInflateFast_Old(const CBlockVCH& src);
  // The minimum of the 3 x 3 neighbourhood over src's findBlockRect.
  bool makeDeflateFast(const CBlockVCH& src);
  // The direct forms: same rectangles as makeInflateFast_Old and
  // makeDeflateFast, same results.
  bool makeInflate(const CBlockVCH& src);
  bool makeDeflate(const CBlockVCH& src);

  // ---- Masks from a 32-bit image: v = luminance (255 - luminance with inv),
  // mask = v * alpha div 255; or mask = alpha.

  // Over (0, 0, tc width, tc height) clipped to this mask; other values keep;
  // false when that is empty. tc is only read and never committed. A whole
  // mask tile over a uniform stretch of tc keeps the result as its background.
  bool makeFromValue(const CBlockVMTC& tc, bool inv);
  // The whole mask is first set to 0, then tc placed at dpos is converted;
  // false (the mask zeroed all the same) when no part of tc lies in the mask.
  bool makeFromValue(const TMTC& tc, const TPoint& dpos, bool inv);
  bool makeFromMask(const CBlockVMTC& tc);
  bool makeFromMask(const TMTC& tc, const TPoint& dpos);

  // ---- Previews and dump.

  // Renders the mask area (sx, sy, simgW, simgH) box-filtered into the whole
  // of dst, writing only dst's pixels inside (dx, dy, dw, dh): grey, alpha 0.
  void FilterSmallenPart(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                         int32_t sy, int32_t simgW, int32_t simgH) const;
  // Reduces the whole mask into the smaller dst, 16 samples per value, then
  // releases dst's uniform tiles.
  void FilterSmallenHQ(CBlockVCH& dst) const;
  // Bilinear grey rendering (alpha 255) of the mask area srcBox into dstBox of
  // dst; nothing unless dstBox lies inside dst and both boxes are not empty.
  void makePreviewImg(TMTC& dst, const sBox& dstBox, const sBox& srcBox) const;
  // The whole mask as an 8-bit grey BMP; false when the channel cannot be had
  // or the file cannot be written.
  [[nodiscard]] bool saveBmp(const std::filesystem::path& path) const;

  [[nodiscard]] Cardinal BgAlpha() const { return initAlpha; }

  // ===========================================================================
  // Implemented in blockTransform.cpp: none. The 8-bit image's search,
  // previews and dump (findBlockRect, findRect, FilterSmallenPart,
  // FilterSmallenHQ, makePreviewImg, saveBmp) are its own operations, declared
  // above and implemented in vch.cpp.
  // ===========================================================================

  // ===========================================================================
  // Implemented in ripmap.cpp: the reduced-level and ripmap operations of the
  // 8-bit image (HalveTileOrVCH, HalveLevelTilesVCH, MakeHalfSizeVCH,
  // MakeHalfSizeVCH2, MakeHalfSizeVCH3) are free functions declared in
  // ripmap.h; none is a member.
  // ===========================================================================

 private:
  Cardinal initAlpha;
};

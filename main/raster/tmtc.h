// The plain 32-bit image: a rectangle of sBGRA pixels (straight alpha) whose
// rows are stored top-down without padding, so the whole buffer is also one run
// of width * height pixels. It is the flow image of strokes, the scratch image
// of filters and transforms, the view images of the document and the pixel view
// of every layer tile; the display image and the tile view derive from it and
// may store their rows in another order, so every operation on a box addresses
// rows through the row table.
//
// Conventions of every operation below:
// - A box (or rectangle) and a destination point are clipped in place and
//   rewritten; when nothing remains the result is false and no pixel changes.
//   false means "nothing to do", not an error.
// - Names ending in NC do no clipping: the caller guarantees the bounds.
// - The image an operation is called on is the source of the blits unless the
//   operation names its own source (src, srcTC); target, dst, dest and
//   ADstImage are destinations.
// - A pixel handled as a number reads $AARRGGBB (blue in the lowest byte);
//   colours passed to puts are read the same way.
// - Blits from an image onto itself give the result of reading every source
//   pixel before any destination pixel is written (bltPartEx only orders the
//   rows: its row function must not get a row that overlaps itself).
#pragma once

#include <cstdint>
#include <filesystem>

#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/dibTypes.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"  // sTCMixParam, bsMixTypeFlag, MixPixelComplex
#include "main/raster/pixelMix.h"   // fptrPixelPut4core

class TMTC;
class TStream;

// Processes one row of a blit: (destination row, source row, pixel count,
// alpha).
using fptrBltLine = void (*)(psBGRA dst, const sBGRA* src, int32_t count, Cardinal alpha);

// Converts one pixel into one channel byte: (channel byte, image pixel).
using fptrPixelToChannel = void (*)(uint8_t* dst, const sBGRA* src);

// The process-wide 32-bit pixel-put callback of the disc drawer exDrawCircle:
// (image, x, y, colour, coverage). The callback does its own clipping.
using fptrImagePixelPut = void (*)(TMTC& image, int32_t x, int32_t y, Cardinal color,
                                   Cardinal coverage);

// The put of the version 1.1 operations. Coverage 0 leaves the pixel, 255
// replaces blue, green and red; otherwise each colour channel c becomes
// c + SignedProductTable[coverage][(colour channel >> 1) - (c >> 1)] modulo
// 256. Alpha is always kept.
void MixPixelByHalfTable(psBGRA pixel, Cardinal color, Cardinal coverage);

// A fptrPixelToChannel that stores the pixel's luminance (GetLuminance).
void PutLuminance(uint8_t* dst, const sBGRA* src);

namespace detail {
// a * b div 255 for bytes a and b, the value of MulDiv255 and MulTable, in a
// form whose every step fits 16 bits so that pixel loops vectorise: for x <=
// 65025, x div 255 = (x + 1 + (x >> 8)) >> 8 exactly.
inline Cardinal ProductDiv255(Cardinal a, Cardinal b) {
  const auto x = uint16_t(uint16_t(a) * uint16_t(b));
  return (Cardinal(x) + 1 + (x >> 8)) >> 8;
}
}  // namespace detail

class TMTC : public CDibCore {
 public:
  TMTC() = default;
  TMTC(int32_t x, int32_t y);
  explicit TMTC(const sSize& sz);
  // A copy of src; an image without memory when memory runs out. Callers test
  // isEnable (or CDibCore::IsValid) after creating an image.
  explicit TMTC(const TMTC& src);
  ~TMTC() override = default;

  // ---- Storage

  using CDibCore::Resize;
  // The same size on an image with memory keeps the pixels. The same byte size
  // keeps the buffer and its bytes, read with the new width. Otherwise the old
  // pixels are discarded and the new ones are undefined. A size of 0 in either
  // direction gives an empty image and true. Negative or absurd sizes and a
  // memory shortage give an empty 0 x 0 image and false.
  bool Resize(int32_t x, int32_t y) override;
  uint64_t getImageDataBytes() const override {
    return uint64_t(uint32_t(m_dwWidth)) * uint32_t(m_dwHeight) * 4;
  }
  int32_t getPixelBytes() const override { return 4; }
  int32_t getSkipLineSize() const override { return m_dwWidth; }
  uint8_t* seek(int32_t x, int32_t y) const override {
    return reinterpret_cast<uint8_t*>(DibPixelAddr32(*this, x, y));
  }
  // seek as a pixel pointer; no bounds check.
  psBGRA pixelAt(int32_t x, int32_t y) const { return DibPixelAddr32(*this, x, y); }

  // Copies src's pixels row by row into this image. False, nothing copied,
  // unless both have memory and the same size.
  bool CopyFrom(const TMTC& src);

  // ---- Pixel access. Inside means 0 <= x < width and 0 <= y < height.

  // The pixel as $AARRGGBB; no bounds check.
  Cardinal getColor(int32_t x, int32_t y) const { return pixelAt(x, y)->all; }
  // The pixel with the point clamped into the image; 0 without memory.
  Cardinal PixelGet(int32_t x, int32_t y) const;
  // GetLuminance of the clamped pixel; 0 without memory.
  uint8_t PixelGetY(int32_t x, int32_t y) const;
  // Adds the clamped pixel's red, green and blue to the sums.
  void PixelGetAdd(int32_t x, int32_t y, int32_t& R, int32_t& G, int32_t& B) const;
  // Adds the clamped pixel's red, green and blue to col.r, col.g, col.b.
  void sumPixel(int32_t x, int32_t y, sdRGBA& col) const;
  // Adds the clamped pixel seen over blendcol: per colour channel
  // (blendcol.c * (255 - A) + pixel.c * A) div 255, A the pixel's alpha.
  void sumAlphaPixel(int32_t x, int32_t y, sBGRA blendcol, sdRGBA& sumcol) const;
  // Inside only: PixelPutCoverage (pixel, col, a). Returns whether inside.
  bool setColor(int32_t x, int32_t y, Cardinal col, Cardinal a);
  // Inside only: MixPixelByHalfTable (pixel, color, alpha).
  void qr11_PixelPut(int32_t x, int32_t y, Cardinal color, Cardinal alpha);

  // ---- Fills and bitwise operations

  // Every pixel = color, all four bytes.
  void PixelFill(Cardinal color);
  void fillAll(Cardinal color) { PixelFill(color); }
  // Blue, green and red of every pixel from color, alpha kept.
  void fillImageAll(Cardinal color);
  // Plain stores of col over the box.
  bool fillBox(sBox& box, Cardinal col);
  bool fillBox(int32_t x, int32_t y, int32_t w, int32_t h, Cardinal col);
  // The same on a clipped copy; the caller's box is not rewritten.
  bool fillBoxC(const sBox& box, Cardinal col);
  void fillBoxNC(const sBox& box, Cardinal col);
  // PixelPutCoverage (pixel, col, a) over the box.
  bool fillBox(sBox& box, Cardinal col, Cardinal a);
  bool fillBox(int32_t x, int32_t y, int32_t w, int32_t h, Cardinal col, Cardinal a);
  // fnPut (pixel, col, a) over the box.
  bool fillBox(sBox& box, Cardinal col, Cardinal a, fptrPixelPut4core fnPut);
  // Always true.
  bool fillBoxNC(const sBox& box, Cardinal col, Cardinal a, fptrPixelPut4core fnPut);
  // fillBox (box, color, alpha, MixPixelByHalfTable).
  bool qr11_BltFill(sBox& box, Cardinal color, Cardinal alpha);
  bool qr11_BltFill(int32_t x, int32_t y, int32_t w, int32_t h, Cardinal color, Cardinal alpha);
  // pixel = (data and mask) or (pixel and not mask) over the box.
  bool maskImage(sBox& box, Cardinal mask, Cardinal data);
  // The alpha of the box, or of every pixel, set to val.
  bool setAlphaPart(sBox& box, uint8_t val);
  void setAlphaAll(uint8_t val);
  // Alpha 0 everywhere, colour kept.
  void AlphaClear();
  bool effectOr(sBox& box, Cardinal mask);
  bool effectAnd(sBox& box, Cardinal mask);
  bool effectXor(sBox& box, Cardinal mask);
  void effectXorAll(Cardinal mask);
  void FilterAnd(Cardinal mask);
  void FilterOr(Cardinal mask);
  void FilterXor(Cardinal mask);
  // Colours inverted, alpha kept.
  void FilterNot();
  // A checkerboard of plain stores with cells of sz anchored at the box's
  // top-left pixel: cell row i, cell column j is c1 when i + j is odd, else c0.
  // Cells at the right and bottom are cut at the box. False also for cells
  // without area.
  bool fillCheckBoard(sBox& box, const sSize& sz, Cardinal c0, Cardinal c1);
  // The same with cells anchored at the image origin.
  bool fillCheckBoardEx(sBox& box, const sSize& sz, Cardinal c0, Cardinal c1);
  // Every pixel of r whose alpha is not 255 is shown over a checkerboard
  // anchored at cp: the board colour with the pixel's colour put onto it by
  // PixelPutCoverageMMX with coverage = the pixel's alpha; the result takes the
  // board colour's alpha byte.
  bool mixInvCheckBoard(sRect& r, const TPoint& cp, const sSize& sz, Cardinal c0, Cardinal c1);
  // The same over the plain colour col.
  bool mixInvFill(sRect& r, Cardinal col);
  // Flattens onto bgCol: a pixel with alpha A < 255 gets each channel
  // bg + (c - bg) * A div 255 (truncated toward zero) and alpha 255.
  void convert32to24(Cardinal bgCol);

  // ---- Copies (dpos and the source box are clipped together by ClipBlitBox)

  // The whole of src into this image at (dx, dy).
  bool copyArea(int32_t dx, int32_t dy, const TMTC& src);
  // Rows of sbox of src into this image at dpos, all four bytes.
  bool copyArea(const TMTC& src, TPoint& dpos, sBox& sbox);
  // Grey expansion: channel value v > 0 gives (v, v, v, 255), 0 gives 0.
  bool copyArea(const TChannel& ch, TPoint& dpos, sBox& sbox);
  // fnPut (pixel, col, v) for every channel value v; MixPixelAlphaOver runs as
  // its row form, with the same bytes.
  bool copyArea(const TChannel& ch, TPoint& dpos, sBox& sbox, Cardinal col,
                fptrPixelPut4core fnPut);
  // Rows of box of src at the same position / at dpos; no clipping.
  void copyAreaNC(const TMTC& src, const sBox& box);
  void copyAreaNC(const TMTC& src, const TPoint& dpos, const sBox& box);
  // Each pixel's alpha A becomes A * c div 255, or A * (255 - c) div 255 with
  // AInvert, c the channel value over it. The channel box is placed at
  // AImagePos of this image.
  bool clipByAlphaChannel(const TChannel& AChannel, TPoint& AImagePos, sBox& AChannelBox,
                          bool AInvert);
  // Each channel byte d becomes d + s - d * s div 255, s the byte lane AType of
  // the pixel: a union of coverages.
  bool bltToChannel(TChannel& ADstChannel, TPoint& ADstPos, sBox& ASrcBox,
                    TChannelType AType) const;
  // fn (channel byte, pixel) for every pixel of box placed at pos of ch.
  bool ConvertToChannel(TChannel& ch, TPoint& pos, sBox& box, fptrPixelToChannel fn) const;
  bool LuminanceToChannel(TChannel& ch, TPoint& pos, sBox& box) const;
  // The luminance of the whole image into ch at (0, 0).
  bool CopyToChannel(TChannel& ch) const;

  // ---- Blits

  // The whole image into dst at (x, y).
  bool bltEx(TMTC& dst, int32_t x, int32_t y, Cardinal a) const;
  // a = 255: a plain copy of all four bytes; a = 0: nothing (false);
  // otherwise PixelPutCoverage with coverage a (destination alpha kept).
  bool bltEx(TMTC& dst, TPoint& dp, sBox& sbx, Cardinal a) const;
  // fnPut (target pixel, source pixel, alpha) over the clipped box; false
  // also when alpha = 0.
  bool bltPartEx2(TMTC& target, TPoint& dpos, sBox& box, Cardinal alpha,
                  fptrPixelPut4core fnPut) const;
  bool bltPartEx2(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                  Cardinal alpha, fptrPixelPut4core fnPut) const;
  void bltPartEx2NC(TMTC& target, const TPoint& dpos, const sBox& box, Cardinal alpha,
                    fptrPixelPut4core fnPut) const;
  // bltPartEx2 with PixelMulCoverage, PixelAddCoverage, PixelSubCoverage.
  bool BltMulPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                  Cardinal alpha) const;
  bool BltAddPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                  Cardinal alpha) const;
  bool BltSubPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                  Cardinal alpha) const;
  bool BltMul(TMTC& target, int32_t x, int32_t y, Cardinal alpha) const;
  bool BltAdd(TMTC& target, int32_t x, int32_t y, Cardinal alpha) const;
  bool BltSub(TMTC& target, int32_t x, int32_t y, Cardinal alpha) const;
  // ABlendFunc (dst pixel, source pixel, AAlpha) over the clipped box.
  bool blendToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                 fptrPixelPut4core ABlendFunc) const;
  // The same with the coverage AAlpha * source alpha * 32897 >> 23.
  bool bltToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
               fptrPixelPut4core ABlendFunc) const;
  // fnLine (target row, source row, w, alpha) for each row of the clipped box.
  bool bltPartEx(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                 Cardinal alpha, fptrBltLine fnLine) const;
  // The whole of src into this image at pos: every source pixel whose blue,
  // green and red differ from key's is put with PixelPutCoverage (alpha).
  bool bltWithKey(const TMTC& src, const TPoint& pos, Cardinal key, Cardinal alpha);
  bool bltWithKey(const TMTC& src, int32_t x, int32_t y, Cardinal key, Cardinal alpha);
  // The version 1.1 blits: alpha 255 copies, 0 does nothing, otherwise
  // MixPixelByHalfTable.
  bool qr11_Blt(TMTC& dst, int32_t x, int32_t y, Cardinal alpha) const;
  bool qr11_BltPart(TMTC& dst, TPoint& dpos, sBox& box, Cardinal alpha) const;
  bool qr11_BltPart(TMTC& dst, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                    Cardinal alpha) const;
  // srcTC's box into this image at dpos: per pixel the destination alpha
  // becomes dA * A * 32897 >> 23, then fnPut (pixel, source pixel, sA). False
  // when sA = 0.
  bool mixWith(const TMTC& srcTC, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
               fptrPixelPut4core fnPut);
  // The same with the constant colour col over box of this image.
  bool mixFill(sBox& box, Cardinal col, Cardinal dA, Cardinal sA, fptrPixelPut4core fnPut);
  // Per pixel the destination alpha becomes MulTable[dA, A], then
  // MixPixelComplex (pixel, source pixel, sA, mix). False when sA = 0.
  bool mixWithEx(const TMTC& srcTC, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
                 const sTCMixParam& mix);
  bool mixFillEx(sBox& box, Cardinal col, Cardinal dA, Cardinal sA, const sTCMixParam& mix);

  // ===========================================================================
  // Implemented in tmtcTransform.cpp: search, mirrors, turns, reductions,
  // stretches and the rotated copy; BMP files in tmtcBmp.cpp.
  // ===========================================================================

  // The tightest rectangle around all pixels with alpha > 0; false (r
  // untouched) when there is none.
  bool findRect(sRect& r) const;
  // The box, clipped, mirrored or turned by 180 degrees in place; false when
  // it clips to nothing. The forms without a box take the whole image.
  bool flipTB(sBox& box);
  bool flipLR(sBox& box);
  bool rot180(sBox& box);
  bool flipTB();
  bool flipLR();
  bool rot180();
  void FilterUpsideDown();
  void FilterMirror();
  // The turns write every pixel of this image into dst; false, nothing
  // written, when this image has no pixels or dst is too small. A turn into
  // the image itself is done in place where the sizes allow (180 degrees) and
  // refused otherwise.
  // dst (x, y) = this (width - 1 - x, height - 1 - y); dst at least as large.
  bool FilterRotate180(TMTC& dst) const;
  // Quarter turns: dest at least height wide and width high.
  // Right (clockwise): dest (j, i) = this (i, height - 1 - j).
  bool FilterRotateRight(TMTC& dest) const;
  // Left (counter-clockwise): dest (j, i) = this (width - 1 - i, j).
  bool FilterRotateLeft(TMTC& dest) const;
  // Box-filter reduction of this image into the whole of dest. False, nothing
  // written, when either image has no pixels.
  bool FilterSmallen(TMTC& dest) const;
  // The same, computed only for (dx, dy, dw, dh) of dest clipped to dest; the
  // scale is still that of the whole images.
  bool FilterSmallenPart(TMTC& dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh) const;
  // 4 x 4 point samples per destination pixel; false as FilterSmallen.
  bool FilterSmallenHQ(TMTC& dest) const;
  // Nearest-neighbour stretch of box sbx of srcTC onto box dbx of this image;
  // each box is clipped to its own image first. Every pixel of the clipped dbx
  // is written.
  bool stretchImage(const TMTC& srcTC, sBox dbx, sBox sbx);
  // Rotated (rot in radians) and zoomed copy of this image into box of dest,
  // cp being the source point at dest's centre; pixels whose source lies
  // outside get the rotation background colour.
  bool BltRotationPart(TMTC& dest, const TPoint& cp, sBox box, Single rot, Single zoom) const;
  bool BltRotation(TMTC& dest, const TPoint& cp, Single rot, Single zoom) const;

  // Plain BMP reading (24 or 32 bits, uncompressed or bit fields) from the
  // stream's position. Rows arrive in the order of an ordinary bottom-up file:
  // image row 0 is the bottom row of the picture, so callers mirror with
  // flipTB for the upright picture (a top-down file is stored the same way).
  // 24-bit pixels get alpha 255. dpi (may be nullptr) receives
  // BitmapHeaderDPI as soon as the information header is read. Everything is
  // checked before the image changes: a malformed or short file gives false
  // with the image as it was; only a read failing after the size check leaves
  // the rows read so far.
  bool loadBitmap(TStream& fio, int32_t* dpi);
  bool loadBitmap(const std::filesystem::path& path, int32_t* dpi);
  bool loadBitmap(const uint8_t* ptr, int64_t len, int32_t* dpi);
  // The dpi of a 40-, 108- or 124-byte information header; 0 otherwise.
  static int32_t BitmapHeaderDPI(const BITMAPINFOHEADER& info);
  // A new block (freed by the caller with FreeMem) holding the image as 24-bit
  // bottom-up rows (padding bytes 0), or the clipped box as 32-bit bottom-up
  // rows. False, ptr nullptr, for an image or box without pixels or when
  // memory runs out.
  bool makeBMP24(int32_t dpi, BITMAPINFOHEADER& info, uint8_t*& ptr) const;
  bool makeBMP32(int32_t dpi, sBox& box, BITMAPINFOHEADER& info, uint8_t*& ptr) const;
  // Writes a bottom-up 24-bit (padding bytes 0) or 32-bit BMP, replacing an
  // existing file. False without touching the file for an image without
  // pixels or when memory runs out; false when the file cannot be created or
  // a write is short (writing stops there).
  bool saveBitmap(const std::filesystem::path& path, int32_t dpi) const;
  bool saveBitmap32(const std::filesystem::path& path, int32_t dpi) const;

  // ===========================================================================
  // Implemented in tmtcDraw.cpp: lines, outlines and discs. Every pixel is
  // tested against the image before it is written, except by exDrawCircle,
  // whose callback does its own test.
  // ===========================================================================

  // Integer line with the coverage interpolated from a0 to a1.
  void drawLine(int32_t x0, int32_t y0, Cardinal a0, int32_t x1, int32_t y1, Cardinal a1,
                Cardinal col, fptrPixelPut4core fnPut);
  // Float ends, truncated; with clip, ends outside are moved onto the border.
  void drawLine(sFPos sp, sFPos ep, Cardinal a0, Cardinal a1, Cardinal col, fptrPixelPut4core fnPut,
                bool clip);
  // Ends outside [0, width] x [0, height] moved onto the image's border.
  void clippingLine(sFPos& AStartPos, sFPos& AEndPos) const;
  // Where the segment from AStartPos towards AEndPos enters the image.
  void clippingLine(sFPos& ADstpos, const sFPos& AStartPos, const sFPos& AEndPos) const;
  // Anti-aliased integer line.
  void drawAALine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, Cardinal AColor, Cardinal Alpha,
                  fptrPixelPut4core fnPut);
  // The same line's pixels that fall in AClip only, each the pixel the whole
  // line writes there: the steps before and after the clip are skipped, not
  // drawn differently.
  void drawAALine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, Cardinal AColor, Cardinal Alpha,
                  fptrPixelPut4core fnPut, const sBox& AClip);
  // Float lines in 16.16 steps through setColor.
  void DrawLine(Single x1, Single y1, Single x2, Single y2, Cardinal color, bool antialias);
  void DrawALine(Single x1, Single y1, Single a1, Single x2, Single y2, Single a2, Cardinal color,
                 bool antialias);
  void drawBox(int32_t x, int32_t y, int32_t w, int32_t h, Cardinal col, Cardinal a);
  void drawBox(const sBox& box, Cardinal col, Cardinal a);
  void drawBox(const sBox& box, Cardinal colTL, Cardinal colBR, Cardinal a);
  void drawEdge(Cardinal colTL, Cardinal colBR, Cardinal a);
  void frameBox(const sBox& box, Cardinal col, Cardinal a, fptrPixelPut4core fnPut);
  void frameBox(const sBox& box, Cardinal colTL, Cardinal colBR, Cardinal a,
                fptrPixelPut4core fnPut);
  void drawTextBox(const sBox& box, Cardinal bg, Cardinal edge, Cardinal a);
  // Handle disc or its outline, plain stores.
  void drawCircle(const sBox& box, Cardinal col, bool isFill);
  // Filled discs in quarter pixels, alpha 1.0 = 255.
  void qr11_DrawCircle(Single mx, Single my, Single r, Cardinal color, Single alpha, bool antialias,
                       bool doSmooth);
  void DrawCircle(Single mx, Single my, Single r, Cardinal color, Single alpha, bool antialias,
                  bool doSmooth);
  void exDrawCircle(Single mx, Single my, Single r, Cardinal color, Single alpha, bool antialias,
                    bool doSmooth);
};

// ---- Implemented in tmtcTransform.cpp: the process-wide colour that
// TMTC::BltRotationPart writes where the source lies outside; initially
// $00808080, set by every document window to its background colour.
void SetRotationBackColor(Cardinal col);
[[nodiscard]] Cardinal GetRotationBackColor();

// ---- Implemented in tmtcDraw.cpp: the process-wide callback of
// TMTC::exDrawCircle. It is kept per thread, so the merge thread and the main
// thread may draw at the same time, each through the writer it installed. A
// thread starts with ImagePixelPutPlain; nullptr puts it back.
void SetImagePixelPutProc(fptrImagePixelPut proc);
[[nodiscard]] fptrImagePixelPut GetImagePixelPutProc();
// The start-up callback: a pixel inside the image goes to the brush engine's
// plain writer PutPixel32Plain, and so to the thread's current 32-bit mix.
void ImagePixelPutPlain(TMTC& image, int32_t x, int32_t y, Cardinal color, Cardinal coverage);

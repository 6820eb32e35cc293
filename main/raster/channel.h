// The base of every in-memory pixel image and the 8-bit channel image.
//
// CDibCore owns a pixel buffer and a table of row offsets. Every pixel address
// is buffer + table[y] + x * bytes per pixel, so images whose rows run top-down
// and images whose rows run bottom-up (device-independent bitmaps) go through
// the same code; no code may assume a row order, only the table knows it.
//
// TChannel is the one-byte-per-pixel image: selection masks, coverage of
// strokes and fills, alpha planes and hit masks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "main/raster/colorRec.h"
#include "main/raster/dibTypes.h"
#include "main/raster/geomRecords.h"

// Writes one 8-bit pixel: (destination byte, value).
using fptrMixPixel1 = void (*)(uint8_t* dst, uint8_t a);
// Modifies one pixel: (byte, whether it lies on the edge of its shape).
using fptrModifyPixel1 = void (*)(uint8_t* p, bool isEdge);

// A byte lane of a 32-bit pixel.
enum TChannelType : int32_t { ctBlue, ctGreen, ctRed, ctAlpha };

// The addressing record of an image, handed to the fast address functions and
// to the tiled images. Width and height can also be read together as an sSize.
struct TCDataStruct {
  union {
    struct {
      int32_t m_dwWidth;
      int32_t m_dwHeight;
    };
    sSize m_size;
  };
  uint8_t* m_pBuffer;
  int32_t* m_pTable;  // m_dwHeight byte offsets of the rows from m_pBuffer
};
using pTCDataStruct = TCDataStruct*;

// No bounds checks: the caller guarantees 0 <= x < width, 0 <= y < height.
inline uint8_t* DibPixelAddr8(const TCDataStruct& d, int32_t x, int32_t y) {
  return d.m_pBuffer + d.m_pTable[y] + x;
}
inline psBGRA DibPixelAddr32(const TCDataStruct& d, int32_t x, int32_t y) {
  return reinterpret_cast<psBGRA>(d.m_pBuffer + d.m_pTable[y] + ptrdiff_t(x) * 4);
}

// Clips a copy of the source box (in source coordinates) to the destination
// point: both sizes bound it. The box and point are rewritten; false as soon as
// nothing remains. Arithmetic is done in 64 bits, so extreme boxes and points
// are refused instead of wrapping around.
bool ClipBlitBox(const sSize& dstSize, const sSize& srcSize, TPoint& dpos, sBox& box);

// An 8-bit bottom-up information header; returns the row stride, width rounded
// up to a multiple of 4. Pixels per metre are dpi * 100 / 2.54 truncated.
int32_t FillInfoHeader8(BITMAPINFOHEADER& header, int32_t width, int32_t height, int32_t dpi,
                        uint32_t colorsUsed);
// A 32-bit bottom-up information header; returns 4 * width.
int32_t FillInfoHeader32(BITMAPINFOHEADER& header, int32_t dpi, int32_t width, int32_t height);

// Writes an 8-bit grey BMP: size.y rows of size.x bytes, the first at firstRow
// (which becomes the file's first, that is bottom, row), the next rowStep bytes
// further on. False when the sizes are not positive or too large for the
// format, when the file cannot be created and when any write fails.
[[nodiscard]] bool SaveGrayBitmap8(const std::filesystem::path& path, int32_t dpi,
                                   const sSize& size, const uint8_t* firstRow, ptrdiff_t rowStep);

// A fptrModifyPixel1: an interior pixel becomes 255, an edge pixel is kept.
void SetInteriorFull(uint8_t* p, bool isEdge);

// SignedProductTable[c][s & 255] = c * s * 2 / 255 truncated toward zero, for a
// coverage c in 0..255 and a signed byte s in -128..127, stored modulo 256 (as
// a signed byte). Users add it to a byte modulo 256, so the wrap of the large
// products does not matter. Built at compile time; nothing needs to run first.
using TSignedProductTable = std::array<std::array<int8_t, 256>, 256>;
extern const TSignedProductTable SignedProductTable;

// Coverage 0 keeps the byte, 255 stores value; otherwise
// byte += SignedProductTable[coverage][(value >> 1) - (byte >> 1)] modulo 256.
inline void MixByteByHalfTable(uint8_t* p, uint8_t value, uint8_t coverage) {
  if (coverage == 0) return;
  if (coverage == 255) {
    *p = value;
    return;
  }
  const uint8_t s = uint8_t((value >> 1) - (*p >> 1));
  *p = uint8_t(*p + SignedProductTable[coverage][s]);
}

// The abstract base of every in-memory pixel image. An image either has memory
// (isEnable) or is 0 x 0: a size over a null buffer never exists.
class CDibCore : protected TCDataStruct {
 public:
  CDibCore();
  CDibCore(const CDibCore&) = delete;
  CDibCore& operator=(const CDibCore&) = delete;
  // Frees through CDibCore::freeMembers. A derived class whose freeMembers
  // releases more calls its own from its destructor.
  virtual ~CDibCore();

  // Row offsets are 32-bit, so no image may have more bytes than this.
  static constexpr uint64_t kMaxImageBytes = uint64_t(INT32_MAX);

  virtual void initMembers();
  virtual void freeMembers();
  virtual void freeImage();
  virtual bool isEnable() const;
  virtual bool Resize(int32_t x, int32_t y) = 0;
  virtual uint64_t getImageDataBytes() const = 0;
  virtual int32_t getPixelBytes() const = 0;
  // The signed distance in pixels from row y to row y + 1.
  virtual int32_t getSkipLineSize() const = 0;
  // The address of pixel (x, y); no bounds check.
  virtual uint8_t* seek(int32_t x, int32_t y) const = 0;

  // True when the image exists and has memory.
  static bool IsValid(const CDibCore* image) { return image != nullptr && image->isEnable(); }

  bool Resize(const sSize& sz) { return Resize(sz.x, sz.y); }
  bool isTopDown() const { return getSkipLineSize() > 0; }
  // seek with the point clamped into the image; nullptr for an image without
  // memory.
  uint8_t* seekInside(int32_t x, int32_t y) const;
  // Intersection with (0, 0, width, height); false when empty.
  bool clipping(sRect& r) const;
  bool clipping(sBox& box) const;
  // box = (0, 0, width, height); returns isEnable.
  bool getBox(sBox& box) const;

  int32_t setupInfoHeader8(BITMAPINFOHEADER& info, uint32_t col, int32_t dpi) const;
  int32_t setupInfoHeader24(BITMAPINFOHEADER& info, int32_t dpi) const;
  int32_t setupInfoHeader32(BITMAPINFOHEADER& info, int32_t dpi) const;

  int32_t Width() const { return m_dwWidth; }
  int32_t Height() const { return m_dwHeight; }
  uint8_t* Buffer() const { return m_pBuffer; }
  const int32_t* YTable() const { return m_pTable; }
  const sSize* PSZ() const { return &m_size; }
  const TCDataStruct* TCDS() const { return this; }

 protected:
  // Storage helpers for Resize: sizes are checked in 64 bits against
  // kMaxImageBytes, memory comes from TryGetMem and is released by freeMembers.
  [[nodiscard]] bool allocBuffer(uint64_t bytes);
  [[nodiscard]] bool allocTable(int32_t rows);
  // table[y] = rowBytes * y, or rowBytes * (height - 1 - y) when bottomUp.
  void fillTable(int32_t rowBytes, bool bottomUp);
};

// The 8-bit image. Rows are stored bottom-up without padding: table[y] =
// width * (height - 1 - y), so row 0 (the top row) is the last in memory and
// the buffer can be written to a BMP file as it is.
class TChannel : public CDibCore {
 public:
  TChannel() = default;
  TChannel(int32_t x, int32_t y);
  explicit TChannel(const sSize& sz);
  // A copy of src; an image without memory when memory runs out.
  explicit TChannel(const TChannel& src);
  ~TChannel() override = default;

  using CDibCore::Resize;
  // Discards the old pixels and allocates x * y bytes, contents undefined.
  // A size of 0 in either direction gives an empty channel and true. Negative
  // or absurd sizes, and a memory shortage, give an empty 0 x 0 channel and
  // false.
  bool Resize(int32_t x, int32_t y) override;
  uint64_t getImageDataBytes() const override { return uint64_t(m_dwWidth) * m_dwHeight; }
  int32_t getPixelBytes() const override { return 1; }
  int32_t getSkipLineSize() const override { return -m_dwWidth; }
  uint8_t* seek(int32_t x, int32_t y) const override { return DibPixelAddr8(*this, x, y); }

  // No bounds check.
  uint8_t getColor(int32_t x, int32_t y) const { return *seek(x, y); }
  // The value with both coordinates clamped into the channel; 0 for a channel
  // without memory.
  uint8_t PixelGet(int32_t x, int32_t y) const;
  // Inside only: pixel = (col * a * 32897 + pixel * (8388735 - a * 32897)) >> 23,
  // a linear mix with coverage a. Returns whether (x, y) was inside.
  bool setColor(int32_t x, int32_t y, uint8_t col, uint8_t a);
  // Inside only: MixByteByHalfTable (pixel, color, alpha).
  void qr11_PixelPut(int32_t x, int32_t y, uint8_t color, uint8_t alpha);
  void PixelFill(uint8_t color);

  // Copies the whole channel into target at (dx, dy).
  bool Blt(TChannel& target, int32_t dx, int32_t dy) const;
  // Copies box of this channel into target at dpos; both are clipped and
  // rewritten. Overlapping copies within one channel are safe.
  bool BltPart(TChannel& target, TPoint& dpos, sBox& box) const;
  // fnPut (own pixel, src value) for every pixel of src's box placed at dpos.
  bool bltEx(const TChannel& src, TPoint& dpos, sBox& box, fptrMixPixel1 fnPut);
  bool fillBox(sBox& box, uint8_t alpha);
  bool fillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha);
  bool fillEx(sBox& box, uint8_t a, fptrMixPixel1 fnPut);
  // Every pixel of the box xor the low byte of mask.
  bool effectXor(sBox& box, uint32_t mask);
  void effectXorAll(uint32_t mask);
  // The tightest rectangle around all non-zero pixels; false (r untouched)
  // when there is none.
  bool findRect(sRect& r) const;
  // fnModify (pixel, isEdge) for every non-zero pixel of the box. A pixel is an
  // edge pixel in the first or last row or column of the channel, or when one
  // of its four neighbours is 0. Meant for the whole channel.
  bool modifyEdge(sBox& box, fptrModifyPixel1 fnModify);
  // One-pixel growth: non-zero pixels become vIn, the zero pixels beside them
  // along rows, then along columns, become vEdge.
  void makeInflate(uint8_t vIn, uint8_t vEdge);
  // Every non-zero pixel becomes vIn; no growth.
  void makeInflateNA(uint8_t vIn);
  // Soft growth: makeInflate (vIn, 42), then 42 more (up to 255) for each
  // neighbour along a row or a column that is vIn.
  void makeInflateAA(uint8_t vIn);
  // An 8-bit grey BMP of the channel, upright. False for a channel without
  // memory and whenever SaveGrayBitmap8 fails.
  [[nodiscard]] bool save(const std::filesystem::path& path, int32_t dpi) const;
  void flipLR();
  void flipTB();
  // Mirror the part inside ARect, clipped to the channel first.
  void flipLR(sRect ARect);
  void flipTB(sRect ARect);

  // ---- Anti-aliased drawing: implemented in channelDraw.cpp, free functions in
  // channelDraw.h. Positions, radii and alphas are Singles evaluated in single
  // precision and truncated toward zero; values derived from them are clamped
  // into 0..255. Non-finite input draws nothing. Nothing outside the channel is
  // visited, so the pixel-put callback only ever sees inside pixels.

  // Discs of radius r and value 255 (exDrawCircle8, anti-aliased) at
  // (ofsX + i * pitX, ofsY + j * pitY) up to w and h, each clamped into
  // [2, channel size]. A pitch that is not positive draws nothing.
  void drawPattern(float ofsX, float ofsY, int32_t w, int32_t h, float pitX, float pitY, float r);
  // Filled disc through the thread's channel pixel-put callback. Nothing when
  // r <= 0 or r > kMaxDiscRadius.
  void exDrawCircle8(float mx, float my, float r, uint8_t color, float alpha, bool antialias,
                     bool ifAboveOnly);
  // The same disc written through PutPixel8Plain, except partial anti-aliased
  // pixels with ifAboveOnly, which go to the callback as in exDrawCircle8.
  void DrawCircle8(float mx, float my, float r, uint8_t color, float alpha, bool antialias,
                   bool ifAboveOnly);
  // The version 1.1 disc, written through qr11_PixelPut.
  void qr11_DrawCircle(float mx, float my, float r, uint8_t color, float alpha, bool ifAboveOnly,
                       bool doSmooth);
  // Span on row trunc(my) from trunc(mx - r) to trunc(mx + r), each pixel
  // SpanCoverage (trunc(mx * 64), x, trunc(alpha * 255), trunc(r * 64)) put
  // through the callback with coverage 255 where it is above the pixel. color
  // and ifAboveOnly have no effect; they stay for the callers' sake.
  void exDrawAntiXLine(float mx, float my, float r, uint8_t color, float alpha, bool ifAboveOnly);
  // The vertical counterpart on column trunc(mx).
  void exDrawAntiYLine(float mx, float my, float r, uint8_t color, float alpha, bool ifAboveOnly);
  // Span between x1 and x2 on row y, value trunc(color * alpha), softened ends;
  // stored by qr11_PixelPut, only where it raises the pixel when ifAboveOnly.
  void qr61DrawAntiXLine(float x1, float x2, int32_t y, uint8_t color, float alpha,
                         bool ifAboveOnly);
  void qr61DrawAntiYLine(float y1, float y2, int32_t x, uint8_t color, float alpha,
                         bool ifAboveOnly);
  // Anti-aliased fill with 255 of the outline p[0..num-1], taken as it is: a
  // closed outline repeats its first point at the end. Fewer than 4 points
  // (after consecutive duplicates are merged) draw nothing. p is not changed.
  void DrawPolyRect(const TPoint* p, int32_t num);
  // Closes the outline p[0..num-1] on a copy and fills it; reads exactly num
  // points.
  void DrawPolygon(const TPoint* p, int32_t num);
  // A line of width n from (x1, y1) to (x2, y2) as a filled quadrilateral with
  // 255; color has no effect.
  void DrawNLine(float x1, float y1, float x2, float y2, float n, uint8_t color);
  // ---- end of anti-aliased drawing
};

// A span runs along a row (kAlongX) or along a column of a channel: its
// length is the channel's width or height, its breadth the other side.
template <bool kAlongX>
int32_t SpanLength(const TChannel& ch) {
  return kAlongX ? ch.Width() : ch.Height();
}
template <bool kAlongX>
int32_t SpanBreadth(const TChannel& ch) {
  return kAlongX ? ch.Height() : ch.Width();
}
template <bool kAlongX>
uint8_t* SpanPixel(const TChannel& ch, int32_t along, int32_t line) {
  return kAlongX ? ch.seek(along, line) : ch.seek(line, along);
}

// The display image: a 32-bit image whose pixels the window system can show
// without conversion. The document's view levels, the ruler overlay and the
// previews of the dialogs are display images.
//
// Its pixels are an ordinary bottom-up buffer of the image itself (the row
// table says so), so every raster operation of TMTC works on it unchanged.
// What needs the window system - showing the pixels in a window, a paint box or
// a device context, drawing frames, triangles and text onto them - goes through
// TDisplayDC, which the core only declares. The GUI layer implements it and
// installs a maker of memory contexts (SetDisplayDCFactory); a headless program
// installs none, and then every such operation returns false and changes
// nothing, while the pixels themselves work as in any other image.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"

// A window-system colour value: red in the lowest byte, then green and blue.
// The highest byte is ignored.
using COLORREF = Cardinal;

// Pixel bytes of a window-system colour, drawn opaque.
constexpr Cardinal ColorRefToBGRA(COLORREF col) {
  return 0xFF000000u | ((col & 0xFFu) << 16) | (col & 0xFF00u) | ((col >> 16) & 0xFFu);
}

// Format flags of the formatted-text drawing (TDisplayDC::drawText), with the
// window system's values. Horizontal: left, centre, right; vertical (single
// lines only): top, centre, bottom.
inline constexpr uint32_t DT_TOP = 0x0000;
inline constexpr uint32_t DT_LEFT = 0x0000;
inline constexpr uint32_t DT_CENTER = 0x0001;
inline constexpr uint32_t DT_RIGHT = 0x0002;
inline constexpr uint32_t DT_VCENTER = 0x0004;
inline constexpr uint32_t DT_BOTTOM = 0x0008;
inline constexpr uint32_t DT_WORDBREAK = 0x0010;
inline constexpr uint32_t DT_SINGLELINE = 0x0020;
inline constexpr uint32_t DT_EXPANDTABS = 0x0040;
inline constexpr uint32_t DT_NOCLIP = 0x0100;
inline constexpr uint32_t DT_NOPREFIX = 0x0800;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
// Every flag a display context understands; a format with any other bit is
// refused.
inline constexpr uint32_t kDrawTextKnownFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM |
                                                DT_WORDBREAK | DT_SINGLELINE | DT_EXPANDTABS |
                                                DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;
// What format 0 of TTC::drawText stands for: one line, vertically centred,
// right-aligned, ending in an ellipsis when it does not fit.
inline constexpr uint32_t kTTCDefaultTextFormat =
    DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS;
static_assert(kTTCDefaultTextFormat == 0x8026);

// Ternary raster operations of TTC::copy, with the window system's codes. Bits
// 16..23 are the truth table over pattern, source and destination; only the
// operations that do not use the pattern are carried out.
inline constexpr Cardinal BLACKNESS = 0x00000042;
inline constexpr Cardinal NOTSRCERASE = 0x001100A6;
inline constexpr Cardinal NOTSRCCOPY = 0x00330008;
inline constexpr Cardinal SRCERASE = 0x00440328;
inline constexpr Cardinal DSTINVERT = 0x00550009;
inline constexpr Cardinal SRCINVERT = 0x00660046;
inline constexpr Cardinal SRCAND = 0x008800C6;
inline constexpr Cardinal MERGEPAINT = 0x00BB0226;
inline constexpr Cardinal SRCCOPY = 0x00CC0020;
inline constexpr Cardinal SRCPAINT = 0x00EE0086;
inline constexpr Cardinal PATCOPY = 0x00F00021;
inline constexpr Cardinal WHITENESS = 0x00FF0062;

// A font of the window system, described by value so that the core can hand
// it on without knowing the window system.
struct TDisplayFont {
  std::u16string Name;  // family name, e.g. u"IPAGothic"
  int32_t Height = 12;  // character height in pixels; must be positive
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};

// A device context: a surface of the window system that pixels are shown on
// and drawn onto - a window's client area, a paint box, a canvas, another
// display image's memory context. Coordinates are the surface's own, y down.
// Every operation answers false (0) and draws nothing when the surface cannot
// be drawn on at the moment.
class TDisplayDC {
 public:
  TDisplayDC() = default;
  TDisplayDC(const TDisplayDC&) = delete;
  TDisplayDC& operator=(const TDisplayDC&) = delete;
  virtual ~TDisplayDC() = default;

  // The size that Autosize compares with: the client area of a window, the
  // width and height of a paint box, the size of an image.
  [[nodiscard]] virtual sSize getSize() const = 0;
  // Shows the whole of the 32-bit image pixels (any row order: rows are read
  // through its row table, so the picture is always upright) on dst, scaled
  // to the nearest pixel when the sizes differ, as a plain source copy.
  // Returns the number of rows shown (more than 0), 0 when nothing was.
  virtual int32_t stretchImage(const sBox& dst, const TCDataStruct& pixels) = 0;
  // A one-pixel frame along the inside of r (right and bottom exclusive) in
  // col; nothing for an empty r.
  virtual bool frameRect(const sRect& r, COLORREF col) = 0;
  // The triangle of the three points filled and outlined (one pixel) in col.
  virtual bool fillTriangle(const std::array<TPoint, 3>& pos, COLORREF col) = 0;
  // str in box with font, in the context's text colour, the background left
  // as it is; format is a combination of the DT_ flags.
  virtual bool drawText(const TDisplayFont& font, const sRect& box, std::u16string_view str,
                        uint32_t format) = 0;
  // The text colour of later drawText calls; returns the previous one. A new
  // context draws text in black.
  virtual COLORREF setTextColor(COLORREF col) = 0;
  [[nodiscard]] virtual COLORREF getTextColor() const = 0;
  // Reads back what the surface holds in box, which lies inside getSize(),
  // into pixels, an image of the box's size: all four bytes of every pixel,
  // alpha 255 where the surface has none. False, pixels untouched, when the
  // surface cannot be read back, which is the answer of every context that
  // does not say otherwise.
  virtual bool readPixels(const sBox& /*box*/, const TCDataStruct& /*pixels*/) { return false; }
};
using HDC = TDisplayDC*;

// An image control: a control showing a picture, which TTC::copy reads back.
class TDisplayImageControl {
 public:
  virtual ~TDisplayImageControl() = default;
  // The control's own size.
  [[nodiscard]] virtual int32_t Width() const = 0;
  [[nodiscard]] virtual int32_t Height() const = 0;
  // Resizes dst to the picture and copies the picture's pixels into it; false
  // when the control shows no picture.
  [[nodiscard]] virtual bool getPicture(TMTC& dst) const = 0;
};

// Makes the memory context of a display image over its pixels: bottom-up rows
// that stay where they are until the context is destroyed. nullptr when the
// context cannot be made.
using fptrMakeDisplayDC = std::unique_ptr<TDisplayDC> (*)(const TCDataStruct& pixels);
// Installs the maker of memory contexts and returns the one it replaces;
// nullptr (the initial state) makes display images without contexts. The GUI
// layer installs it once at start, before any display image is made; images
// keep the context they were made with.
fptrMakeDisplayDC SetDisplayDCFactory(fptrMakeDisplayDC make);

// Nearest-pixel scaled copy of all four bytes of every pixel: the whole of src
// onto the box dst of the image dstPixels, clipped to it; destination pixel
// (i, j) of the box takes source pixel ((2i + 1) * src width div (2 * box
// width), likewise for j). Both images are addressed through their row tables.
// Returns the number of destination rows written; 0 for an empty box or image.
int32_t StretchPixels(const TCDataStruct& dstPixels, const sBox& dst, const TCDataStruct& src);

// Shows any 32-bit image on a device context at its own size with its top-left
// at (x, y), upright whatever its row order. Returns the number of rows shown;
// 0 for an image without memory.
int32_t bltDIB(const TMTC& image, TDisplayDC& dc, int32_t x, int32_t y);

class TTC : public TMTC {
 public:
  // An empty display image; makeDC says whether Resize gives it a memory
  // context.
  TTC() = default;
  explicit TTC(bool makeDC);
  explicit TTC(const sSize& sz, bool mk = true);
  TTC(int32_t x, int32_t y, bool mk = true);
  TTC(const TTC&) = delete;
  TTC& operator=(const TTC&) = delete;
  ~TTC() override;

  // ---- Storage

  void initMembers() override;
  // Deletes the memory context, then the pixels, then the row table; the
  // image is 0 x 0 afterwards.
  void freeMembers() override;
  using CDibCore::Resize;
  // The current size returns true at once, the pixels and the context kept
  // (also for 0 x 0, which gives no memory). Otherwise the old pixels and
  // context go; width and height below 1 become 1; the new pixels are
  // undefined; a memory context is made when m_makeDC is set and a GUI layer
  // is installed. False, leaving an empty 0 x 0 image, when the pixels or the
  // row table cannot be had. A missing memory context is not a failure: the
  // pixels work, and the operations that need the context return false.
  bool Resize(int32_t x, int32_t y) override;
  int32_t getSkipLineSize() const override { return -m_dwWidth; }

  // True at once when the image has memory, m_makeDC is set and the size is
  // w x h; otherwise the image is made again with m_makeDC set.
  bool makeDC(int32_t w, int32_t h);

  // The memory context (nullptr when none) and the pixel memory.
  [[nodiscard]] HDC Handle() const { return m_hDC.get(); }
  [[nodiscard]] const void* Bitmap() const { return m_hBitmap; }

  // ---- Copies to the window system. They need the memory context and are
  // plain source copies; without the context they return false and draw
  // nothing.

  // hw: a device context of the window. With Autosize: to (0, 0) unchanged
  // when the client size equals the image size, else stretched over the whole
  // client area; without: to (x, y) unchanged.
  bool Flip2HWND(TDisplayDC& hw, int32_t x, int32_t y, bool Autosize) const;
  // The same onto a paint box, Autosize comparing with its width and height.
  bool Flip2PAINTBOX(TDisplayDC& pb, int32_t x, int32_t y, bool Autosize) const;
  // The whole image to (x, y).
  bool Flip2HDC(TDisplayDC& dc, int32_t x, int32_t y) const;
  bool Flip2Canvas(TDisplayDC& cnvs, int32_t x, int32_t y) const;

  // The reverse direction: the picture of img, as far as both the control's
  // size and the picture reach, combined into this image at (x, y) by rop on
  // all four bytes. False, nothing changed, for an operation that uses the
  // pattern, a control without picture, or nothing left after clipping.
  bool copy(const TDisplayImageControl& img, int32_t x, int32_t y, Cardinal rop);
  bool copy(const TDisplayImageControl& img, const TPoint& pos, Cardinal rop);

  // ---- Drawing through the memory context; false without it.

  // A one-pixel frame of the rectangle (right and bottom exclusive) in col.
  bool drawFrame(const sBox& box, COLORREF col);
  bool drawFrame(const sRect& r, COLORREF col);
  // The triangle pos[0..2] filled and outlined in color.
  bool fillTriangle(const std::array<TPoint, 3>& pos, COLORREF color);
  // str in box with font over the pixels as they are, in the context's text
  // colour (Handle()->setTextColor). frmt 0 is kTTCDefaultTextFormat.
  bool drawText(const TDisplayFont& font, const sBox& box, std::u16string_view str, uint32_t frmt);

 private:
  bool flipAutosize(TDisplayDC& dc, int32_t x, int32_t y, bool Autosize) const;

  // The memory context draws on m_hBitmap, so freeMembers deletes it first.
  std::unique_ptr<TDisplayDC> m_hDC;
  uint8_t* m_hBitmap = nullptr;  // the pixel memory, owned; m_pBuffer points into it
  bool m_makeDC = true;
};

/*
 * Scales pixels onto display devices and runs raster operations on TTC images. StretchPixels does
 * a nearest-neighbour copy of one pixel set into a clipped box of another, and bltDIB and the
 * Flip2 methods pass an image's pixels to a TDisplayDC's stretchImage. TTC owns a 32-bit buffer
 * with a bottom-up row table, allocated by Resize. It holds a display DC only when m_makeDC is set
 * and a factory was installed through SetDisplayDCFactory before Resize ran. drawFrame,
 * fillTriangle, drawText and the Flip2 methods fail while that DC is absent.
 */
#include "main/raster/ttc.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "main/raster/debugOutput.h"
#include "main/raster/dynArray.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"

namespace {

// Process-wide factory for display DCs; while it is null, Resize builds images without a DC.
std::atomic<fptrMakeDisplayDC> g_makeDisplayDC{nullptr};

bool HasPixels(const TCDataStruct& d) {
  return d.m_pBuffer != nullptr && d.m_pTable != nullptr && d.m_dwWidth > 0 && d.m_dwHeight > 0;
}

// One raster operation without pattern: nibble is the low half of the truth
// table, bit (2 * s + d) giving the result for source bit s and destination
// bit d. The four minterms are masks chosen once per call, so the loop over
// pixels has no branch.
struct RopMinterms {
  // Example: nibble 12 sets only m10 and m11, so apply gives (s & ~d) | (s & d), which is the
  // source unchanged.
  explicit RopMinterms(uint32_t nibble)
      : m00(nibble & 1 ? ~0u : 0u),
        m01(nibble & 2 ? ~0u : 0u),
        m10(nibble & 4 ? ~0u : 0u),
        m11(nibble & 8 ? ~0u : 0u) {}
  Cardinal apply(Cardinal s, Cardinal d) const {
    return (m00 & ~s & ~d) | (m01 & ~s & d) | (m10 & s & ~d) | (m11 & s & d);
  }
  Cardinal m00, m01, m10, m11;
};

}  // namespace

// Returns the previous factory, so a caller can put it back later.
fptrMakeDisplayDC SetDisplayDCFactory(fptrMakeDisplayDC make) {
  return g_makeDisplayDC.exchange(make);
}

int32_t StretchPixels(const TCDataStruct& dstPixels, const sBox& dst, const TCDataStruct& src) {
  if (!HasPixels(dstPixels) || !HasPixels(src) || dst.w <= 0 || dst.h <= 0) return 0;
  sBox clip = dst;
  // A box lying wholly outside the destination writes nothing and returns 0.
  if (!SBoxClipToSize(clip, dstPixels.m_size)) return 0;

  // Copying an image onto itself reads from a copy of its pixels, so that
  // every source pixel is read before any is written.
  TCDataStruct from = src;
  uint8_t* copyBuffer = nullptr;
  int32_t* copyTable = nullptr;
  if (src.m_pBuffer == dstPixels.m_pBuffer) {
    // The copy always stores rows top-down and tightly packed, whatever order the source table
    // uses.
    const uint64_t rowBytes = uint64_t(src.m_dwWidth) * 4;
    // If either allocation fails, the call returns 0 before any destination pixel is written.
    if (!TryGetMem(copyBuffer, rowBytes * uint64_t(src.m_dwHeight)) ||
        !TryGetMem(copyTable, uint64_t(src.m_dwHeight) * sizeof(int32_t))) {
      FreeMem(copyBuffer);
      FreeMem(copyTable);
      return 0;
    }
    for (int32_t y = 0; y < src.m_dwHeight; ++y) {
      copyTable[y] = int32_t(uint64_t(y) * rowBytes);
      std::memcpy(copyBuffer + copyTable[y], src.m_pBuffer + src.m_pTable[y], rowBytes);
    }
    from.m_pBuffer = copyBuffer;
    from.m_pTable = copyTable;
  }

  // Source index of destination offset i along an axis: (2i + 1) * s div 2d,
  // stepped without division: each step adds 2s to the numerator.
  const int64_t sw = from.m_dwWidth, sh = from.m_dwHeight;
  const int64_t dw2 = int64_t(dst.w) * 2, dh2 = int64_t(dst.h) * 2;
  const int64_t i0 = int64_t(clip.x) - dst.x;
  // Example: source width 2 into dst.w 4 gives dw2 8, col0 2, step quotient 0 and remainder 4. The
  // remainders run 2, 6, 10 then 6, with 10 carrying into q, so the columns read are 0, 0, 1, 1.
  const int64_t colStepQ = (2 * sw) / dw2, colStepR = (2 * sw) % dw2;
  const int64_t col0 = (2 * i0 + 1) * sw;
  // With equal widths, (2i + 1) * s div 2s is i, so each row is a plain copy offset by i0.
  const bool sameWidth = dst.w == from.m_dwWidth;

  for (int32_t j = 0; j < clip.h; ++j) {
    const int64_t dy = int64_t(clip.y) - dst.y + j;
    // Rows are few enough that each one is found by a direct division instead of a stepped one.
    const int32_t sy = int32_t(((2 * dy + 1) * sh) / dh2);
    const sBGRA* srow = DibPixelAddr32(from, 0, sy);
    psBGRA drow = DibPixelAddr32(dstPixels, clip.x, clip.y + j);
    if (sameWidth) {
      std::memcpy(drow, srow + i0, size_t(clip.w) * 4);
      continue;
    }
    int64_t q = col0 / dw2, r = col0 % dw2;
    for (int32_t i = 0; i < clip.w; ++i) {
      drow[i] = srow[q];
      q += colStepQ;
      r += colStepR;
      if (r >= dw2) {
        r -= dw2;
        ++q;
      }
    }
  }
  FreeMem(copyBuffer);
  FreeMem(copyTable);
  // The result is the number of destination rows written.
  return clip.h;
}

int32_t bltDIB(const TMTC& image, TDisplayDC& dc, int32_t x, int32_t y) {
  if (!image.isEnable()) return 0;
  return dc.stretchImage(sBox{x, y, image.Width(), image.Height()}, *image.TCDS());
}

// ---------------------------------------------------------------------------
// TTC

TTC::TTC(bool makeDC) : m_makeDC(makeDC) {}

TTC::TTC(const sSize& sz, bool mk) : m_makeDC(mk) {
  TTC::Resize(sz.x, sz.y);
}

TTC::TTC(int32_t x, int32_t y, bool mk) : m_makeDC(mk) {
  TTC::Resize(x, y);
}

TTC::~TTC() {
  TTC::freeMembers();
}

void TTC::initMembers() {
  // Nothing is leaked when an image with memory is set back to the empty state.
  TTC::freeMembers();
  // An image reset this way asks for a DC again on its next Resize.
  m_makeDC = true;
}

void TTC::freeMembers() {
  m_hDC.reset();
  FreeMem(m_hBitmap);
  m_hBitmap = nullptr;
  m_pBuffer = nullptr;
  TMTC::freeMembers();
}

bool TTC::Resize(int32_t x, int32_t y) {
  // A size that has not changed keeps the current pixels and DC untouched.
  if (x == m_dwWidth && y == m_dwHeight) return true;
  freeMembers();
  // A display image with memory is never smaller than 1 x 1.
  const int32_t w = std::max(x, 1);
  const int32_t h = std::max(y, 1);
  // The size limit is checked in 64 bits before allocating, so a huge width times height cannot
  // wrap.
  const uint64_t bytes = uint64_t(w) * uint64_t(h) * 4;
  if (bytes > kMaxImageBytes || !TryGetMem(m_hBitmap, bytes)) {
    m_hBitmap = nullptr;
    return false;
  }
  m_pBuffer = m_hBitmap;
  m_dwWidth = w;
  m_dwHeight = h;
  if (!allocTable(h)) {
    freeMembers();
    DebugOutput("TTC::Resize: caught an exception!\\n");
    return false;
  }
  // Rows are bottom-up because the window system takes them as they are.
  fillTable(w * 4, true);
  if (m_makeDC) {
    // If no factory is installed, the image still succeeds without a DC.
    if (const fptrMakeDisplayDC make = g_makeDisplayDC.load()) m_hDC = make(*TCDS());
  }
  return true;
}

bool TTC::makeDC(int32_t w, int32_t h) {
  // An image that is already enabled, flagged for a DC and of the same size is kept as it is.
  if (isEnable() && m_makeDC && m_dwWidth == w && m_dwHeight == h) return true;
  freeMembers();
  m_makeDC = true;
  return Resize(w, h);
}

bool TTC::flipAutosize(TDisplayDC& dc, int32_t x, int32_t y, bool Autosize) const {
  if (!m_hDC || !isEnable()) return false;
  sBox dst{x, y, m_dwWidth, m_dwHeight};
  // Autosize ignores x and y and draws at the origin over the whole client area of dc.
  if (Autosize) {
    const sSize client = dc.getSize();
    dst = client.x == m_dwWidth && client.y == m_dwHeight ? sBox{0, 0, m_dwWidth, m_dwHeight}
                                                          : sBox{0, 0, client.x, client.y};
  }
  // An empty client area draws nothing and returns false.
  if (dst.w <= 0 || dst.h <= 0) return false;
  return dc.stretchImage(dst, *TCDS()) > 0;
}

bool TTC::Flip2HWND(TDisplayDC& hw, int32_t x, int32_t y, bool Autosize) const {
  return flipAutosize(hw, x, y, Autosize);
}

bool TTC::Flip2PAINTBOX(TDisplayDC& pb, int32_t x, int32_t y, bool Autosize) const {
  return flipAutosize(pb, x, y, Autosize);
}

bool TTC::Flip2HDC(TDisplayDC& dc, int32_t x, int32_t y) const {
  return flipAutosize(dc, x, y, false);
}

bool TTC::Flip2Canvas(TDisplayDC& cnvs, int32_t x, int32_t y) const {
  return flipAutosize(cnvs, x, y, false);
}

bool TTC::copy(const TDisplayImageControl& img, int32_t x, int32_t y, Cardinal rop) {
  // Bits 16 to 23 of rop hold the eight-bit truth table.
  const uint32_t truth = (rop >> 16) & 0xFFu;
  if ((truth >> 4) != (truth & 0xFu)) return false;  // the pattern takes part
  if (!isEnable()) return false;
  TMTC picture;
  if (!img.getPicture(picture) || !picture.isEnable()) return false;
  // Only the part covered by both the control and its picture is used.
  sBox box{0, 0, std::min(img.Width(), picture.Width()), std::min(img.Height(), picture.Height())};
  TPoint dpos{x, y};
  // ClipBlitBox moves dpos and shrinks box so both stay inside this image and the picture.
  if (box.w <= 0 || box.h <= 0 || !ClipBlitBox(m_size, *picture.PSZ(), dpos, box)) return false;

  // Without a pattern both nibbles are equal, so the low one alone fixes the operation.
  const RopMinterms op(truth & 0xFu);
  for (int32_t j = 0; j < box.h; ++j) {
    const sBGRA* s = picture.pixelAt(box.x, box.y + j);
    psBGRA d = pixelAt(dpos.x, dpos.y + j);
    for (int32_t i = 0; i < box.w; ++i)
      d[i].all = op.apply(s[i].all, d[i].all);
  }
  return true;
}

bool TTC::copy(const TDisplayImageControl& img, const TPoint& pos, Cardinal rop) {
  return copy(img, pos.x, pos.y, rop);
}

bool TTC::drawFrame(const sBox& box, COLORREF col) {
  return drawFrame(SBoxToSRect(box), col);
}

bool TTC::drawFrame(const sRect& r, COLORREF col) {
  if (!m_hDC || r.x1 <= r.x0 || r.y1 <= r.y0) return false;
  return m_hDC->frameRect(r, col);
}

bool TTC::fillTriangle(const std::array<TPoint, 3>& pos, COLORREF color) {
  if (!m_hDC) return false;
  return m_hDC->fillTriangle(pos, color);
}

bool TTC::drawText(const TDisplayFont& font, const sBox& box, std::u16string_view str,
                   uint32_t frmt) {
  if (!m_hDC || box.w <= 0 || box.h <= 0 || font.Height <= 0) return false;
  // A format of 0 selects the default; any flag outside the known set rejects the call.
  const uint32_t format = frmt == 0 ? kTTCDefaultTextFormat : frmt;
  if ((format & ~kDrawTextKnownFlags) != 0) return false;
  return m_hDC->drawText(font, SBoxToSRect(box), str, format);
}

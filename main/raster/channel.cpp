/*
 * Writes BMP headers and 8-bit gray bitmap files, clips a blit box against both the source and the
 * destination image, builds the signed product table at compile time, and holds the buffer and
 * row-table code of CDibCore. All header setup, free or in CDibCore, goes through FillInfoHeader
 * with a stride from StrideOf. CDibCore counts as usable only while it has both a pixel buffer and
 * a row table; fillTable stores one byte offset per row, so the table must already hold m_dwHeight
 * entries when it runs.
 */
#include "main/raster/channel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "main/raster/dynArray.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/system/vmem.h"

namespace {

// The file header, the info header and a 256-entry palette, which is also where the pixel data
// starts.
constexpr int32_t kBmpGrayHeaderBytes =
    int32_t(kBitmapFileHeaderSize + kBitmapInfoHeaderSize + 256 * kRGBQuadSize);
static_assert(kBmpGrayHeaderBytes == 1078);

constexpr int32_t SaturateToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// dpi * 100 / 2.54 truncated toward zero, in extended precision. The product
// is taken in 64 bits so that absurd resolutions cannot wrap around.
int32_t PelsPerMeter(int32_t dpi) {
  // For 300 dpi: 30000 / 2.54 = 11811.02…, which truncates to 11811.
  const long double v = static_cast<long double>(int64_t{dpi} * 100) / 2.54L;
  return SaturateToInt32(static_cast<int64_t>(std::trunc(v)));
}

void FillInfoHeader(BITMAPINFOHEADER& h, int32_t width, int32_t height, int32_t dpi, uint16_t bits,
                    int64_t stride, uint32_t colorsUsed) {
  h.biSize = kBitmapInfoHeaderSize;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = BI_RGB;
  h.biSizeImage = uint32_t(uint64_t(stride) * uint64_t(uint32_t(height)));
  h.biXPelsPerMeter = PelsPerMeter(dpi);
  h.biYPelsPerMeter = h.biXPelsPerMeter;
  h.biClrUsed = colorsUsed;
  h.biClrImportant = 0;
}

// Rounds a row's bytes up to the next multiple of 4: 5 gives 8, 8 stays 8.
int64_t StrideOf(int64_t rowBytes) {
  return (rowBytes + 3) & ~int64_t{3};
}

// One axis of ClipBlitBox. lead is the coordinate being clipped against size,
// other the matching coordinate on the other side of the copy.
bool ClipBlitAxis(int64_t& lead, int64_t& len, int64_t& other, int64_t size) {
  // Example: lead -3, len 10, other 2, size 5. Then r is 7, so len becomes 7, other becomes 5 and
  // lead becomes 0. Since r exceeds size by 2, len ends at 5. Returns false only when the span
  // lies wholly outside 0 .. size.
  if (lead >= size) return false;
  const int64_t r = lead + len;
  if (r <= 0) return false;
  if (lead < 0) {
    len = r;
    other -= lead;
    lead = 0;
  }
  if (r > size) len -= r - size;
  return true;
}

constexpr TSignedProductTable BuildSignedProductTable() {
  TSignedProductTable t{};
  for (int32_t c = 0; c < 256; ++c) {
    // Each s is stored at the index given by its byte pattern. For c 128 and s -64, the product
    // -16384 / 255 truncates to -64, stored at t[128][192].
    for (int32_t s = -128; s < 128; ++s) {
      // C++ division truncates toward zero, as the table requires.
      t[c][uint8_t(s)] = int8_t(uint8_t((c * s * 2 / 255) & 0xFF));
    }
  }
  return t;
}

}  // namespace

// constinit forces the table to be built during compilation rather than at start-up.
constinit const TSignedProductTable SignedProductTable = BuildSignedProductTable();

bool ClipBlitBox(const sSize& dstSize, const sSize& srcSize, TPoint& dpos, sBox& box) {
  int64_t dx = dpos.x, dy = dpos.y;
  int64_t bx = box.x, by = box.y, bw = box.w, bh = box.h;
  // The source axes are clipped first, then the destination axes. Each step shifts the coordinate
  // on the other side by the same amount, so both stay aligned. Evaluation stops at the first axis
  // that misses.
  const bool ok = ClipBlitAxis(bx, bw, dx, srcSize.x) && ClipBlitAxis(by, bh, dy, srcSize.y) &&
                  ClipBlitAxis(dx, bw, bx, dstSize.x) && ClipBlitAxis(dy, bh, by, dstSize.y);
  // The values are written back even on failure, so a false result can leave dpos and box partly
  // clipped.
  dpos.x = SaturateToInt32(dx);
  dpos.y = SaturateToInt32(dy);
  box.x = SaturateToInt32(bx);
  box.y = SaturateToInt32(by);
  box.w = SaturateToInt32(bw);
  box.h = SaturateToInt32(bh);
  return ok && bw > 0 && bh > 0;
}

int32_t FillInfoHeader8(BITMAPINFOHEADER& header, int32_t width, int32_t height, int32_t dpi,
                        uint32_t colorsUsed) {
  const int64_t stride = StrideOf(width);
  FillInfoHeader(header, width, height, dpi, 8, stride, colorsUsed);
  return SaturateToInt32(stride);
}

int32_t FillInfoHeader32(BITMAPINFOHEADER& header, int32_t dpi, int32_t width, int32_t height) {
  // Four bytes a pixel already keeps every row a multiple of 4, so no padding is added.
  const int64_t stride = int64_t{width} * 4;
  FillInfoHeader(header, width, height, dpi, 32, stride, 0);
  return SaturateToInt32(stride);
}

bool SaveGrayBitmap8(const std::filesystem::path& path, int32_t dpi, const sSize& size,
                     const uint8_t* firstRow, ptrdiff_t rowStep) {
  // Everything is checked before the file is touched, so a refused call leaves
  // an existing file alone. The file size field is 32-bit.
  if (size.x <= 0 || size.y <= 0 || firstRow == nullptr) return false;
  const int64_t stride = StrideOf(size.x);
  const uint64_t fileSize = uint64_t(kBmpGrayHeaderBytes) + uint64_t(stride) * uint64_t(size.y);
  // Rejects images whose header plus padded rows would not fit the 32-bit file size field.
  if (fileSize > std::numeric_limits<uint32_t>::max()) return false;

  std::array<uint8_t, kBmpGrayHeaderBytes> head{};
  const BITMAPFILEHEADER fh{kBitmapFileType, uint32_t(fileSize), 0, 0, kBmpGrayHeaderBytes};
  const auto fileBytes = StoreBitmapFileHeader(fh);
  std::copy(fileBytes.begin(), fileBytes.end(), head.begin());
  BITMAPINFOHEADER ih{};
  FillInfoHeader8(ih, size.x, size.y, dpi, 256);
  const auto infoBytes = StoreBitmapInfoHeader(ih);
  std::copy(infoBytes.begin(), infoBytes.end(), head.begin() + kBitmapFileHeaderSize);
  uint8_t* palette = head.data() + kBitmapFileHeaderSize + kBitmapInfoHeaderSize;
  for (int32_t i = 0; i < 256; ++i) {
    // Palette entry i is the gray level i in all three channels.
    const auto q = StoreRGBQuad(RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0});
    std::copy(q.begin(), q.end(), palette + i * kRGBQuadSize);
  }

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
  const uint8_t pad[3] = {0, 0, 0};
  const size_t padBytes = size_t(stride - size.x);
  const uint8_t* row = firstRow;
  // With a positive height the format stores the bottom row first, so firstRow is the image's
  // bottom row. rowStep may be any spacing, negative included.
  for (int32_t y = 0; ok && y < size.y; ++y, row += rowStep) {
    ok = std::fwrite(row, 1, size_t(size.x), f) == size_t(size.x) &&
         (padBytes == 0 || std::fwrite(pad, 1, padBytes, f) == padBytes);
  }
  // A full disc often shows only when the buffered bytes are flushed.
  ok = std::fflush(f) == 0 && ok;
  // The file is closed even after a failed write, and a failed close also makes the call fail.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

void SetInteriorFull(uint8_t* p, bool isEdge) {
  if (!isEdge) *p = 255;
}

// ---------------------------------------------------------------------------
// CDibCore

CDibCore::CDibCore() {
  // The qualified name runs this class's own initMembers even if a derived class overrides it.
  CDibCore::initMembers();
}

CDibCore::~CDibCore() {
  CDibCore::freeMembers();
}

void CDibCore::initMembers() {
  m_dwWidth = 0;
  m_dwHeight = 0;
  m_pBuffer = nullptr;
  m_pTable = nullptr;
}

void CDibCore::freeMembers() {
  FreeMem(m_pBuffer);
  FreeMem(m_pTable);
  m_pBuffer = nullptr;
  m_pTable = nullptr;
  m_dwWidth = 0;
  m_dwHeight = 0;
}

void CDibCore::freeImage() {
  freeMembers();
}

bool CDibCore::isEnable() const {
  return m_pBuffer != nullptr && m_pTable != nullptr;
}

uint8_t* CDibCore::seekInside(int32_t x, int32_t y) const {
  if (!isEnable()) return nullptr;
  // Out-of-range coordinates snap to the nearest edge pixel: x of -5 becomes 0.
  return seek(std::clamp(x, 0, m_dwWidth - 1), std::clamp(y, 0, m_dwHeight - 1));
}

bool CDibCore::clipping(sRect& r) const {
  return SRectIntersect(r, SRectFromSize(m_size));
}

bool CDibCore::clipping(sBox& box) const {
  return SBoxIntersectRect(box, SRectFromSize(m_size));
}

bool CDibCore::getBox(sBox& box) const {
  // The box is set from m_size even when the image is not usable; only the result tells the two
  // apart.
  box = SBoxFromSize(m_size);
  return isEnable();
}

int32_t CDibCore::setupInfoHeader8(BITMAPINFOHEADER& info, uint32_t col, int32_t dpi) const {
  return FillInfoHeader8(info, m_dwWidth, m_dwHeight, dpi, col);
}

int32_t CDibCore::setupInfoHeader24(BITMAPINFOHEADER& info, int32_t dpi) const {
  const int64_t stride = StrideOf(int64_t{m_dwWidth} * 3);
  FillInfoHeader(info, m_dwWidth, m_dwHeight, dpi, 24, stride, 0);
  return SaturateToInt32(stride);
}

int32_t CDibCore::setupInfoHeader32(BITMAPINFOHEADER& info, int32_t dpi) const {
  return FillInfoHeader32(info, dpi, m_dwWidth, m_dwHeight);
}

bool CDibCore::allocBuffer(uint64_t bytes) {
  if (bytes > kMaxImageBytes) return false;
  // A buffer of a large page or more starts on one and has its whole large
  // pages backed by them: an image is usually filled whole at once, and a
  // fault per large page costs far less than one per page.
  const size_t large = VmemLargePageSize();
  if (large != 0 && bytes >= large) {
    void* p = nullptr;
    // If the aligned allocation fails, the code falls back to the ordinary allocation below.
    if (posix_memalign(&p, large, size_t(bytes)) == 0 && p != nullptr) {
      (void)VmemAdviseLargePages(p, size_t(bytes));
      m_pBuffer = static_cast<uint8_t*>(p);
      return true;
    }
  }
  return TryGetMem(m_pBuffer, bytes);
}

bool CDibCore::allocTable(int32_t rows) {
  if (rows <= 0) return false;
  // One int32_t byte offset per row.
  return TryGetMem(m_pTable, uint64_t(rows) * sizeof(int32_t));
}

void CDibCore::fillTable(int32_t rowBytes, bool bottomUp) {
  for (int32_t y = 0; y < m_dwHeight; ++y) {
    // For a bottom-up image of height 3, row 0 maps to offset 2 * rowBytes and row 2 maps to
    // offset 0.
    const int64_t row = bottomUp ? int64_t{m_dwHeight} - 1 - y : y;
    m_pTable[y] = int32_t(row * rowBytes);
  }
}

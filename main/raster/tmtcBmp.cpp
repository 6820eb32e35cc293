// Plain BMP files and device-independent bitmaps of the 32-bit image.
//
// Files are written bottom-up with a 40-byte information header and no
// palette, so the pixel rows always start at byte 54. The reader takes what
// the writers produce and what other programs commonly write at 24 and 32
// bits; every field is checked before the image is touched.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/vclUtil.h"

namespace {

constexpr int64_t kBmpHeaderBytes = int64_t(kBitmapFileHeaderSize + kBitmapInfoHeaderSize);
static_assert(kBmpHeaderBytes == 54);
// The three colour masks that follow the information header with bit fields.
constexpr int64_t kBitFieldMaskBytes = 12;
// Rows are written in runs of about this many bytes, one write per run.
constexpr int64_t kWriteChunkBytes = 256 * 1024;

// A 24-bit row: 3 bytes per pixel, padded to a multiple of 4.
constexpr int64_t Stride24(int32_t width) {
  return (int64_t{width} * 3 + 3) & ~int64_t{3};
}

// Owns a block from TryGetMem.
struct MemBlock {
  uint8_t* p = nullptr;
  MemBlock() = default;
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;
  ~MemBlock() { FreeMem(p); }
};

// The parts of a BMP file the reader needs, validated.
struct BmpLayout {
  int32_t width;
  int32_t height;
  bool topDown;      // the first stored row is the top of the picture
  int32_t bits;      // 24 or 32
  int64_t rowBytes;  // bytes of one stored row
};

// Checks the information header; false for anything the reader cannot take.
bool CheckInfoHeader(const BITMAPINFOHEADER& info, BmpLayout& layout) {
  if (info.biSize != kBitmapInfoHeaderSize) return false;
  if (info.biWidth <= 0 || info.biHeight == 0) return false;
  const int64_t height = info.biHeight < 0 ? -int64_t{info.biHeight} : int64_t{info.biHeight};
  if (height > std::numeric_limits<int32_t>::max()) return false;
  if (uint64_t(info.biWidth) * uint64_t(height) * 4 > CDibCore::kMaxImageBytes) return false;
  layout.width = info.biWidth;
  layout.height = int32_t(height);
  layout.topDown = info.biHeight < 0;
  switch (info.biBitCount) {
    case 24:
      layout.rowBytes = Stride24(info.biWidth);
      break;
    case 32:
      layout.rowBytes = int64_t{info.biWidth} * 4;
      break;
    default:
      return false;
  }
  layout.bits = info.biBitCount;
  // Bit fields are taken only in their plain form, three masks, which are
  // not read: the pixels are assumed to be in blue, green, red, alpha order.
  if (info.biCompression == BI_RGB) return true;
  return info.biCompression == BI_BITFIELDS && info.biClrUsed == 3;
}

// Skips count bytes forward; false when the stream cannot move there.
bool SkipForward(TStream& fio, int64_t count) {
  if (count <= 0) return true;
  const int64_t pos = fio.GetPosition();
  return pos >= 0 && fio.Seek(count, soCurrent) == pos + count;
}

// Writes the file header and information header, then height rows of
// rowBytes each from the bottom row of the image up, each made by
// makeRow (destination, image row). Nothing is created when the row buffer
// cannot be had.
template <class MakeRow>
bool WriteBmpFile(const std::filesystem::path& path, const BITMAPINFOHEADER& info, int32_t height,
                  int64_t rowBytes, MakeRow makeRow) {
  const uint64_t fileSize = uint64_t(kBmpHeaderBytes) + uint64_t(rowBytes) * uint64_t(height);
  if (fileSize > std::numeric_limits<uint32_t>::max()) return false;
  const int64_t chunkRows = std::clamp<int64_t>(kWriteChunkBytes / rowBytes, 1, height);
  MemBlock chunk;
  if (!TryGetMem(chunk.p, uint64_t(chunkRows * rowBytes))) return false;

  const auto file = OpenFileStream(path.string(), fmCreate);
  if (!file) return false;
  uint8_t head[kBmpHeaderBytes];
  const BITMAPFILEHEADER fh{kBitmapFileType, uint32_t(fileSize), 0, 0, uint32_t(kBmpHeaderBytes)};
  const auto fileBytes = StoreBitmapFileHeader(fh);
  const auto infoBytes = StoreBitmapInfoHeader(info);
  std::copy(fileBytes.begin(), fileBytes.end(), head);
  std::copy(infoBytes.begin(), infoBytes.end(), head + kBitmapFileHeaderSize);
  if (!file->WriteBuffer(head, kBmpHeaderBytes)) return false;

  int32_t y = height - 1;
  while (y >= 0) {
    int64_t n = 0;
    for (; n < chunkRows && y >= 0; ++n, --y)
      makeRow(chunk.p + n * rowBytes, y);
    if (!file->WriteBuffer(chunk.p, n * rowBytes)) return false;
  }
  return true;
}

// One 24-bit row: blue, green, red of each pixel, then zero padding.
void PackRow24(uint8_t* dst, const sBGRA* src, int32_t width, int64_t stride) {
  uint8_t* p = dst;
  for (int32_t x = 0; x < width; ++x, p += 3) {
    p[0] = src[x].B;
    p[1] = src[x].G;
    p[2] = src[x].R;
  }
  std::memset(p, 0, size_t(dst + stride - p));
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading

int32_t TMTC::BitmapHeaderDPI(const BITMAPINFOHEADER& info) {
  if (info.biSize != 40 && info.biSize != 108 && info.biSize != 124) return 0;
  const long double dpi = static_cast<long double>(info.biXPelsPerMeter) * 2.54L / 100.0L + 0.41L;
  return int32_t(std::trunc(dpi));
}

bool TMTC::loadBitmap(TStream& fio, int32_t* dpi) {
  uint8_t fileBytes[kBitmapFileHeaderSize];
  if (!fio.ReadBuffer(fileBytes, kBitmapFileHeaderSize)) return false;
  const BITMAPFILEHEADER fh = LoadBitmapFileHeader(std::span(fileBytes));
  if (fh.bfType != kBitmapFileType) return false;

  uint8_t infoBytes[kBitmapInfoHeaderSize];
  if (!fio.ReadBuffer(infoBytes, kBitmapInfoHeaderSize)) return false;
  const BITMAPINFOHEADER info = LoadBitmapInfoHeader(std::span(infoBytes));
  if (dpi != nullptr) *dpi = BitmapHeaderDPI(info);

  BmpLayout layout{};
  if (!CheckInfoHeader(info, layout)) return false;
  int64_t headerBytes = kBmpHeaderBytes;
  if (info.biCompression == BI_BITFIELDS) {
    uint8_t masks[kBitFieldMaskBytes];
    if (!fio.ReadBuffer(masks, kBitFieldMaskBytes)) return false;
    headerBytes += kBitFieldMaskBytes;
  }
  // The pixels start at the offset the file gives when it lies past the
  // headers; an offset inside them is taken to mean "right after them".
  if (!SkipForward(fio, int64_t{fh.bfOffBits} - headerBytes)) return false;

  // A file too short for its rows is refused before the image is resized, so
  // a tiny file cannot make the image allocate for absurd dimensions either.
  const int64_t pixelBytes = layout.rowBytes * layout.height;
  const int64_t size = fio.GetSize();
  const int64_t pos = fio.GetPosition();
  if (size >= 0 && pos >= 0 && size - pos < pixelBytes) return false;

  MemBlock row;
  if (layout.bits == 24 && !TryGetMem(row.p, uint64_t(layout.rowBytes))) return false;
  if (!Resize(layout.width, layout.height)) return false;

  // Stored row i becomes image row i in a bottom-up file; a top-down file is
  // stored the same way, so image row 0 is always the bottom of the picture.
  for (int32_t i = 0; i < layout.height; ++i) {
    psBGRA dst = pixelAt(0, layout.topDown ? layout.height - 1 - i : i);
    if (layout.bits == 32) {
      if (!fio.ReadBuffer(dst, layout.rowBytes)) return false;
      continue;
    }
    if (!fio.ReadBuffer(row.p, layout.rowBytes)) return false;
    const uint8_t* p = row.p;
    for (int32_t x = 0; x < layout.width; ++x, p += 3) {
      dst[x].B = p[0];
      dst[x].G = p[1];
      dst[x].R = p[2];
      dst[x].A = 255;
    }
  }
  return true;
}

bool TMTC::loadBitmap(const std::filesystem::path& path, int32_t* dpi) {
  try {
    const auto file = OpenFileStream(path.string(), fmOpenRead | fmShareDenyWrite);
    return file != nullptr && loadBitmap(*file, dpi);
  } catch (...) {
    return false;
  }
}

bool TMTC::loadBitmap(const uint8_t* ptr, int64_t len, int32_t* dpi) {
  if (ptr == nullptr || len < 0) return false;
  try {
    // The stream only reads; the block stays the caller's.
    CFixedMemStream stream(const_cast<uint8_t*>(ptr), len);
    return loadBitmap(stream, dpi);
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Writing

bool TMTC::makeBMP24(int32_t dpi, BITMAPINFOHEADER& info, uint8_t*& ptr) const {
  ptr = nullptr;
  setupInfoHeader24(info, dpi);
  if (!isEnable()) return false;
  const int64_t stride = Stride24(m_dwWidth);
  uint8_t* block = nullptr;
  if (!TryGetMem(block, info.biSizeImage)) return false;
  for (int32_t i = 0; i < m_dwHeight; ++i)
    PackRow24(block + i * stride, pixelAt(0, m_dwHeight - 1 - i), m_dwWidth, stride);
  ptr = block;
  return true;
}

bool TMTC::makeBMP32(int32_t dpi, sBox& box, BITMAPINFOHEADER& info, uint8_t*& ptr) const {
  ptr = nullptr;
  if (!isEnable() || !clipping(box)) return false;
  const int64_t stride = FillInfoHeader32(info, dpi, box.w, box.h);
  uint8_t* block = nullptr;
  if (!TryGetMem(block, info.biSizeImage)) return false;
  for (int32_t i = 0; i < box.h; ++i)
    std::memcpy(block + i * stride, pixelAt(box.x, box.y + box.h - 1 - i), size_t(stride));
  ptr = block;
  return true;
}

bool TMTC::saveBitmap(const std::filesystem::path& path, int32_t dpi) const {
  if (!isEnable()) return false;
  BITMAPINFOHEADER info{};
  setupInfoHeader24(info, dpi);
  const int64_t stride = Stride24(m_dwWidth);
  return WriteBmpFile(path, info, m_dwHeight, stride, [&](uint8_t* dst, int32_t y) {
    PackRow24(dst, pixelAt(0, y), m_dwWidth, stride);
  });
}

bool TMTC::saveBitmap32(const std::filesystem::path& path, int32_t dpi) const {
  if (!isEnable()) return false;
  BITMAPINFOHEADER info{};
  setupInfoHeader32(info, dpi);
  const int64_t stride = int64_t{m_dwWidth} * 4;
  return WriteBmpFile(path, info, m_dwHeight, stride, [&](uint8_t* dst, int32_t y) {
    std::memcpy(dst, pixelAt(0, y), size_t(stride));
  });
}

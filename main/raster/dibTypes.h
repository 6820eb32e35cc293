// The records of a BMP file: file header, information header and palette entry,
// with their exact on-disk byte layouts. The records are plain fields; bytes go
// to and from a file only through the Store/Load functions below, which write
// every field little-endian at its fixed offset, so compiler padding and the
// host's byte order never reach a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "main/system/leBytes.h"

// "BM" read as a little-endian 16-bit number.
inline constexpr uint16_t kBitmapFileType = 0x4D42;
inline constexpr size_t kBitmapFileHeaderSize = 14;
inline constexpr size_t kBitmapInfoHeaderSize = 40;
inline constexpr size_t kRGBQuadSize = 4;

// Compression codes of the information header.
inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_BITFIELDS = 3;

struct BITMAPFILEHEADER {
  uint16_t bfType;  // offset 0
  uint32_t bfSize;  // offset 2: the whole file in bytes
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;  // offset 10: where the pixel rows start
};

// A positive biHeight means the rows are stored bottom-up.
struct BITMAPINFOHEADER {
  uint32_t biSize;  // offset 0
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;  // offset 12
  uint16_t biBitCount;
  uint32_t biCompression;  // offset 16
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;  // offset 36
};

struct RGBQUAD {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

inline std::array<uint8_t, kBitmapFileHeaderSize> StoreBitmapFileHeader(const BITMAPFILEHEADER& h) {
  std::array<uint8_t, kBitmapFileHeaderSize> b{};
  le::Store16(&b[0], h.bfType);
  le::Store32(&b[2], h.bfSize);
  le::Store16(&b[6], h.bfReserved1);
  le::Store16(&b[8], h.bfReserved2);
  le::Store32(&b[10], h.bfOffBits);
  return b;
}

inline BITMAPFILEHEADER LoadBitmapFileHeader(std::span<const uint8_t, kBitmapFileHeaderSize> b) {
  BITMAPFILEHEADER h{};
  h.bfType = le::Load16(&b[0]);
  h.bfSize = le::Load32(&b[2]);
  h.bfReserved1 = le::Load16(&b[6]);
  h.bfReserved2 = le::Load16(&b[8]);
  h.bfOffBits = le::Load32(&b[10]);
  return h;
}

inline std::array<uint8_t, kBitmapInfoHeaderSize> StoreBitmapInfoHeader(const BITMAPINFOHEADER& h) {
  std::array<uint8_t, kBitmapInfoHeaderSize> b{};
  le::Store32(&b[0], h.biSize);
  le::Store32(&b[4], uint32_t(h.biWidth));
  le::Store32(&b[8], uint32_t(h.biHeight));
  le::Store16(&b[12], h.biPlanes);
  le::Store16(&b[14], h.biBitCount);
  le::Store32(&b[16], h.biCompression);
  le::Store32(&b[20], h.biSizeImage);
  le::Store32(&b[24], uint32_t(h.biXPelsPerMeter));
  le::Store32(&b[28], uint32_t(h.biYPelsPerMeter));
  le::Store32(&b[32], h.biClrUsed);
  le::Store32(&b[36], h.biClrImportant);
  return b;
}

inline BITMAPINFOHEADER LoadBitmapInfoHeader(std::span<const uint8_t, kBitmapInfoHeaderSize> b) {
  BITMAPINFOHEADER h{};
  h.biSize = le::Load32(&b[0]);
  h.biWidth = int32_t(le::Load32(&b[4]));
  h.biHeight = int32_t(le::Load32(&b[8]));
  h.biPlanes = le::Load16(&b[12]);
  h.biBitCount = le::Load16(&b[14]);
  h.biCompression = le::Load32(&b[16]);
  h.biSizeImage = le::Load32(&b[20]);
  h.biXPelsPerMeter = int32_t(le::Load32(&b[24]));
  h.biYPelsPerMeter = int32_t(le::Load32(&b[28]));
  h.biClrUsed = le::Load32(&b[32]);
  h.biClrImportant = le::Load32(&b[36]);
  return h;
}

inline std::array<uint8_t, kRGBQuadSize> StoreRGBQuad(const RGBQUAD& q) {
  return {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved};
}

inline RGBQUAD LoadRGBQuad(std::span<const uint8_t, kRGBQuadSize> b) {
  return RGBQUAD{b[0], b[1], b[2], b[3]};
}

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

namespace dib_detail {

inline void StoreLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

inline void StoreLE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

inline uint16_t LoadLE16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace dib_detail

inline std::array<uint8_t, kBitmapFileHeaderSize> StoreBitmapFileHeader(const BITMAPFILEHEADER& h) {
  using namespace dib_detail;
  std::array<uint8_t, kBitmapFileHeaderSize> b{};
  StoreLE16(&b[0], h.bfType);
  StoreLE32(&b[2], h.bfSize);
  StoreLE16(&b[6], h.bfReserved1);
  StoreLE16(&b[8], h.bfReserved2);
  StoreLE32(&b[10], h.bfOffBits);
  return b;
}

inline BITMAPFILEHEADER LoadBitmapFileHeader(std::span<const uint8_t, kBitmapFileHeaderSize> b) {
  using namespace dib_detail;
  BITMAPFILEHEADER h{};
  h.bfType = LoadLE16(&b[0]);
  h.bfSize = LoadLE32(&b[2]);
  h.bfReserved1 = LoadLE16(&b[6]);
  h.bfReserved2 = LoadLE16(&b[8]);
  h.bfOffBits = LoadLE32(&b[10]);
  return h;
}

inline std::array<uint8_t, kBitmapInfoHeaderSize> StoreBitmapInfoHeader(const BITMAPINFOHEADER& h) {
  using namespace dib_detail;
  std::array<uint8_t, kBitmapInfoHeaderSize> b{};
  StoreLE32(&b[0], h.biSize);
  StoreLE32(&b[4], uint32_t(h.biWidth));
  StoreLE32(&b[8], uint32_t(h.biHeight));
  StoreLE16(&b[12], h.biPlanes);
  StoreLE16(&b[14], h.biBitCount);
  StoreLE32(&b[16], h.biCompression);
  StoreLE32(&b[20], h.biSizeImage);
  StoreLE32(&b[24], uint32_t(h.biXPelsPerMeter));
  StoreLE32(&b[28], uint32_t(h.biYPelsPerMeter));
  StoreLE32(&b[32], h.biClrUsed);
  StoreLE32(&b[36], h.biClrImportant);
  return b;
}

inline BITMAPINFOHEADER LoadBitmapInfoHeader(std::span<const uint8_t, kBitmapInfoHeaderSize> b) {
  using namespace dib_detail;
  BITMAPINFOHEADER h{};
  h.biSize = LoadLE32(&b[0]);
  h.biWidth = int32_t(LoadLE32(&b[4]));
  h.biHeight = int32_t(LoadLE32(&b[8]));
  h.biPlanes = LoadLE16(&b[12]);
  h.biBitCount = LoadLE16(&b[14]);
  h.biCompression = LoadLE32(&b[16]);
  h.biSizeImage = LoadLE32(&b[20]);
  h.biXPelsPerMeter = int32_t(LoadLE32(&b[24]));
  h.biYPelsPerMeter = int32_t(LoadLE32(&b[28]));
  h.biClrUsed = LoadLE32(&b[32]);
  h.biClrImportant = LoadLE32(&b[36]);
  return h;
}

inline std::array<uint8_t, kRGBQuadSize> StoreRGBQuad(const RGBQUAD& q) {
  return {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved};
}

inline RGBQUAD LoadRGBQuad(std::span<const uint8_t, kRGBQuadSize> b) {
  return RGBQUAD{b[0], b[1], b[2], b[3]};
}

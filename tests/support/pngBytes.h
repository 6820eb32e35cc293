// PNG files made byte by byte, for the readers' tests: chunks with their
// checksums (zlib's crc32), 8-bit pictures whose image data is one stored
// deflate block, and a header made to claim another size.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace testsupport {

inline void PutPngBE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

inline void AppendPngBE32(std::vector<uint8_t>& b, uint32_t v) {
  b.resize(b.size() + 4);
  PutPngBE32(b, b.size() - 4, v);
}

// The length, the type, the data and the checksum of type and data.
inline void AppendPngChunk(std::vector<uint8_t>& png, const char* type,
                           const std::vector<uint8_t>& data) {
  AppendPngBE32(png, uint32_t(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  AppendPngBE32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// An 8-bit PNG of width pixels and one row per entry of rows (samples without
// the filter byte), its image data one stored deflate block (rows of at most
// 65535 bytes in all); the extra chunks (PLTE, tRNS) go between the header
// and the data.
inline std::vector<uint8_t> MakePng(
    int32_t width, uint8_t colorType, const std::vector<std::vector<uint8_t>>& rows,
    const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {}) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  AppendPngBE32(header, uint32_t(width));
  AppendPngBE32(header, uint32_t(rows.size()));
  header.insert(header.end(), {8, colorType, 0, 0, 0});
  AppendPngChunk(png, "IHDR", header);
  for (const auto& [type, data] : extra)
    AppendPngChunk(png, type, data);
  std::vector<uint8_t> raw;
  for (const std::vector<uint8_t>& r : rows) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), r.begin(), r.end());
  }
  const uint16_t n = uint16_t(raw.size());
  std::vector<uint8_t> z = {
      0x78, 0x01, 0x01, uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)};
  z.insert(z.end(), raw.begin(), raw.end());
  AppendPngBE32(z, uint32_t(adler32(adler32(0, nullptr, 0), raw.data(), uInt(raw.size()))));
  AppendPngChunk(png, "IDAT", z);
  AppendPngChunk(png, "IEND", {});
  return png;
}

// The PNG with its header chunk claiming width x height, the header's
// checksum made right again.
inline std::vector<uint8_t> PngClaiming(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  // Signature (8), header length (4) and type (4), then width and height.
  PutPngBE32(png, 16, width);
  PutPngBE32(png, 20, height);
  PutPngBE32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

}  // namespace testsupport

// The image block, the conversion to 32 bits, BMP files through the 32-bit
// image's own reader and writer, and the file helpers of the encoders.
#include "main/imaging/imkImage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <span>

#include "main/imaging/imkDecodeLimits.h"
#include "main/imaging/imkImageDetail.h"
#include "main/raster/channel.h"
#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclUtil.h"
#include "main/system/leBytes.h"

// ---------------------------------------------------------------------------
// CImkBlock

CImkBlock& CImkBlock::operator=(CImkBlock&& other) noexcept {
  // Without this check, reset would free the memory, and the block would then take back its own
  // null pointer.
  if (this != &other) {
    reset();
    p_ = other.p_;
    size_ = other.size_;
    // The source is left empty, so only one block ever frees the memory.
    other.p_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

bool CImkBlock::allocate(uint64_t size) {
  // The old memory is released first, so a failed allocation leaves the block empty with size 0.
  reset();
  if (!TryGetMem(p_, size)) return false;
  size_ = size;
  return true;
}

void CImkBlock::reset() {
  FreeMem(p_);
  p_ = nullptr;
  size_ = 0;
}

// ---------------------------------------------------------------------------
// Helpers

namespace imk_detail {

ImkDllErr ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  struct stat st {};
  // stat runs first so that a missing path, or one through a non-directory, reports
  // FILE_NOT_FOUND; other stat failures report FILE_OPEN.
  if (::stat(path.c_str(), &st) != 0) {
    return ImkFail(errno == ENOENT || errno == ENOTDIR ? IMKDLLERR_FILE_NOT_FOUND
                                                       : IMKDLLERR_FILE_OPEN);
  }
  const auto file = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
  if (!file) return ImkFail(IMKDLLERR_FILE_OPEN);
  const int64_t size = file->GetSize();
  if (size < 0) return ImkFail(IMKDLLERR_FILE_READ);
  // The cap is checked before resize, so a huge file reports TOO_LARGE without asking for the
  // memory.
  if (uint64_t(size) > kMaxFileBytes) return ImkFail(IMKDLLERR_TOO_LARGE);
  try {
    bytes.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
  if (!file->ReadBuffer(bytes.data(), size)) return ImkFail(IMKDLLERR_FILE_READ);
  return IMKDLLERR_NOTHING;
}

ImkDllErr ReadImageFile(const std::string& path, CImkBlock& image, CImkBlock& second,
                        std::vector<uint8_t>& bytes) {
  // Both blocks are emptied before the read, so on any failure the caller holds no earlier
  // picture.
  image.reset();
  second.reset();
  return ReadWholeFile(path, bytes);
}

std::string TemporaryPathFor(const std::string& path) {
  static std::atomic<uint32_t> counter{0};
  // For example "a.bmp.~1234-0", then "-1" on the next call; the pid separates processes and the
  // atomic counter separates threads of one process.
  return path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

ImkDllErr CommitTemporaryFile(const std::string& temp, const std::string& path) {
  // rename puts the finished file in place in one step, so path holds either its old contents or
  // the complete new ones; on failure the temporary file is deleted.
  if (std::rename(temp.c_str(), path.c_str()) == 0) return IMKDLLERR_NOTHING;
  std::remove(temp.c_str());
  return ImkFail(IMKDLLERR_FILE_CREATE);
}

ImkDllErr WriteWholeFile(const std::string& path, const uint8_t* data, uint64_t size) {
  const std::string temp = TemporaryPathFor(path);
  {
    const auto file = OpenFileStream(temp, fmCreate | fmShareExclusive);
    if (!file) return ImkFail(IMKDLLERR_FILE_CREATE);
    // A size past INT64_MAX cannot be passed as the signed count; it is reported as a write
    // failure.
    if (size > uint64_t(std::numeric_limits<int64_t>::max()) ||
        !file->WriteBuffer(data, int64_t(size))) {
      std::remove(temp.c_str());
      return ImkFail(IMKDLLERR_FILE_WRITE);
    }
  }
  return CommitTemporaryFile(temp, path);
}

ImkDllErr MakeDib32(int32_t width, int32_t height, int32_t ppmX, int32_t ppmY, CImkBlock& block) {
  if (width <= 0 || height <= 0) return ImkFail(IMKDLLERR_INVALID_PARAM);
  // Computed in 64 bits and checked before allocating: 30000 x 30000 x 4 is 3.6e9, past 32 bits.
  const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * 4;
  if (pixelBytes > CDibCore::kMaxImageBytes) return ImkFail(IMKDLLERR_TOO_LARGE);
  // The block is a 40-byte header followed directly by the pixel rows, with no colour table.
  if (!block.allocate(kBitmapInfoHeaderSize + pixelBytes)) return ImkFail(IMKDLLERR_NO_MEMORY);
  BITMAPINFOHEADER h{};
  h.biSize = kBitmapInfoHeaderSize;
  h.biWidth = width;
  // A positive height marks the rows as stored bottom-up.
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biCompression = BI_RGB;
  h.biSizeImage = uint32_t(pixelBytes);
  h.biXPelsPerMeter = ppmX;
  h.biYPelsPerMeter = ppmY;
  const auto bytes = StoreBitmapInfoHeader(h);
  std::memcpy(block.data(), bytes.data(), bytes.size());
  return IMKDLLERR_NOTHING;
}

// Expects a block made by MakeDib32: width at byte 4, height (positive) at byte 8, rows of width x
// 4 bytes with no padding needed. With height 3, y 0 maps to stored row 2.
uint8_t* DibRowFromTop(const CImkBlock& block, int32_t y) {
  const auto width = int32_t(le::Load32(block.data() + 4));
  const auto height = int32_t(le::Load32(block.data() + 8));
  return block.data() + kBitmapInfoHeaderSize + int64_t(height - 1 - y) * width * 4;
}

ImkDllErr CheckSource(const BITMAPINFOHEADER& header, const void* pixels, SourceImage& source) {
  if (pixels == nullptr) return ImkFail(IMKDLLERR_INVALID_PARAM);
  if (header.biCompression != BI_RGB) return ImkFail(IMKDLLERR_NO_SUPPORT);
  if (header.biBitCount != 24 && header.biBitCount != 32) return ImkFail(IMKDLLERR_NO_SUPPORT);
  // INT32_MIN is refused because its negation would overflow.
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN)
    return ImkFail(IMKDLLERR_INVALID_PARAM);
  source.width = header.biWidth;
  source.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  source.topDown = header.biHeight < 0;
  source.bits = header.biBitCount;
  const int64_t rowBytes = int64_t(source.width) * (source.bits / 8);
  // Rows pad to 4 bytes: width 5 at 24 bits is 15 bytes, so stride 16.
  source.stride = (rowBytes + 3) & ~int64_t{3};
  const uint64_t total = uint64_t(source.stride) * uint64_t(source.height);
  if (total > CDibCore::kMaxImageBytes) return ImkFail(IMKDLLERR_TOO_LARGE);
  // The image size field may be 0 for uncompressed pixels; when given it must
  // cover the rows.
  if (header.biSizeImage != 0 && header.biSizeImage < total)
    return ImkFail(IMKDLLERR_INVALID_PARAM);
  // The pixels are only pointed to; the caller's buffer must outlive source.
  source.pixels = static_cast<const uint8_t*>(pixels);
  return IMKDLLERR_NOTHING;
}

int32_t DpiToPelsPerMeter(int32_t dpi) {
  if (dpi <= 0) return 0;
  // 96 dpi: 9600 / 2.54 = 3779.5..., truncated to 3779; huge values clamp to INT32_MAX, and 0 or
  // less gives 0.
  const long double v = static_cast<long double>(int64_t{dpi} * 100) / 2.54L;
  return int32_t(std::min<long double>(std::trunc(v), std::numeric_limits<int32_t>::max()));
}

}  // namespace imk_detail

using namespace imk_detail;

// ---------------------------------------------------------------------------
// Header and conversion

bool ImkGetImageHeader(const CImkBlock& image, BITMAPINFOHEADER& header) {
  if (image.empty() || image.size() < kBitmapInfoHeaderSize) return false;
  header = LoadBitmapInfoHeader(
      std::span<const uint8_t, kBitmapInfoHeaderSize>(image.data(), kBitmapInfoHeaderSize));
  // Only 40-, 108- and 124-byte headers are taken, and the block must hold the whole declared
  // header.
  if (header.biSize != 40 && header.biSize != 108 && header.biSize != 124) return false;
  return image.size() >= header.biSize;
}

ImkDllErr bmpConv32(const void* image, uint64_t imageSize, const void* /*second*/,
                    uint64_t /*secondSize*/, int32_t width, int32_t height, psBGRA dst) {
  if (image == nullptr || dst == nullptr || imageSize < kBitmapInfoHeaderSize)
    return ImkFail(IMKDLLERR_INVALID_PARAM);
  const auto* bytes = static_cast<const uint8_t*>(image);
  // Only the first 40 bytes are parsed, even from a larger header.
  const BITMAPINFOHEADER h =
      LoadBitmapInfoHeader(std::span<const uint8_t, kBitmapInfoHeaderSize>(bytes, 40));
  if (h.biSize != 40 && h.biSize != 108 && h.biSize != 124) return ImkFail(IMKDLLERR_NO_SUPPORT);
  if (imageSize < h.biSize) return ImkFail(IMKDLLERR_BROKEN_DATA);
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
    return ImkFail(IMKDLLERR_BROKEN_DATA);
  const int32_t w = h.biWidth;
  const int32_t hh = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // The caller's sizes must match the header, because dst is filled as width x height pixels.
  if (w != width || hh != height) return ImkFail(IMKDLLERR_INVALID_PARAM);
  if (h.biBitCount != 24 && h.biBitCount != 32) return ImkFail(IMKDLLERR_NO_SUPPORT);

  uint64_t offset = h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (h.biBitCount != 32) return ImkFail(IMKDLLERR_NO_SUPPORT);
    // The masks follow a 40-byte header and sit inside the larger ones.
    const uint8_t* masks = bytes + 40;
    // After a 40-byte header the masks lie past it, so the pixels move 12 bytes further and the
    // block needs 52 bytes; larger headers already hold them.
    if (h.biSize == 40) {
      if (imageSize < 52) return ImkFail(IMKDLLERR_BROKEN_DATA);
      offset += 12;
    }
    // Only masks that place blue, green and red in the byte order of the row copy below are taken.
    if (le::Load32(masks) != 0x00FF0000 || le::Load32(masks + 4) != 0x0000FF00 ||
        le::Load32(masks + 8) != 0x000000FF)
      return ImkFail(IMKDLLERR_NO_SUPPORT);
  } else if (h.biCompression != BI_RGB) {
    return ImkFail(IMKDLLERR_NO_SUPPORT);
  }
  // A colour table may precede the pixels even at these depths.
  if (h.biClrUsed > (uint32_t(1) << 24)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  offset += uint64_t(h.biClrUsed) * 4;

  const int64_t stride = ((int64_t(w) * (h.biBitCount / 8)) + 3) & ~int64_t{3};
  const uint64_t need = offset + uint64_t(stride) * uint64_t(hh);
  if (uint64_t(w) * uint64_t(hh) * 4 > CDibCore::kMaxImageBytes)
    return ImkFail(IMKDLLERR_TOO_LARGE);
  // Header, masks, table and every padded row must fit inside the block.
  if (need > imageSize) return ImkFail(IMKDLLERR_BROKEN_DATA);

  const bool topDown = h.biHeight < 0;
  for (int32_t y = 0; y < hh; ++y) {
    // With a positive height, output row 0 reads the last stored row, hh - 1.
    const uint8_t* src = bytes + offset + int64_t(topDown ? y : hh - 1 - y) * stride;
    psBGRA row = dst + int64_t(y) * w;
    if (h.biBitCount == 32) {
      // 32-bit rows are copied as they are, alpha included; 24-bit pixels below get opaque alpha.
      std::memcpy(row, src, size_t(w) * 4);
      continue;
    }
    for (int32_t x = 0; x < w; ++x, src += 3) {
      row[x].B = src[0];
      row[x].G = src[1];
      row[x].R = src[2];
      row[x].A = 255;
    }
  }
  return IMKDLLERR_NOTHING;
}

// ---------------------------------------------------------------------------
// BMP

ImkDllErr bmpGetImage(const std::string& path, CImkBlock& image, CImkBlock& second) {
  std::vector<uint8_t> file;
  if (const ImkDllErr r = ReadImageFile(path, image, second, file); r != IMKDLLERR_NOTHING)
    return r;
  return DecodeBmp(file.data(), file.size(), image);
}

ImkDllErr imk_detail::DecodeBmp(const uint8_t* data, size_t size, CImkBlock& image) {
  image.reset();
  const std::span<const uint8_t> file(data, size);
  // A missing signature means the data is not a BMP, reported as unsupported rather than broken.
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return ImkFail(IMKDLLERR_NO_SUPPORT);
  if (file.size() < kBitmapFileHeaderSize + kBitmapInfoHeaderSize)
    return ImkFail(IMKDLLERR_BROKEN_DATA);
  const BITMAPINFOHEADER info = LoadBitmapInfoHeader(
      std::span<const uint8_t, kBitmapInfoHeaderSize>(file.data() + kBitmapFileHeaderSize, 40));
  // The 32-bit image's reader takes 40-byte headers at 24 and 32 bits,
  // uncompressed or with bit fields; what it refuses among well-formed files
  // is a kind we do not support.
  const bool supported = info.biSize == kBitmapInfoHeaderSize &&
                         (info.biBitCount == 24 || info.biBitCount == 32) &&
                         (info.biCompression == BI_RGB || info.biCompression == BI_BITFIELDS);
  if (!supported) return ImkFail(IMKDLLERR_NO_SUPPORT);
  // The declared size is checked before the reader allocates anything; widths and heights outside
  // these cases are left for the reader to refuse.
  if (info.biWidth > 0 && info.biHeight != 0 &&
      !ImkDecodeSizeFits(info.biWidth, info.biHeight < 0 ? -int64_t(info.biHeight) : info.biHeight))
    return ImkFail(IMKDLLERR_TOO_LARGE);

  TMTC picture;
  // The kind is already accepted here, so a reader failure means damaged bytes.
  if (!picture.loadBitmap(file.data(), int64_t(file.size()), nullptr))
    return ImkFail(IMKDLLERR_BROKEN_DATA);
  // The output header keeps the file's pixels-per-metre.
  if (const ImkDllErr r = MakeDib32(picture.Width(), picture.Height(), info.biXPelsPerMeter,
                                    info.biYPelsPerMeter, image);
      r != IMKDLLERR_NOTHING)
    return r;
  // The reader's row 0 is the bottom of the picture, as a bottom-up DIB's.
  uint8_t* dst = image.data() + kBitmapInfoHeaderSize;
  const int64_t rowBytes = int64_t(picture.Width()) * 4;
  // Both sides are bottom-up, so row y is copied to row y unchanged.
  for (int32_t y = 0; y < picture.Height(); ++y)
    std::memcpy(dst + y * rowBytes, picture.pixelAt(0, y), size_t(rowBytes));
  return IMKDLLERR_NOTHING;
}

ImkDllErr bmpSaveImage(const std::string& path, const BITMAPINFOHEADER& header,
                       const void* pixels) {
  SourceImage source{};
  // The source is checked before any picture memory is allocated.
  if (const ImkDllErr r = CheckSource(header, pixels, source); r != IMKDLLERR_NOTHING) return r;
  TMTC picture;
  if (!picture.Resize(source.width, source.height)) return ImkFail(IMKDLLERR_NO_MEMORY);
  // The writer stores the image's row 0 as the top of the picture.
  for (int32_t y = 0; y < source.height; ++y) {
    const uint8_t* src = source.Row(y);
    psBGRA row = picture.pixelAt(0, y);
    if (source.bits == 32) {
      std::memcpy(row, src, size_t(source.width) * 4);
      continue;
    }
    for (int32_t x = 0; x < source.width; ++x, src += 3) {
      row[x].B = src[0];
      row[x].G = src[1];
      row[x].R = src[2];
      row[x].A = 255;
    }
  }
  // The header's resolution is passed to the writer.
  const int32_t dpi = TMTC::BitmapHeaderDPI(header);
  const std::string temp = TemporaryPathFor(path);
  // The file is written under a temporary name, so a failed write leaves any existing file at path
  // untouched; 32-bit sources keep their alpha.
  const bool written =
      source.bits == 32 ? picture.saveBitmap32(temp, dpi) : picture.saveBitmap(temp, dpi);
  if (!written) {
    std::remove(temp.c_str());
    return ImkFail(IMKDLLERR_FILE_WRITE);
  }
  return CommitTemporaryFile(temp, path);
}

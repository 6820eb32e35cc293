#include "gui/widgets/pngLoad.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "main/imaging/imkImage.h"
#include "main/imaging/imkImageDetail.h"

namespace {

uint32_t LoadBE32(const uint8_t* P) {
  return uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | uint32_t(P[3]);
}

// Whether the file says its pixels carry transparency: an alpha channel in
// the header's colour type, or a transparency chunk before the image data.
// Only called on bytes the decoder took, so the header is there; the walk
// still stops at the end of the bytes.
bool PngDeclaresTransparency(const uint8_t* Data, size_t Size) {
  constexpr size_t kSignature = 8;
  constexpr size_t kColorTypeAt = kSignature + 8 + 9;
  if (Size <= kColorTypeAt) return false;
  const uint8_t colorType = Data[kColorTypeAt];
  if (colorType == 4 || colorType == 6) return true;
  size_t pos = kSignature;
  while (Size - pos >= 12) {
    const uint64_t length = LoadBE32(Data + pos);
    const uint8_t* type = Data + pos + 4;
    if (std::memcmp(type, "tRNS", 4) == 0) return true;
    if (std::memcmp(type, "IDAT", 4) == 0) return false;
    if (length > Size - pos - 12) return false;
    pos += size_t(length) + 12;
  }
  return false;
}

}  // namespace

ImkDllErr LoadPngImage(const uint8_t* Data, size_t Size, TPngImage& Png) {
  if (Data == nullptr && Size != 0) return ImkFail(IMKDLLERR_INVALID_PARAM);
  CImkBlock block;
  if (const ImkDllErr r = imk_detail::DecodePng(Data, Size, block); r != IMKDLLERR_NOTHING)
    return r;
  BITMAPINFOHEADER header{};
  if (!ImkGetImageHeader(block, header)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  TPngImage decoded;
  decoded.Width = header.biWidth;
  decoded.Height = header.biHeight;
  decoded.HasAlpha = PngDeclaresTransparency(Data, Size);
  const size_t count = size_t(decoded.Width) * size_t(decoded.Height);
  try {
    decoded.Pixels.resize(count);
  } catch (const std::bad_alloc&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
  // The decoder's pixels and the toolkit's are the same four bytes, blue
  // first: it writes straight into the picture.
  static_assert(sizeof(TColor32) == sizeof(sBGRA) && offsetof(TColor32, b) == 0 &&
                offsetof(TColor32, a) == 3);
  if (const ImkDllErr r = bmpConv32(block, CImkBlock(), decoded.Width, decoded.Height,
                                    reinterpret_cast<psBGRA>(decoded.Pixels.data()));
      r != IMKDLLERR_NOTHING)
    return r;
  Png = std::move(decoded);
  return IMKDLLERR_NOTHING;
}

/*
 * Builds and parses the clipboard's bitmap blocks and the program's private records as
 * little-endian bytes. The writers clip the box to the image, size the block in 64 bits, refuse
 * sizes past 32 bits, and fill a zeroed block with a header and pixel rows, bottom row first. The
 * readers go through ReadDibInfo and then pick a decoder by depth and compression. Each decoder
 * asks CheckedImage to confirm the sides, header, palette and rows before it reads pixels, and
 * TargetRow places rows by the sign of the height. The private records copy a memory stream
 * written by the layer chunk and text writers, and the box record is four 32-bit words.
 */
#include "main/docwindow/clipBlocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "main/docfiles/layerChunk.h"
#include "main/docfiles/textChunks.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"

namespace {

constexpr uint32_t kPelsPerMeter = 2835;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kLcsSrgb = 0x73524742;
constexpr uint32_t kLcsGmImages = 4;
constexpr uint32_t kMaxPalette = 256;
// The end of the alpha mask in a header long enough to hold one.
constexpr uint32_t kAlphaMaskEnd = 56;

// The box clipped to the image; false when empty or the image has no memory.
bool ClipToImage(const TMTC& AImage, const sBox& ABox, sBox& AOut) {
  if (!CDibCore::IsValid(&AImage)) return false;
  AOut = ABox;
  return AImage.clipping(AOut);
}

// A zero-filled block, no value when memory runs out.
std::optional<TClipBytes> ZeroBlock(uint64_t ABytes) {
  // Allocation failure and a size past the vector's maximum both become no value, so callers
  // report failure instead of throwing.
  try {
    return TClipBytes(size_t(ABytes), 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

// Writes only the first 32 bytes of the info header. The colours-used and important fields rely on
// the block being zero-filled by ZeroBlock. Planes is always 1.
void StoreInfoHeader(uint8_t* p, uint32_t ASize, const sBox& ABox, uint16_t ABits,
                     uint32_t ACompression, uint32_t AImageBytes) {
  le::Store32(p + 0, ASize);
  le::Store32(p + 4, uint32_t(ABox.w));
  le::Store32(p + 8, uint32_t(ABox.h));
  le::Store16(p + 12, 1);
  le::Store16(p + 14, ABits);
  le::Store32(p + 16, ACompression);
  le::Store32(p + 20, AImageBytes);
  le::Store32(p + 24, kPelsPerMeter);
  le::Store32(p + 28, kPelsPerMeter);
}

// Three bytes a pixel, rounded up to a multiple of 4. For example, width 5 gives 15 + 3 = 18, and
// 18 & ~3 = 16.
uint64_t Stride24(uint64_t AWidth) { return (AWidth * 3 + 3) & ~uint64_t(3); }

std::optional<TClipBytes> MakeDibOverWhite(const TMTC& AImage, const sBox& ABox, uint16_t ABits,
                                           const sBox* AOpaque) {
  sBox box;
  if (!ClipToImage(AImage, ABox, box)) return std::nullopt;
  const uint64_t stride = ABits == 24 ? Stride24(uint64_t(box.w)) : uint64_t(box.w) * 4;
  const uint64_t pixels = stride * uint64_t(box.h);
  // The header's image-size field is 32 bits, so a block whose header plus pixels would pass
  // UINT32_MAX is refused.
  if (pixels > UINT32_MAX - kDibHeaderSize) return std::nullopt;
  std::optional<TClipBytes> block = ZeroBlock(kDibHeaderSize + pixels);
  if (!block) return std::nullopt;
  uint8_t* b = block->data();
  StoreInfoHeader(b, kDibHeaderSize, box, ABits, kBiRgb, uint32_t(pixels));
  // The destination moves 3 or 4 bytes a pixel, while the source always moves 4.
  const int32_t step = ABits / 8;
  for (int32_t row = 0; row < box.h; ++row) {
    uint8_t* d = b + kDibHeaderSize + stride * uint64_t(row);
    // Block rows run bottom-up. With box.y = 10 and h = 3, rows 0, 1 and 2 read image rows 12, 11
    // and 10.
    const int32_t y = box.y + box.h - 1 - row;
    const auto* s = reinterpret_cast<const uint8_t*>(AImage.pixelAt(box.x, y));
    // The columns of the row taken as opaque: [o0, o1).
    int32_t o0 = 0, o1 = 0;
    // The opaque box counts only on rows inside its vertical span. The subtraction is done in 64
    // bits so it cannot overflow.
    if (AOpaque != nullptr && y >= AOpaque->y && int64_t(y) - AOpaque->y < AOpaque->h) {
      const int64_t left = int64_t(AOpaque->x) - box.x;
      // Clamping keeps 0 <= o0 <= o1 <= box.w. For example, box.x = 10, w = 20 and opaque x = 5, w
      // = 10 give left = -5, o0 = 0 and o1 = 5.
      o0 = int32_t(std::clamp<int64_t>(left, 0, box.w));
      o1 = int32_t(std::clamp<int64_t>(left + AOpaque->w, o0, box.w));
    }
    for (int32_t x = 0; x < box.w; ++x, s += 4, d += step) {
      // With a = 255, OverWhite returns the channel as it stands; with a = 0 it returns 255, which
      // is white.
      const uint32_t a = x >= o0 && x < o1 ? 255 : s[3];
      d[0] = OverWhite(s[0], a);
      d[1] = OverWhite(s[1], a);
      d[2] = OverWhite(s[2], a);
      // The colours are already composited over white, so the fourth byte is always full.
      if (step == 4) d[3] = 255;
    }
  }
  return block;
}

// The side of a header checked: 1 to the largest side.
bool SideInRange(int64_t ASide) { return ASide >= 1 && ASide <= kDibMaxSide; }

// Where the pixels start: after the header and its colour table.
std::optional<uint64_t> PixelOffset(const SDibInfo& AInfo) {
  // ClrUsed 0 means the default table: 16 entries for 4 bits, 256 for 8 bits, or three mask words
  // for 16- or 32-bit bit-fields. A 40-byte header with bit-fields therefore puts pixels at 52.
  uint64_t n = AInfo.ClrUsed;
  if (n == 0) {
    if (AInfo.BitCount == 4) n = 16;
    else if (AInfo.BitCount == 8) n = 256;
    if ((AInfo.BitCount == 16 || AInfo.BitCount == 32) && AInfo.Compression == kBiBitfields)
      n = 3;
  }
  // More than 256 entries is refused, which also keeps the offset below the header size plus 1024.
  if (n > kMaxPalette) return std::nullopt;
  return uint64_t(AInfo.HeaderSize) + 4 * n;
}

// An image of the header's size with zero pixels, once the header, palette
// and every row of ARowBytes lie inside the block; the offset of the first
// pixel.
std::unique_ptr<TMTC> CheckedImage(std::span<const uint8_t> ABlock, const SDibInfo& AInfo,
                                   uint64_t ARowBytes, uint64_t& AOffset) {
  // Negating in 64 bits keeps INT32_MIN from overflowing.
  const int64_t height = AInfo.Height < 0 ? -int64_t(AInfo.Height) : int64_t(AInfo.Height);
  if (!SideInRange(AInfo.Width) || !SideInRange(height)) return nullptr;
  if (AInfo.HeaderSize < kDibHeaderSize || AInfo.HeaderSize > ABlock.size()) return nullptr;
  const std::optional<uint64_t> offset = PixelOffset(AInfo);
  if (!offset) return nullptr;
  // The sides are capped at 10000, so the 32-bit row of 40000 bytes times 10000 rows stays far
  // inside 64 bits.
  const uint64_t end = *offset + ARowBytes * uint64_t(height);
  if (end > ABlock.size()) return nullptr;
  auto image = std::make_unique<TMTC>(AInfo.Width, int32_t(height));
  if (!CDibCore::IsValid(image.get())) return nullptr;
  // Zero-filling means a decoder that returns early leaves every pixel 0.
  image->PixelFill(0);
  AOffset = *offset;
  return image;
}

// The image row the source row fills: bottom-up blocks fill from the last row.
int32_t TargetRow(const SDibInfo& AInfo, int32_t ARow, int32_t AHeight) {
  // A positive height is bottom-up: with h = 4, source row 0 fills image row 3.
  return AInfo.Height < 0 ? ARow : AHeight - 1 - ARow;
}

std::unique_ptr<TMTC> Decode24(std::span<const uint8_t> ABlock, const SDibInfo& AInfo) {
  const uint64_t stride = Stride24(uint64_t(uint32_t(AInfo.Width)));
  uint64_t offset = 0;
  std::unique_ptr<TMTC> image = CheckedImage(ABlock, AInfo, stride, offset);
  if (image == nullptr) return nullptr;
  const int32_t w = image->Width();
  const int32_t h = image->Height();
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* s = ABlock.data() + offset + stride * uint64_t(row);
    // The three colour bytes are copied in their block order, and alpha is set to 255.
    auto* d = reinterpret_cast<uint8_t*>(image->pixelAt(0, TargetRow(AInfo, row, h)));
    for (int32_t x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  }
  return image;
}

std::unique_ptr<TMTC> Decode32(std::span<const uint8_t> ABlock, const SDibInfo& AInfo,
                               bool AForceOpaque) {
  const uint64_t stride = uint64_t(uint32_t(AInfo.Width)) * 4;
  uint64_t offset = 0;
  std::unique_ptr<TMTC> image = CheckedImage(ABlock, AInfo, stride, offset);
  if (image == nullptr) return nullptr;
  const int32_t h = image->Height();
  for (int32_t row = 0; row < h; ++row) {
    auto* d = reinterpret_cast<uint8_t*>(image->pixelAt(0, TargetRow(AInfo, row, h)));
    // The whole row is copied, so the fourth byte becomes alpha; AForceOpaque then overwrites
    // every fourth byte.
    std::memcpy(d, ABlock.data() + offset + stride * uint64_t(row), size_t(stride));
    if (AForceOpaque)
      for (uint64_t i = 3; i < stride; i += 4) d[i] = 255;
  }
  return image;
}

void MakeOpaque(TMTC& AImage) {
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    auto* d = reinterpret_cast<uint8_t*>(AImage.pixelAt(0, y));
    for (int32_t x = 0; x < AImage.Width(); ++x) d[4 * x + 3] = 255;
  }
}

// The position of the mask's lowest set bit among bits 0 to 24; 0 for none.
uint32_t MaskShift(uint32_t AMask) {
  for (uint32_t bit = 0; bit <= 24; ++bit)
    if ((AMask >> bit) & 1u) return bit;
  return 0;
}

std::unique_ptr<TMTC> DecodeBitfields(std::span<const uint8_t> ABlock, const SDibInfo& AInfo) {
  const uint64_t stride = uint64_t(uint32_t(AInfo.Width)) * 4;
  uint64_t offset = 0;
  std::unique_ptr<TMTC> image = CheckedImage(ABlock, AInfo, stride, offset);
  if (image == nullptr) return nullptr;
  const uint8_t* hdr = ABlock.data();
  // After a 40-byte header these are the three words that follow it; in longer headers they are
  // the header's own mask fields.
  const uint32_t red = le::Load32(hdr + 40);
  const uint32_t green = le::Load32(hdr + 44);
  const uint32_t blue = le::Load32(hdr + 48);
  // A header too short to hold the alpha mask (the 40-byte one, whose three
  // masks follow it) has none: the word after the masks is the first pixel.
  const uint32_t alpha = AInfo.HeaderSize >= kAlphaMaskEnd ? le::Load32(hdr + 52) : 0;
  const uint32_t rs = MaskShift(red), gs = MaskShift(green), bs = MaskShift(blue);
  const uint32_t as = MaskShift(alpha);
  // Masks of another width are not converted: the image keeps its pixels.
  if (alpha != 0 && (alpha >> as) != 255) return image;
  if ((red >> rs) != 255 || (green >> gs) != 255 || (blue >> bs) != 255) return image;
  const int32_t w = image->Width();
  const int32_t h = image->Height();
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* s = ABlock.data() + offset + stride * uint64_t(row);
    auto* d = reinterpret_cast<uint8_t*>(image->pixelAt(0, TargetRow(AInfo, row, h)));
    for (int32_t x = 0; x < w; ++x, s += 4, d += 4) {
      // Each pixel is read as a little-endian word, and each channel is masked and then shifted
      // down to a byte.
      const uint32_t v = le::Load32(s);
      d[0] = uint8_t((v & blue) >> bs);
      d[1] = uint8_t((v & green) >> gs);
      d[2] = uint8_t((v & red) >> rs);
      d[3] = alpha != 0 ? uint8_t((v & alpha) >> as) : 255;
    }
  }
  return image;
}

std::optional<TClipBytes> StreamBytes(TMemoryStream& AStream) {
  const int64_t size = AStream.GetSize();
  // An empty stream gives no value rather than an empty block.
  if (size <= 0) return std::nullopt;
  std::optional<TClipBytes> out = ZeroBlock(uint64_t(size));
  if (!out) return std::nullopt;
  std::memcpy(out->data(), AStream.Memory(), size_t(size));
  return out;
}

}  // namespace

std::optional<TClipBytes> MakeDib24(const TMTC& AImage, const sBox& ABox) {
  return MakeDibOverWhite(AImage, ABox, 24, nullptr);
}

std::optional<TClipBytes> MakeDib32(const TMTC& AImage, const sBox& ABox, const sBox* AOpaque) {
  return MakeDibOverWhite(AImage, ABox, 32, AOpaque);
}

std::optional<TClipBytes> MakeDibV5(const TMTC& AImage, const sBox& ABox) {
  sBox box;
  if (!ClipToImage(AImage, ABox, box)) return std::nullopt;
  const uint64_t stride = uint64_t(box.w) * 4;
  const uint64_t pixels = stride * uint64_t(box.h);
  // The pixels follow the 124-byte header and the 12 bytes of repeated masks.
  if (pixels > UINT32_MAX - kDibV5PixelsAt) return std::nullopt;
  std::optional<TClipBytes> block = ZeroBlock(kDibV5PixelsAt + pixels);
  if (!block) return std::nullopt;
  uint8_t* b = block->data();
  StoreInfoHeader(b, kDibV5HeaderSize, box, 32, kBiBitfields, uint32_t(pixels));
  // These masks place blue in byte 0, green in 1, red in 2 and alpha in 3, the order the decoders
  // in this file write, so image rows are copied unchanged.
  le::Store32(b + 40, 0xFF0000);
  le::Store32(b + 44, 0xFF00);
  le::Store32(b + 48, 0xFF);
  le::Store32(b + 52, 0xFF000000u);
  le::Store32(b + 56, kLcsSrgb);
  le::Store32(b + 108, kLcsGmImages);
  // The masks are repeated after the 124-byte header, in the 12 bytes that kDibV5PixelsAt
  // reserves.
  le::Store32(b + 124, 0xFF0000);
  le::Store32(b + 128, 0xFF00);
  le::Store32(b + 132, 0xFF);
  for (int32_t row = 0; row < box.h; ++row)
    std::memcpy(b + kDibV5PixelsAt + stride * uint64_t(row),
                AImage.pixelAt(box.x, box.y + box.h - 1 - row), size_t(stride));
  return block;
}

std::optional<SDibInfo> ReadDibInfo(std::span<const uint8_t> ABlock) {
  // Only these fields are read; the image-size and resolution fields are ignored.
  if (ABlock.size() < kDibHeaderSize) return std::nullopt;
  const uint8_t* p = ABlock.data();
  SDibInfo info;
  info.HeaderSize = le::Load32(p + 0);
  // Both sides are reinterpreted as signed, so a negative height marks top-down rows.
  info.Width = int32_t(le::Load32(p + 4));
  info.Height = int32_t(le::Load32(p + 8));
  info.Planes = le::Load16(p + 12);
  info.BitCount = le::Load16(p + 14);
  info.Compression = le::Load32(p + 16);
  info.ClrUsed = le::Load32(p + 32);
  return info;
}

std::unique_ptr<TMTC> DibToImage(std::span<const uint8_t> ABlock, bool AForceOpaque) {
  const std::optional<SDibInfo> info = ReadDibInfo(ABlock);
  if (!info) return nullptr;
  // 24-bit pixels are decoded opaque, so AForceOpaque changes nothing for them.
  if (info->BitCount == 24) return Decode24(ABlock, *info);
  if (info->BitCount != 32) return nullptr;
  // Any compression other than bit-fields is read as plain 32-bit pixels.
  if (info->Compression != kBiBitfields) return Decode32(ABlock, *info, AForceOpaque);
  std::unique_ptr<TMTC> image = DecodeBitfields(ABlock, *info);
  // Forcing opacity runs after the masks, overriding any alpha they gave.
  if (image != nullptr && AForceOpaque) MakeOpaque(*image);
  return image;
}

std::unique_ptr<TMTC> DibV5ToImage(std::span<const uint8_t> ABlock) {
  // The whole 124-byte header must be present before any field is read.
  if (ABlock.size() < kDibV5HeaderSize) return nullptr;
  const std::optional<SDibInfo> info = ReadDibInfo(ABlock);
  if (!info) return nullptr;
  if (info->BitCount == 24) return Decode24(ABlock, *info);
  if (info->BitCount != 32 || info->Planes != 1) return nullptr;
  if (info->Compression == kBiBitfields) return DecodeBitfields(ABlock, *info);
  // Alpha is kept as it stands here; there is no opaque option.
  return Decode32(ABlock, *info, false);
}

// ---- The private records

std::optional<TClipBytes> MakeLayerAttrRecord(const CLayerData& ALayer, int32_t AIndex) {
  TMemoryStream stream;
  if (WriteLayerHeadChunk(stream, ALayer, AIndex) != frSuccess) return std::nullopt;
  std::optional<TClipBytes> out = StreamBytes(stream);
  // The chunk begins with an 8-byte tag and size, then the header. It must hold the whole header
  // before the flag word is patched.
  if (!out || out->size() < 8 + SClipLayerAttr::kHeaderSize) return std::nullopt;
  uint8_t* flags = out->data() + 8 + SClipLayerAttr::kFlagsAt;
  // The flag is ORed in, keeping every other flag as written.
  le::Store16(flags, uint16_t(le::Load16(flags) | SClipLayerAttr::kFlagLargerThanPaper));
  return out;
}

bool ReadLayerAttrRecord(std::span<const uint8_t> ABlock, SClipLayerAttr& AAttr) {
  constexpr uint64_t kTitleAt = 8 + SClipLayerAttr::kHeaderSize;
  if (ABlock.size() < kTitleAt) return false;
  const uint8_t* p = ABlock.data();
  if (le::Load32(p) != kTagQLYR) return false;
  const uint64_t size = le::Load32(p + 4);
  // A declared size smaller than the header is refused.
  if (size < SClipLayerAttr::kHeaderSize) return false;
  // A declared size past the block is cut to the block, so reads stay inside it.
  const uint64_t end = std::min<uint64_t>(8 + size, ABlock.size());
  std::u16string title;
  // The title is read two bytes at a time; a trailing odd byte is dropped.
  for (uint64_t at = kTitleAt; at + 2 <= end; at += 2) {
    const char16_t unit = char16_t(le::Load16(p + at));
    if (unit == 0) break;
    title.push_back(unit);
  }
  // AAttr is written only after every check, so a false return leaves it untouched.
  std::memcpy(AAttr.header.data(), p + 8, SClipLayerAttr::kHeaderSize);
  AAttr.title = std::move(title);
  return true;
}

std::optional<TClipBytes> MakeTextLayerRecord(const CLayerData& ALayer) {
  if (!ALayer.isTextLayer()) return std::nullopt;
  TMemoryStream stream;
  if (WriteClipTextData(stream, ALayer, nullptr) != frSuccess) return std::nullopt;
  return StreamBytes(stream);
}

bool ReadTextLayerRecord(std::span<const uint8_t> ABlock, SBlkTextData& ARecord,
                         TFontList& AList) {
  return ReadClipTextData(ABlock, ARecord, AList);
}

TClipBytes MakeClipBoxRecord(const sBox& ABox) {
  TClipBytes out(kClipBoxRecordSize, 0);
  // Signed coordinates are stored as their 32-bit two's-complement bytes.
  le::Store32(out.data() + 0, uint32_t(ABox.x));
  le::Store32(out.data() + 4, uint32_t(ABox.y));
  le::Store32(out.data() + 8, uint32_t(ABox.w));
  le::Store32(out.data() + 12, uint32_t(ABox.h));
  return out;
}

bool ReadClipBoxRecord(std::span<const uint8_t> ABlock, sBox& ABox) {
  if (ABlock.size() < kClipBoxRecordSize) return false;
  const uint8_t* p = ABlock.data();
  // Casting back to int32_t restores negative values. Bytes past the first 16 are ignored.
  ABox = sBox{int32_t(le::Load32(p)), int32_t(le::Load32(p + 4)), int32_t(le::Load32(p + 8)),
              int32_t(le::Load32(p + 12))};
  return true;
}

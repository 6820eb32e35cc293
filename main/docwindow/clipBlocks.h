// The bytes that travel on the clipboard: the device-independent bitmap
// blocks (24-bit and 32-bit over white, version 5 with the alpha channel),
// the program's private records (a layer's attributes and title, a text
// layer's characters, the copied box) and their readers. Pure bytes, no
// clipboard: clipboard.h moves them.
//
// The readers take blocks from other programs, so every length is checked in
// 64 bits before a byte is read: a header, palette or row that does not lie
// inside the block, a palette of more than 256 colours, or a side outside 1 to
// 10000 gives no image.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "main/raster/geomRecords.h"

class CLayerData;
class TFontList;
class TMTC;
struct SBlkTextData;
struct SClipLayerAttr;

using TClipBytes = std::vector<uint8_t>;

inline constexpr uint32_t kDibHeaderSize = 40;
inline constexpr uint32_t kDibV5HeaderSize = 124;
// The version-5 block: header, three colour masks, pixels.
inline constexpr uint32_t kDibV5PixelsAt = 136;
inline constexpr int32_t kDibMaxSide = 10000;

// The blocks of a box of the image (clipped to it). No value for a box that
// is empty after clipping, an image without memory or no memory for the
// block. The first row of a block is the box's bottom row.
// 24-bit rows padded to 4 bytes; each channel composited over white.
[[nodiscard]] std::optional<TClipBytes> MakeDib24(const TMTC& AImage, const sBox& ABox);
// 32 bits a pixel composited over white, the fourth byte 255. The pixels
// inside AOpaque (image coordinates) are taken as opaque: their colours as
// they stand, whatever their alpha.
[[nodiscard]] std::optional<TClipBytes> MakeDib32(const TMTC& AImage, const sBox& ABox,
                                                  const sBox* AOpaque = nullptr);
// The image's own pixels with their straight alpha, behind a version-5 header
// with bit-field masks.
[[nodiscard]] std::optional<TClipBytes> MakeDibV5(const TMTC& AImage, const sBox& ABox);

// A channel of a pixel of alpha a composited over white.
[[nodiscard]] constexpr uint8_t OverWhite(uint32_t c, uint32_t a) {
  return uint8_t(((c * a + (255 - a) * 255 + 127) * 32897) >> 23);
}

// The header fields a reader goes by.
struct SDibInfo {
  uint32_t HeaderSize = 0;
  int32_t Width = 0;
  // The signed height: negative for rows top-down.
  int32_t Height = 0;
  uint16_t Planes = 0;
  uint16_t BitCount = 0;
  uint32_t Compression = 0;
  uint32_t ClrUsed = 0;
};
// The header of a block whose first 40 bytes are there; no value otherwise.
[[nodiscard]] std::optional<SDibInfo> ReadDibInfo(std::span<const uint8_t> ABlock);

// A 24-bit or 32-bit block (CF_DIB) as a new image: 24-bit pixels opaque,
// 32-bit pixels with their fourth byte as alpha, or with bit-field masks
// (three after a 40-byte header) through the masks as DibV5ToImage reads
// them; opaque with AForceOpaque. A negative height reads rows top-down.
// Nullptr for another depth or a damaged block.
[[nodiscard]] std::unique_ptr<TMTC> DibToImage(std::span<const uint8_t> ABlock,
                                               bool AForceOpaque);
// A version-5 block (CF_DIBV5) of 24 or 32 bits as a new image. 32-bit blocks
// need one plane; with bit-field masks the pixels go through the masks, and
// masks that are not 8 bits wide leave the image as made (every pixel 0).
// Nullptr for a block whose whole header is not there, another depth or a
// damaged block.
[[nodiscard]] std::unique_ptr<TMTC> DibV5ToImage(std::span<const uint8_t> ABlock);

// ---- The private records

// The layer's "QLYR" chunk as the native document writes it, with the flag
// that the header's image size is that of the copied layer. No value when
// the chunk cannot be written.
[[nodiscard]] std::optional<TClipBytes> MakeLayerAttrRecord(const CLayerData& ALayer,
                                                            int32_t AIndex);
// A "QLYR" record whose size holds the 72-byte header: the header, and the
// title up to its terminating zero or the end of the record (its size, or the
// block's end when that comes first). False, AAttr untouched, otherwise.
[[nodiscard]] bool ReadLayerAttrRecord(std::span<const uint8_t> ABlock, SClipLayerAttr& AAttr);

// The clipboard record of a text layer; no value for a layer that is not a
// text layer or one whose characters cannot be written.
[[nodiscard]] std::optional<TClipBytes> MakeTextLayerRecord(const CLayerData& ALayer);
// Reads it into the placement and appends its characters to AList; false,
// both untouched, for a record that is refused.
[[nodiscard]] bool ReadTextLayerRecord(std::span<const uint8_t> ABlock, SBlkTextData& ARecord,
                                       TFontList& AList);

// The copied box: x, y, width, height as signed 32-bit numbers.
inline constexpr uint32_t kClipBoxRecordSize = 16;
[[nodiscard]] TClipBytes MakeClipBoxRecord(const sBox& ABox);
// The first 16 bytes of the record; false for a shorter one.
[[nodiscard]] bool ReadClipBoxRecord(std::span<const uint8_t> ABlock, sBox& ABox);

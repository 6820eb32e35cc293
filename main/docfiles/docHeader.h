// The head of a native document (".qri"), and the reading of its thumbnail
// for the open dialog.
//
// "QPIM", 56 bytes (little-endian):
//   0 tag   4 size 48   8 width   12 height   16 format version (2; version 1
//   stores titles as 8-bit text)   20 5 (2)   22 521 (2)   24 flags
//   28 canvas colour   32 active layer (2)   34 current mask (2)   36 dpi (2)
//   38 zero (2)   40 layers (2)   42 layer serial (2)   44 masks (2)
//   46 mask serial (2)   48 zero (8)
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "main/files/myFile.h"
#include "main/raster/geomRecords.h"

class TStream;
class TMTC;

inline constexpr uint32_t kTagQPIM = ChunkTag("QPIM");
inline constexpr int32_t kDocHeaderSize = 56;
inline constexpr uint32_t kDocFormatVersion = 2;
inline constexpr int32_t kDocMaxSide = 10000;

// Header flags.
inline constexpr uint32_t kDocHasLayers = 0x1;
inline constexpr uint32_t kDocHasMasks = 0x2;
inline constexpr uint32_t kDocHasThumbnail = 0x4;
inline constexpr uint32_t kDocHasEvents = 0x8;
inline constexpr uint32_t kDocMaskVisible = 0x10;
inline constexpr uint32_t kDocMaskEnabled = 0x20;
inline constexpr uint32_t kDocCanvasHidden = 0x40;
inline constexpr uint32_t kDocBackgroundPattern = 0x80;
inline constexpr uint32_t kDocLayerFieldsValid = 0x100;
inline constexpr uint32_t kDocMaskFieldsValid = 0x200;
inline constexpr uint32_t kDocHasRulers = 0x10000;

struct SDocHeader {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t version = kDocFormatVersion;
  uint32_t flags = 0;
  uint32_t canvasColor = 0;
  uint16_t activeLayer = 0;
  uint16_t currentMask = 0;
  uint16_t dpi = 0;
  uint16_t layerCount = 0;
  uint16_t layerSerial = 0;
  uint16_t maskCount = 0;
  uint16_t maskSerial = 0;
};

// The 56 bytes of header.
void EncodeDocHeader(const SDocHeader& header, uint8_t (&out)[kDocHeaderSize]);

// Reads and checks the header at the stream position: 9 short, 16 / 17 wrong
// tag or size (48), 12 format version above 2, 13 a width or height above
// 10000 or below 1. header is changed only on success.
[[nodiscard]] TFileResult ReadDocHeader(TStream& stream, SDocHeader& header);

// Passes over one chunk of a native document that is not read. A text
// chunk's characters and a ruler chunk's type record follow past the chunk's
// own size; every other chunk holds its data.
[[nodiscard]] TFileResult SkipDocChunk(TStream& stream, int64_t chunkStart,
                                       const SChunkHead& head);

// The thumbnail of a native document for the open dialog: 4 when the file
// does not exist, 6 when it cannot be opened, ReadDocHeader's codes, then the
// document size and FindPreviewImage's result after the header (no thumbnail
// is not an error: image stays null).
[[nodiscard]] TFileResult ReadThumbnailFromFile(const std::string& path,
                                                std::unique_ptr<TMTC>& image, sSize& docSize);

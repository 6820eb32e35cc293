// The brush set file (.pmt). A brush chunk carries its own nib as a complete
// nib chunk, so a brush set needs no nib set.
//
//   "PMTD": tag, size 72 + name area; a 72-byte record (offsets from its
//   start, every other byte zero):
//     2 name length in bytes   4 version 4   8 flags (32 bits)
//    16 renderMode  17 subRenderMode  18 shapeMode  19 renderVersion
//    20 param1  24 param2  28 param3 (32 bits each)
//    40 opaque  42 prsGamma  44 spacing  46 everyFreqR  48 highDensityR
//    (unsigned 16 bits)   50 smooth  51 interpolateType (bytes)
//   then the name (UTF-16; 8-bit text below version 3) padded to 4; with
//   flag 0x2 the icon as a scrambled preview chunk of pixel format 3 (32-bit
//   rows top-down), then with flag 0x1 the nib chunk ("PSHP").
//
// Flags: 0x1 nib follows, 0x2 icon follows, 0x10 bit 0 of renderType, 0x100
// enbGrad, 0x200 enbTone, 0x10000 enbPrsRadius, 0x20000 enbPrsOpaque; 0x100000
// is only read, below version 4: the render version is 5 when set, else 4.
// startDist, endDist and strokeVersion are not stored and read back as their
// defaults.
#pragma once

#include <memory>
#include <string>

#include "main/files/myFile.h"

class CPenMethodMngr;
class CPenMethodObj;
class TStream;

inline constexpr uint32_t kTagPMTD = ChunkTag("PMTD");
inline constexpr int32_t kBrushRecordSize = 72;
inline constexpr uint16_t kBrushRecordVersion = 4;
inline constexpr uint32_t kBrushFlagNib = 0x1;
inline constexpr uint32_t kBrushFlagIcon = 0x2;
inline constexpr uint32_t kBrushFlagChannel = 0x10;
inline constexpr uint32_t kBrushFlagGrad = 0x100;
inline constexpr uint32_t kBrushFlagTone = 0x200;
inline constexpr uint32_t kBrushFlagPrsRadius = 0x10000;
inline constexpr uint32_t kBrushFlagPrsOpaque = 0x20000;
inline constexpr uint32_t kBrushFlagVersion5 = 0x100000;
// The icon's preview chunk: its pixel format and scrambling.
inline constexpr uint16_t kPreviewFormatIcon = 3;
inline constexpr uint8_t kBrushIconGroup = 5;
inline constexpr uint8_t kBrushIconKey = 0x3A;
inline constexpr uint8_t kBrushIconStride = 1;
// The caption of the set in messages.
inline constexpr char kBrushSetCaption[] = "ブラシ集";

// One brush, its icon and its nib. 8 on a short write; an icon that cannot
// be written is left out (no partial chunk); the nib chunk's code.
[[nodiscard]] TFileResult WriteBrushChunk(TStream& stream, const CPenMethodObj& brush);
// Reads a brush whose 8-byte head (of size bytes) was just read; the stream
// stands at its record. On success brush holds it and extra grew by the
// bytes of the icon and nib chunks taken for it. 11 a size too small for the
// record or the name, 9 short, 12 a record version of 5 or more, 16 a nib
// chunk of another tag, the nib chunk's codes, 1 out of memory. An icon that
// cannot be read is left out: when its chunk head is sound it is passed
// over by its size, so that the nib after it is still found.
[[nodiscard]] TFileResult ReadBrushChunk(TStream& stream, int32_t size, int64_t& extra,
                                         std::unique_ptr<CPenMethodObj>& brush);

// As the nib set's functions (nibSetFile.h), for brushes.
[[nodiscard]] TFileResult WriteBrushSetStream(TStream& stream, const CPenMethodMngr& mngr);
[[nodiscard]] TFileResult WriteBrushSet(const std::string& path, CPenMethodMngr& mngr);
[[nodiscard]] TFileResult ReadBrushSetStream(TStream& stream, CPenMethodMngr& mngr, bool append,
                                             const std::string& path);
[[nodiscard]] TFileResult ReadBrushSet(const std::string& path, CPenMethodMngr& mngr, bool append);

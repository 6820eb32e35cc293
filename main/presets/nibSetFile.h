// The nib set file (.psh) and the nib chunk that brush sets carry too.
//
//   "PSHP": tag, size 120 + name area; a 120-byte record (offsets from its
//   start, every other byte zero, 16-bit fields unsigned and the records'
//   32-bit fields cut to 16 bits):
//     0 kind (0 standard, 1 image)   2 name length in bytes   4 version 2
//    16 profile mapType  20 profile flatRate  22 profile addRate
//    40 radius (1/100 px; an image nib: zoom * 100)  42 radiusMin
//    44 pen flatRate  46 degree  64 antiOff (32 bits)
//    76 version-2 AirMapType, 77 SmoothEdge (standard nibs only)
//    88 zoom, 92 smallest zoom, 94 largest zoom (image nibs only)
//   then the name (UTF-16; 8-bit text below version 2) padded to 4, and for
//   an image nib a scrambled preview chunk of pixel format 4 holding the
//   nib's channel as it lies in memory.
#pragma once

#include <memory>
#include <string>

#include "main/files/myFile.h"

class CPenShapeMngr;
class CPenShapeObj;
class TStream;

inline constexpr uint32_t kTagPSHP = ChunkTag("PSHP");
inline constexpr int32_t kNibRecordSize = 120;
inline constexpr uint16_t kNibRecordVersion = 2;
// The scrambling of nib images.
inline constexpr uint8_t kNibImageGroup = 7;
inline constexpr uint8_t kNibImageKey = 0x5C;
inline constexpr uint8_t kNibImageStride = 3;
// The caption of the set in messages.
inline constexpr char kNibSetCaption[] = "ペン先集";

// One nib and, for an image nib, its image chunk. 20 for a kind that is
// neither standard nor image, 8 on a short write, the preview chunk's code.
[[nodiscard]] TFileResult WriteNibChunk(TStream& stream, const CPenShapeObj& nib);
// Reads a nib whose 8-byte head (of size bytes) was just read; the stream
// stands at its record. On success nib holds it and extra grew by the bytes
// of its image chunk. 11 a size too small for the record or the name, 9
// short, 12 a record version of 3 or more, 15 an unknown kind or image
// format, the preview chunk's codes, 1 out of memory. On success the stream
// stands past what was read; on failure anywhere.
[[nodiscard]] TFileResult ReadNibChunk(TStream& stream, int32_t size, int64_t& extra,
                                       std::unique_ptr<CPenShapeObj>& nib);

// Writes the set to a stream: the header, then each nib; the first failure
// ends it with its code. 37 for an empty collection.
[[nodiscard]] TFileResult WriteNibSetStream(TStream& stream, const CPenShapeMngr& mngr);
// Writes the set at path through a temporary file, so that a failure leaves
// any file there as it was; 37 for an empty collection (nothing written).
// On success the last path becomes path and the modified flag is cleared.
[[nodiscard]] TFileResult WriteNibSet(const std::string& path, CPenShapeMngr& mngr);

// Reads a set from a stream into the collection (emptied first unless
// appending). 9, 16, 17, 12 for the header and 37 for a count of 0 or when
// no nib could be read; in each of these the collection is left as it was.
// Otherwise, unless appending, the current index becomes the stored one
// within the nibs read and the last path becomes path; the modified flag
// becomes append; fewer nibs than the header counts are warned about; the
// chunk loop's code (0, 9, 10).
[[nodiscard]] TFileResult ReadNibSetStream(TStream& stream, CPenShapeMngr& mngr, bool append,
                                           const std::string& path);
// The same from the file at path: 4 missing, 6 not opened.
[[nodiscard]] TFileResult ReadNibSet(const std::string& path, CPenShapeMngr& mngr, bool append);

// The imaging layer's block packer and unpacker: event segments, tile runs,
// previews, nib and pattern images and alpha blocks are stored packed by it.
//
// A packed block is our own format, so that the unpacker can tell our blocks
// from foreign or damaged bytes instead of handing out garbage:
//
//   offset  width  field
//   0       4      magic "QZPK"
//   4       4      raw length (little-endian), at most kImkPackMaxRaw
//   8       4      CRC-32 of the raw bytes
//   12      4      CRC-32 of bytes 0..11
//   16      ...    the raw bytes as one raw deflate stream (no zlib wrapper;
//                  the CRC above takes the place of its checksum)
//
// The packed length is 16 + the deflate stream's length. Bytes after the
// stream's end (chunk padding) are allowed and ignored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "main/imaging/imkDllErr.h"

class TStream;

inline constexpr uint64_t kImkPackHeadSize = 16;
// Larger inputs are refused: every length the file formats store is a signed
// 32-bit field.
inline constexpr uint64_t kImkPackMaxRaw = 0x7FFFFFFF;

struct ImkPackContext;

// Receives count items of size bytes of packed output; returns how many items
// it took. Fewer than count stops the packer with IMKDLLERR_CALLBACK.
using ImkPackWriteProc = size_t (*)(const void* buffer, size_t size, size_t count,
                                    ImkPackContext* context);
// Reallocates a work buffer to newSize bytes, keeping its contents, and
// returns the new address; nullptr when it cannot (the old block stays valid
// and the caller's).
using ImkPackGrowProc = void* (*)(void* ptr, size_t newSize);

struct ImkPackContext {
  void* user = nullptr;
  ImkPackWriteProc write = nullptr;
  ImkPackGrowProc grow = nullptr;
  // Out: the packed length.
  uint64_t total = 0;
};

// Packs srcLen bytes of src. Each thread keeps one packing state, so a write
// or grow callback must not pack or unpack itself.
// - With a write callback the packed bytes are staged in the work buffer
//   (workSize bytes, at least 1) and handed to write piece by piece; the work
//   buffer is not grown.
// - Otherwise, with a grow callback, the whole packed block is built in the
//   work buffer, which grows through grow as needed (work and workSize are
//   updated); the result is work[0 .. total).
// IMKDLLERR_INVALID_PARAM without either callback, for a null source with a
// non-zero length or a missing work buffer; IMKDLLERR_TOO_LARGE above
// kImkPackMaxRaw; IMKDLLERR_NO_MEMORY when the packer's state or the growth
// cannot be had; IMKDLLERR_CALLBACK when write takes less than it was given.
// total is 0 after any failure.
[[nodiscard]] ImkDllErr ImkDllEncode(const void* src, uint64_t srcLen, void*& work,
                                     uint64_t& workSize, ImkPackContext& context);

// Unpacks a packed block into dst, which must hold exactly rawLen bytes.
// packedLen is how many bytes are readable at packed (what was read from the
// file); the block must end within them. Refused, with dst zero-filled
// (except for a rawLen above the limit, where dst is not touched):
//   IMKDLLERR_INVALID_PARAM  null pointers, rawLen above kImkPackMaxRaw
//   IMKDLLERR_NO_SUPPORT     not our block (wrong magic)
//   IMKDLLERR_BROKEN_DATA    shorter than its head, head checksum wrong, raw
//                            length not rawLen, deflate stream damaged, cut
//                            off, longer or shorter than the raw length, or
//                            the raw bytes' checksum wrong
//   IMKDLLERR_NO_MEMORY      the unpacker's state cannot be had
// consumed (may be nullptr) receives the packed length on success, 0 else.
[[nodiscard]] ImkDllErr ImkDllDecode(const void* packed, uint64_t packedLen, void* dst,
                                     uint64_t rawLen, uint64_t* consumed = nullptr);

// Packs straight into the stream at its position, through the work buffer.
// Returns the packed length, 0 on failure (the stream may then hold part of
// the block: the chunk writers' truncation removes it).
[[nodiscard]] uint64_t ImkDllEncodeToStream(const void* src, uint64_t srcLen, void* work,
                                            uint64_t workSize, TStream& stream);
// Packs into buffer (a block from TryGetMem of bufferSize bytes), growing it
// as needed; buffer and bufferSize are updated. Returns the packed length, 0
// on failure (buffer then still valid, possibly grown).
[[nodiscard]] uint64_t ImkDllEncodeToMemory(const void* src, uint64_t srcLen, void*& buffer,
                                            uint64_t& bufferSize);

// The grow callback for blocks from TryGetMem (which FreeMem releases).
void* ImkDllGrowMem(void* ptr, size_t newSize);

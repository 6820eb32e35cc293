// The chunk convention of the program's own binary files, the helpers that read
// and write chunk heads, padding and strings, the result codes every chunk
// reader and writer returns, and the two plain streams of the version 1.1
// formats (TMyFile, TMyMemory).
//
// A chunk (all integers little-endian):
//   offset 0  4 bytes  tag, four ASCII characters in file order
//   offset 4  4 bytes  size: signed count of the bytes after these 8, padding
//                      included
//   offset 8  size     the fixed head, the variable data, 0 to 3 zero bytes
// Padding is reckoned from the absolute stream position, so every chunk starts
// on a 4-byte boundary of the file.
//
// None of these functions throws; results are the codes below (0 success) or
// Booleans.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "main/raster/vclStream.h"

// ---------------------------------------------------------------------------
// Result codes

// The 8-bit result of every chunk reader and writer; callers show a non-zero
// code in messages ending "(err=%d)". The event-record codes (39 and above) and
// the set files' own codes are defined with those formats.
using TFileResult = uint8_t;

enum : TFileResult {
  frSuccess = 0,
  frNoMemory = 1,
  // A dependent chunk met on its own by a chunk loop.
  frChunkSkipped = 2,
  frException = 3,
  frFileNotExist = 4,
  frFileCreate = 5,
  frFileOpen = 6,
  frWriteShort = 8,
  frReadShort = 9,
  // A seek did not reach its target (in the set files: a chunk running past
  // the end of the file).
  frSeek = 10,
  // A chunk's size runs past the end of the stream, or is smaller than the
  // fixed head its kind needs (in the set files: a chunk too small for its
  // record). Also a string count running past its chunk.
  frChunkSize = 11,
  frVersion = 12,
  frImageTooLarge = 13,
  frPreviewKind = 14,
  frPreviewFormat = 15,
  frChunkTag = 16,
  // The size field differs from the one size the chunk kind has.
  frChunkSizeMismatch = 17,
  frThumbnailSkipped = 19,
  frGradationStops = 20,
  frLayerCreate = 21,
  frTileSize = 22,
  frTileRunEmpty = 23,
  frTileRunKind = 24,
  frTileRunLength = 25,
  frTileStore = 26,
  frNoMaskMngr = 28,
  frMaskCreate = 29,
  frMaskTileSize = 30,
  frMaskTileRunEmpty = 31,
  frMaskTileRunKind = 32,
  frMaskTileRunLength = 33,
  frMaskTileStore = 34,
  frMaskInsert = 35,
};

// Every failure code of the chunk readers and writers is made here, so that
// one breakpoint finds where a failure was born. Returns code.
[[nodiscard]] TFileResult FileFail(TFileResult code);

// ---------------------------------------------------------------------------
// Chunk heads

inline constexpr int64_t kChunkHeadSize = 8;

// The tag as the 32-bit value its four bytes read little-endian: the tag
// "QPIM" is the bytes Q, P, I, M.
constexpr uint32_t ChunkTag(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 |
         uint32_t(uint8_t(name[2])) << 16 | uint32_t(uint8_t(name[3])) << 24;
}

struct SChunkHead {
  uint32_t tag;
  int32_t size;
};

// 0 when the first four bytes at head are the tag, else frChunkTag.
[[nodiscard]] TFileResult CheckChunkTag(const void* head, uint32_t tag);
// frChunkTag when the tag differs (whatever the size), else
// frChunkSizeMismatch when the size field at head + 4 is not size, else 0.
[[nodiscard]] TFileResult CheckChunkHeader(const void* head, uint32_t tag, int32_t size);

// Reads the 8-byte head at the stream position. frReadShort when fewer than 8
// bytes arrive; AtStreamEnd tells a clean end from a cut-off head beforehand.
[[nodiscard]] TFileResult ReadChunkHead(TStream& stream, SChunkHead& head);
// True when the position is at (or past) the end of the stream.
[[nodiscard]] bool AtStreamEnd(TStream& stream);

// Checks a chunk whose head was read at chunkStart before its body is touched:
// frChunkSize when the size is below fixedHeadSize (or negative) or when
// chunkStart + 8 + size lies beyond the stream's size; frSeek when the size
// cannot be had. Sizes are reckoned in 64 bits.
[[nodiscard]] TFileResult CheckChunkSize(TStream& stream, int64_t chunkStart,
                                         const SChunkHead& head, int32_t fixedHeadSize);
// Reads the fixed head of a chunk whose 8-byte head (tag, chunkSize) was just
// read: chunkStart is set to where the chunk began. frSeek without a
// position; frChunkSizeMismatch for a size below fixedHeadSize; frChunkSize
// when the chunk passes the stream's end; frReadShort when the head comes
// out short. buffer must hold fixedHeadSize bytes.
[[nodiscard]] TFileResult ReadChunkFixedHead(TStream& stream, uint32_t tag, int32_t chunkSize,
                                             int32_t fixedHeadSize, uint8_t* buffer,
                                             int64_t& chunkStart);
// The stream offset just past the chunk (chunkStart + 8 + size).
[[nodiscard]] inline int64_t ChunkEnd(int64_t chunkStart, const SChunkHead& head) {
  return chunkStart + kChunkHeadSize + int64_t(head.size);
}
// Moves to the end of a chunk that is not read: frChunkSize when it lies
// beyond the stream's size (or the size is negative), frSeek when the seek
// does not arrive there.
[[nodiscard]] TFileResult SkipChunk(TStream& stream, int64_t chunkStart, const SChunkHead& head);

// Writes zero bytes until the position is a multiple of 4; padding (may be
// nullptr) receives how many. frWriteShort on a short write, frSeek when the
// position cannot be had.
[[nodiscard]] TFileResult WriteChunkPadding(TStream& stream, int32_t* padding = nullptr);

// A chunk written head first whose size (and other head fields) become known
// only after its data: BeginChunk writes tag, size = headSize and the fixed
// head; the caller writes the data; EndChunk pads, sets the size to cover the
// fixed head, data and padding, rewrites tag, size and the (updated) fixed
// head at the chunk's start and returns to the end. The fixed head passed to
// EndChunk must have the same length as the one passed to BeginChunk.
struct SChunkMark {
  int64_t start = -1;
  uint32_t tag = 0;
  int32_t headSize = 0;
};

[[nodiscard]] TFileResult BeginChunk(TStream& stream, SChunkMark& mark, uint32_t tag,
                                     const void* fixedHead, int32_t headSize);
// frChunkSizeMismatch when the chunk grew past what the 32-bit size holds.
[[nodiscard]] TFileResult EndChunk(TStream& stream, const SChunkMark& mark, const void* fixedHead);

// ---------------------------------------------------------------------------
// Strings inside chunks

// Reads count bytes of 8-bit text in the system code page (code page 932),
// stops at the first zero byte and converts the rest into out. frReadShort
// when fewer bytes remain in the stream (nothing is allocated for a count the
// stream cannot hold), frNoMemory when the buffer cannot be had.
// With chunkEnd >= 0 the text must also end by that offset (frChunkSize), so
// a damaged count never reads into the next chunk. A negative count gives
// frChunkSize. out is changed only on success.
[[nodiscard]] TFileResult ReadAnsiString(TStream& stream, int64_t count, std::u16string& out,
                                         int64_t chunkEnd = -1);
// Reads count bytes of UTF-16 (little-endian) text and takes it up to the
// first zero character. The text is read into count + 2 zero bytes, so it
// always ends inside them; an odd last byte becomes a character with a zero
// high byte. Failures as ReadAnsiString.
[[nodiscard]] TFileResult ReadWideString(TStream& stream, int64_t count, std::u16string& out,
                                         int64_t chunkEnd = -1);

// Conversions of 8-bit texts in the system code page (code page 932). Bytes
// that are not valid code page 932 become U+FFFD; characters the code page
// lacks become '?'.
[[nodiscard]] std::u16string SystemAnsiToWide(std::string_view text);
[[nodiscard]] std::string WideToSystemAnsi(std::u16string_view text);

// ---------------------------------------------------------------------------
// Truncate on failure

namespace detail {
// Seeks back to start and cuts the stream there; false when either fails.
bool CutStreamAt(TStream& stream, int64_t start);
}  // namespace detail

// Runs writer (returning a TFileResult) on the stream. When it returns a
// non-zero code, or throws (which becomes frException), the stream is sought
// back to where it stood before and cut there, so a failed chunk leaves no
// partial bytes behind. frSeek when the position cannot be had beforehand.
template <class Writer>
[[nodiscard]] TFileResult WriteTruncatingOnFailure(TStream& stream, Writer&& writer) {
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  TFileResult result;
  try {
    result = writer();
  } catch (...) {
    result = FileFail(frException);
  }
  if (result != frSuccess) detail::CutStreamAt(stream, start);
  return result;
}

// ---------------------------------------------------------------------------
// TMyFile: a file on an operating-system handle with typed reads and writes.

class TMyFile {
 public:
  TMyFile() = default;
  ~TMyFile();
  TMyFile(const TMyFile&) = delete;
  TMyFile& operator=(const TMyFile&) = delete;

  // Opens an existing file for reading at position 0 (closing any file this
  // object held). False when it cannot be opened.
  [[nodiscard]] bool OpenRead(const std::string& filename);
  // Creates the file, replacing an existing one, for writing at position 0.
  [[nodiscard]] bool OpenWrite(const std::string& filename);
  // True when exactly size bytes were read or written.
  [[nodiscard]] bool Read(void* p, int64_t size);
  [[nodiscard]] bool Write(const void* p, int64_t size);
  // Little-endian values. A short read is not reported: the bytes that did
  // not arrive read as zero.
  uint8_t ReadBYTE();
  uint16_t ReadWORD();
  uint32_t ReadDWORD();
  // Failures are not reported (the callers check the file afterwards).
  void WriteBYTE(uint8_t data);
  void WriteWORD(uint16_t data);
  void WriteDWORD(uint32_t data);
  // Moves the position by size bytes from where it is; false when the move
  // failed (the position is then unchanged).
  bool Seek(int64_t size);
  void Close();

  // 0 when closed, kInvalidHandle after a failed open, else the descriptor.
  static constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
  uint32_t m_handle = 0;

 private:
  bool IsOpen() const { return m_handle != 0 && m_handle != kInvalidHandle; }
  bool Open(const std::string& filename, int flags);
};

// ---------------------------------------------------------------------------
// TMyMemory: a growable byte buffer with a read position and a write end.
//
// Invariants: 0 <= m_writed <= m_allocated, and every byte of the buffer has a
// defined value (new room is zero-filled). Reads that reach outside the valid
// bytes [0, m_writed) read those bytes as zero instead of touching memory
// outside the buffer; they still advance the position as an in-range read
// would, so callers that check ReadRemain first see no difference.
// Growth that cannot be had (memory, or the 32-bit sizes) leaves the buffer
// as it was, and the write reports false.

class TMyMemory {
 public:
  // A buffer of inc bytes (at least 1); capacity = increment = inc.
  explicit TMyMemory(int32_t inc);
  ~TMyMemory();
  TMyMemory(const TMyMemory&) = delete;
  TMyMemory& operator=(const TMyMemory&) = delete;

  // When write end + size exceeds the capacity, grows the capacity by the
  // larger of size and the increment, keeping the contents. False when that
  // is impossible.
  [[nodiscard]] bool AllocateBuffer(int32_t size);

  // Store the value at write end + index after making room; only index 0
  // advances the write end by the value's width.
  bool WriteBYTE(uint8_t data, int32_t index = 0);
  bool WriteShort(int8_t data, int32_t index = 0);
  bool WriteWORD(uint16_t data, int32_t index = 0);
  bool WriteSmall(int16_t data, int32_t index = 0);
  bool WriteDWORD(uint32_t data, int32_t index = 0);
  bool WriteInteger(int32_t data, int32_t index = 0);
  bool WriteFromBuffer(const void* buf, int32_t size);

  // The value at read position + index; only index 0 advances the position.
  uint8_t ReadBYTE(int32_t index = 0);
  int8_t ReadShort(int32_t index = 0);
  uint16_t ReadWORD(int32_t index = 0);
  int16_t ReadSmall(int32_t index = 0);
  uint32_t ReadDWORD(int32_t index = 0);
  int32_t ReadInteger(int32_t index = 0);
  // Copies size bytes and advances when at least size bytes remain before
  // the write end; otherwise copies nothing and returns false.
  bool ReadToBuffer(void* buf, int32_t size);

  // Advances the read position by index (a positive index first makes room
  // for index bytes after the write end). Like every move of the read
  // position it stops at the ends of the 32-bit range instead of wrapping.
  void Seek(int32_t index);
  // Advances the write end by index, growing the buffer when it would pass
  // the capacity; false (unchanged) when the end would fall below 0 or the
  // room cannot be had.
  bool WritedSeek(int32_t index);
  void SetPosition(int32_t pos) { m_position = pos; }
  // False (unchanged) for a write end outside 0..capacity.
  bool SetWrited(int32_t pos);
  void First() { m_position = 0; }
  void Last() { m_position = m_writed; }
  void Clear() { m_position = m_writed = 0; }

  // Replaces the buffer by size zero bytes; position 0, write end = capacity
  // = size. False (unchanged) when the memory cannot be had.
  bool SetStreamSize(int32_t size);
  // Replaces the buffer by the file's bytes; position 0, write end =
  // capacity = the bytes read. False when the file cannot be opened (buffer
  // unchanged), is too large, or reads short (the bytes read are kept).
  bool LoadFromFile(const std::string& filename);
  // Writes the bytes up to the write end into a new file; true when all were
  // written.
  bool SaveToFile(const std::string& filename) const;

  // Read position / write end x 100; 100 when the capacity or the write end
  // is 0.
  float Progress() const;
  uint8_t* BeginBuffer() const { return m_buffer; }
  uint8_t* PositionBuffer() const { return m_buffer + m_position; }
  uint8_t* WritedBuffer() const { return m_buffer + m_writed; }
  // Write end - read position, held to the 32-bit range.
  int32_t ReadRemain() const;

  uint8_t* m_buffer = nullptr;
  int32_t m_position = 0;
  int32_t m_allocated = 0;
  int32_t m_writed = 0;
  int32_t m_inc = 0;

 private:
  // Stores width bytes at write end + index; see the Write functions.
  bool WriteValue(const void* p, int32_t width, int32_t index);
  // Copies width bytes from read position + index, zeros outside the valid
  // bytes, and advances for index 0.
  void ReadValue(void* p, int32_t width, int32_t index);
  // Makes the capacity newCapacity, keeping min(old, new) bytes and zeroing
  // the rest.
  bool Reallocate(int64_t newCapacity);
  // Moves the read position by delta, held to the 32-bit range.
  void MovePosition(int64_t delta);
};

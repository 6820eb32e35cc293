/*
 * Low-level streams and the chunk helpers used to read and write documents. TMyFile wraps a POSIX
 * descriptor with whole-buffer reads and writes. TMyMemory is a growable byte buffer with a write
 * end (m_writed) and a separate read position. The chunk functions work on TStream: each chunk
 * starts with a head holding a little-endian 32-bit tag and a 32-bit size, then a fixed head and a
 * body. BeginChunk writes a placeholder size, and EndChunk pads to four bytes and rewrites the
 * head with the real size. The string readers bound their counts before allocating, then convert
 * the text through per-thread iconv handles.
 */
#include "main/files/myFile.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "main/raster/dynArray.h"
#include "main/system/leBytes.h"

namespace {

// Owns a block from TryGetMem.
struct MemBlock {
  // The block is released with FreeMem on every return path, including the early failures of the
  // string readers.
  uint8_t* p = nullptr;
  MemBlock() = default;
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;
  ~MemBlock() { FreeMem(p); }
};

// Checks a string count against the stream and the chunk before anything is
// allocated for it.
TFileResult CheckStringCount(TStream& stream, int64_t count, int64_t chunkEnd) {
  // A count past the chunk's end is frChunkSize, and one past the stream's end is frReadShort.
  // Example: at position 100 with chunkEnd 120, a count of 30 fails and a count of 20 passes.
  if (count < 0) return FileFail(frChunkSize);
  const int64_t pos = stream.GetPosition();
  if (pos < 0) return FileFail(frSeek);
  // A negative chunkEnd means no enclosing chunk, so only the stream bound applies. A negative
  // size (unknown) skips that bound too.
  if (chunkEnd >= 0 && count > chunkEnd - pos) return FileFail(frChunkSize);
  const int64_t size = stream.GetSize();
  if (size >= 0 && count > size - pos) return FileFail(frReadShort);
  return frSuccess;
}

// One converter per thread and direction, opened on first use.
class IconvHandle {
 public:
  // iconv_open returns (iconv_t)-1 when the pair of encodings is unavailable. valid() tests for
  // that, and the destructor closes only a real handle.
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts in to the target encoding; an input unit the converter refuses is
// skipped (unitBytes of it) and replacement is emitted in its place.
std::string ConvertText(iconv_t cd, std::string_view in, size_t unitBytes,
                        std::string_view replacement) {
  std::string out;
  if (in.empty()) return out;
  // Resets the converter's shift state, so whatever a previous call left in this thread's handle
  // cannot affect this text.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // iconv takes a non-const input pointer, so the input is copied into a writable vector.
  std::vector<char> src(in.begin(), in.end());
  char* inp = src.data();
  size_t inLeft = src.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outp = buffer;
    size_t outLeft = sizeof buffer;
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Output produced before an error or a full buffer is kept before the error is looked at.
    out.append(buffer, size_t(outp - buffer));
    if (r != size_t(-1)) continue;
    // E2BIG only means the 1024-byte buffer filled up. The loop appends it and continues where
    // iconv stopped.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut off at the end): drop one unit.
    const size_t skip = std::min(unitBytes, inLeft);
    inp += skip;
    inLeft -= skip;
    out.append(replacement);
    // Resets the state after a skipped unit, so the bad sequence cannot leave a half-read
    // character behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* outp = buffer;
  size_t outLeft = sizeof buffer;
  // The call with null input writes any closing sequence the target encoding needs to return to
  // its initial state.
  iconv(cd, nullptr, nullptr, &outp, &outLeft);
  out.append(buffer, size_t(outp - buffer));
  return out;
}

// Reads as much as arrives (retrying interrupted and partial reads).
int64_t ReadFully(int fd, void* p, int64_t size) {
  auto* dst = static_cast<uint8_t*>(p);
  int64_t done = 0;
  while (done < size) {
    // Each call asks for at most 2^30 bytes, so a huge request is made in pieces.
    const ssize_t n =
        ::read(fd, dst + done, size_t(std::min<int64_t>(size - done, int64_t(1) << 30)));
    if (n < 0 && errno == EINTR) continue;
    // End of file or a real error ends the loop. The caller learns of it only by comparing the
    // returned count with size.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t WriteFully(int fd, const void* p, int64_t size) {
  const auto* src = static_cast<const uint8_t*>(p);
  int64_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::write(fd, src + done, size_t(std::min<int64_t>(size - done, int64_t(1) << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

}  // namespace

// ---------------------------------------------------------------------------
// Result codes

TFileResult FileFail(TFileResult code) {
  return code;
}

// ---------------------------------------------------------------------------
// Chunk heads

TFileResult CheckChunkTag(const void* head, uint32_t tag) {
  // The tag is compared as the little-endian 32-bit value of the first four bytes.
  if (le::Load32(static_cast<const uint8_t*>(head)) != tag) return FileFail(frChunkTag);
  return frSuccess;
}

TFileResult CheckChunkHeader(const void* head, uint32_t tag, int32_t size) {
  if (const TFileResult r = CheckChunkTag(head, tag); r != frSuccess) return r;
  // The stored size is the second 32-bit little-endian field, read as signed.
  const int32_t stored = int32_t(le::Load32(static_cast<const uint8_t*>(head) + 4));
  if (stored != size) return FileFail(frChunkSizeMismatch);
  return frSuccess;
}

TFileResult ReadChunkHead(TStream& stream, SChunkHead& head) {
  uint8_t bytes[kChunkHeadSize];
  if (!stream.ReadBuffer(bytes, kChunkHeadSize)) return FileFail(frReadShort);
  head.tag = le::Load32(bytes);
  head.size = int32_t(le::Load32(bytes + 4));
  return frSuccess;
}

bool AtStreamEnd(TStream& stream) {
  const int64_t pos = stream.GetPosition();
  const int64_t size = stream.GetSize();
  // False when either value is unknown (negative), so a stream that cannot report them is never
  // treated as ended.
  return pos >= 0 && size >= 0 && pos >= size;
}

TFileResult CheckChunkSize(TStream& stream, int64_t chunkStart, const SChunkHead& head,
                           int32_t fixedHeadSize) {
  // The size counts the bytes after the head, so it must at least cover the fixed head.
  if (head.size < 0 || head.size < fixedHeadSize) return FileFail(frChunkSize);
  const int64_t size = stream.GetSize();
  if (size < 0) return FileFail(frSeek);
  // The chunk's end, as ChunkEnd derives it from its start and head, must lie within the stream.
  if (chunkStart < 0 || ChunkEnd(chunkStart, head) > size) return FileFail(frChunkSize);
  return frSuccess;
}

TFileResult SkipChunk(TStream& stream, int64_t chunkStart, const SChunkHead& head) {
  if (head.size < 0 || chunkStart < 0) return FileFail(frChunkSize);
  const int64_t end = ChunkEnd(chunkStart, head);
  const int64_t size = stream.GetSize();
  if (size < 0) return FileFail(frSeek);
  if (end > size) return FileFail(frChunkSize);
  if (stream.Seek(end, soBeginning) != end) return FileFail(frSeek);
  return frSuccess;
}

TFileResult WriteChunkPadding(TStream& stream, int32_t* padding) {
  if (padding) *padding = 0;
  const int64_t pos = stream.GetPosition();
  if (pos < 0) return FileFail(frSeek);
  static constexpr uint8_t kZeros[4] = {};
  // Pads to the next multiple of four. At position 13, (4 - 1) & 3 = 3 zero bytes are written; at
  // 16, (4 - 0) & 3 = 0.
  const int32_t count = int32_t((4 - (pos & 3)) & 3);
  if (!stream.WriteBuffer(kZeros, count)) return FileFail(frWriteShort);
  // padding is reported only after the bytes were actually written; on failure it stays 0.
  if (padding) *padding = count;
  return frSuccess;
}

TFileResult BeginChunk(TStream& stream, SChunkMark& mark, uint32_t tag, const void* fixedHead,
                       int32_t headSize) {
  if (headSize < 0) return FileFail(frChunkSize);
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  uint8_t head[kChunkHeadSize];
  le::Store32(head, tag);
  // The size field first holds headSize as a placeholder, which EndChunk replaces with the chunk's
  // real size.
  le::Store32(head + 4, uint32_t(headSize));
  if (!stream.WriteBuffer(head, kChunkHeadSize)) return FileFail(frWriteShort);
  if (headSize > 0 && !stream.WriteBuffer(fixedHead, headSize)) return FileFail(frWriteShort);
  // mark is filled only after both writes succeed, so a failed BeginChunk leaves the caller's mark
  // untouched.
  mark.start = start;
  mark.tag = tag;
  mark.headSize = headSize;
  return frSuccess;
}

TFileResult EndChunk(TStream& stream, const SChunkMark& mark, const void* fixedHead) {
  if (mark.start < 0) return FileFail(frSeek);
  // Padding comes before the end is measured, so the stored size includes the pad bytes.
  if (const TFileResult r = WriteChunkPadding(stream); r != frSuccess) return r;
  const int64_t end = stream.GetPosition();
  if (end < 0) return FileFail(frSeek);
  // The size is the bytes after the head. A chunk begun at 100 whose padded end is 140 stores 40 -
  // kChunkHeadSize.
  const int64_t size = end - mark.start - kChunkHeadSize;
  // A size below headSize means the stream was moved back before the chunk's own fixed head. Above
  // INT32_MAX, it cannot be held in the signed size field.
  if (size < mark.headSize || size > std::numeric_limits<int32_t>::max())
    return FileFail(frChunkSizeMismatch);
  uint8_t head[kChunkHeadSize];
  le::Store32(head, mark.tag);
  le::Store32(head + 4, uint32_t(size));
  // The head and the fixed head are written again in place, so fixedHead must span mark.headSize
  // bytes. It may carry values that are known only now.
  if (stream.Seek(mark.start, soBeginning) != mark.start) return FileFail(frSeek);
  if (!stream.WriteBuffer(head, kChunkHeadSize)) return FileFail(frWriteShort);
  if (mark.headSize > 0 && !stream.WriteBuffer(fixedHead, mark.headSize))
    return FileFail(frWriteShort);
  // Returns to the end so writing continues after the finished chunk.
  if (stream.Seek(end, soBeginning) != end) return FileFail(frSeek);
  return frSuccess;
}

bool detail::CutStreamAt(TStream& stream, int64_t start) {
  // The size is set even when the seek fails. The result is true only when both steps worked.
  const bool sought = stream.Seek(start, soBeginning) == start;
  const bool cut = stream.SetSize(start);
  return sought && cut;
}

// ---------------------------------------------------------------------------
// Strings

TFileResult ReadAnsiString(TStream& stream, int64_t count, std::u16string& out, int64_t chunkEnd) {
  if (const TFileResult r = CheckStringCount(stream, count, chunkEnd); r != frSuccess) return r;
  MemBlock buffer;
  // The extra bytes leave room for the zero written at index count. The count > 0 test keeps
  // ReadBuffer from being called for nothing.
  if (!TryGetMem(buffer.p, uint64_t(count) + 4)) return FileFail(frNoMemory);
  if (count > 0 && !stream.ReadBuffer(buffer.p, count)) return FileFail(frReadShort);
  // The terminator lets strlen stop at the first zero byte, so text after an embedded zero is
  // dropped.
  buffer.p[count] = 0;
  const auto* text = reinterpret_cast<const char*>(buffer.p);
  try {
    out = SystemAnsiToWide(std::string_view(text, std::strlen(text)));
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  return frSuccess;
}

TFileResult ReadWideString(TStream& stream, int64_t count, std::u16string& out, int64_t chunkEnd) {
  if (const TFileResult r = CheckStringCount(stream, count, chunkEnd); r != frSuccess) return r;
  MemBlock buffer;
  // The whole block is zeroed, so the two bytes past count, and the partner of the last byte of an
  // odd count, are zero.
  if (!TryGetMem(buffer.p, uint64_t(count) + 2)) return FileFail(frNoMemory);
  std::memset(buffer.p, 0, size_t(count) + 2);
  if (count > 0 && !stream.ReadBuffer(buffer.p, count)) return FileFail(frReadShort);
  // The buffer ends in at least two zero bytes, so the scan stops inside it.
  try {
    std::u16string text;
    // The bound i + 1 < count + 2 keeps each 16-bit load inside the block. For count 3, units at 0
    // and 2 are read, and the second pairs the last data byte with a zero.
    for (int64_t i = 0; i + 1 < count + 2; i += 2) {
      const char16_t c = le::Load16(buffer.p + i);
      if (c == 0) break;
      text.push_back(c);
    }
    out = std::move(text);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  return frSuccess;
}

std::u16string SystemAnsiToWide(std::string_view text) {
  // An iconv handle carries conversion state, so each thread opens its own on first use and closes
  // it when the thread ends.
  thread_local IconvHandle cd("UTF-16LE", "CP932");
  std::u16string result;
  if (text.empty()) return result;
  std::string bytes;
  if (cd.valid()) {
    // Code page 932 sequences are one or two bytes; skipping one byte of a
    // bad sequence lets a valid character right after it through.
    bytes = ConvertText(cd.get(), text, 1, std::string_view("\xFD\xFF", 2));
  } else {
    // No converter on this system: ASCII passes, everything else is U+FFFD.
    for (unsigned char c : text) {
      if (c < 0x80) {
        bytes.push_back(char(c));
        bytes.push_back('\0');
      } else {
        bytes.append("\xFD\xFF", 2);
      }
    }
  }
  // The converted bytes are UTF-16LE pairs, assembled little-endian whatever the host's byte order
  // is.
  result.resize(bytes.size() / 2);
  for (size_t i = 0; i < result.size(); ++i)
    result[i] = le::Load16(reinterpret_cast<const uint8_t*>(bytes.data()) + 2 * i);
  return result;
}

std::string WideToSystemAnsi(std::u16string_view text) {
  thread_local IconvHandle cd("CP932", "UTF-16LE");
  std::string bytes;
  // The units are laid out as UTF-16LE bytes, low byte first, to match the converter's source
  // encoding.
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  if (!cd.valid()) {
    std::string result;
    for (char16_t c : text)
      result.push_back(c < 0x80 ? char(c) : '?');
    return result;
  }
  // A UTF-16 unit the code page lacks (or a lone surrogate) becomes '?'.
  return ConvertText(cd.get(), bytes, 2, "?");
}

// ---------------------------------------------------------------------------
// TMyFile

TMyFile::~TMyFile() {
  Close();
}

bool TMyFile::Open(const std::string& filename, int flags) {
  Close();
  // O_CLOEXEC keeps the descriptor out of child processes. For a created file, the mode 0666 is
  // further limited by the process umask.
  int fd = ::open(filename.c_str(), flags | O_CLOEXEC, 0666);
  // Handle 0 means "closed", so a descriptor that lands on 0 (standard input
  // was closed) moves up.
  if (fd == 0) {
    // The duplicate is taken before 0 is closed. If fcntl fails, moved is -1 and the failure path
    // below handles it.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
    ::close(fd);
    fd = moved;
  }
  if (fd < 0) {
    m_handle = kInvalidHandle;
    return false;
  }
  m_handle = uint32_t(fd);
  return true;
}

bool TMyFile::OpenRead(const std::string& filename) {
  if (!Open(filename, O_RDONLY)) return false;
  struct stat st {};
  // A directory opens for reading but is no file.
  if (::fstat(int(m_handle), &st) != 0 || S_ISDIR(st.st_mode)) {
    Close();
    m_handle = kInvalidHandle;
    return false;
  }
  // The open also counts as failed when the descriptor cannot seek to its start. In that case the
  // handle is not closed here.
  return ::lseek(int(m_handle), 0, SEEK_SET) == 0;
}

bool TMyFile::OpenWrite(const std::string& filename) {
  return Open(filename, O_WRONLY | O_CREAT | O_TRUNC);
}

bool TMyFile::Read(void* p, int64_t size) {
  if (!IsOpen() || size < 0) return false;
  // True only when every byte arrived. A short read leaves the bytes that came in p and returns
  // false.
  return ReadFully(int(m_handle), p, size) == size;
}

bool TMyFile::Write(const void* p, int64_t size) {
  if (!IsOpen() || size < 0) return false;
  return WriteFully(int(m_handle), p, size) == size;
}

// Bytes that could not be read stay zero, so reading past the end yields 0 with no error reported.
uint8_t TMyFile::ReadBYTE() {
  uint8_t b[1] = {};
  if (IsOpen()) ReadFully(int(m_handle), b, 1);
  return b[0];
}

uint16_t TMyFile::ReadWORD() {
  uint8_t b[2] = {};
  if (IsOpen()) ReadFully(int(m_handle), b, 2);
  return le::Load16(b);
}

uint32_t TMyFile::ReadDWORD() {
  uint8_t b[4] = {};
  if (IsOpen()) ReadFully(int(m_handle), b, 4);
  return le::Load32(b);
}

void TMyFile::WriteBYTE(uint8_t data) {
  (void)Write(&data, 1);
}

void TMyFile::WriteWORD(uint16_t data) {
  uint8_t b[2];
  le::Store16(b, data);
  (void)Write(b, 2);
}

void TMyFile::WriteDWORD(uint32_t data) {
  uint8_t b[4];
  le::Store32(b, data);
  (void)Write(b, 4);
}

// The move is relative to the current position (SEEK_CUR), not the start of the file, and size may
// be negative.
bool TMyFile::Seek(int64_t size) {
  return IsOpen() && ::lseek(int(m_handle), off_t(size), SEEK_CUR) >= 0;
}

void TMyFile::Close() {
  if (IsOpen()) ::close(int(m_handle));
  // The handle is reset to 0, the closed state, whether or not it was open.
  m_handle = 0;
}

// ---------------------------------------------------------------------------
// TMyMemory

TMyMemory::TMyMemory(int32_t inc) : m_inc(std::max(inc, 1)) {
  // A buffer that cannot be had leaves capacity 0; every write then tries to
  // grow and reports false when it still cannot.
  (void)Reallocate(m_inc);
}

TMyMemory::~TMyMemory() {
  std::free(m_buffer);
}

bool TMyMemory::Reallocate(int64_t newCapacity) {
  // m_allocated is int32, so capacities beyond INT32_MAX are refused. realloc asks for at least
  // one byte, so a capacity of 0 still keeps a buffer.
  if (newCapacity < 0 || newCapacity > std::numeric_limits<int32_t>::max()) return false;
  void* p = std::realloc(m_buffer, size_t(std::max<int64_t>(newCapacity, 1)));
  if (p == nullptr) return false;
  m_buffer = static_cast<uint8_t*>(p);
  // Newly gained bytes are zeroed, so reads or jumps into grown space see zeros.
  if (newCapacity > m_allocated)
    std::memset(m_buffer + m_allocated, 0, size_t(newCapacity - m_allocated));
  m_allocated = int32_t(newCapacity);
  // Shrinking pulls the write end back inside the new capacity.
  m_writed = std::min(m_writed, m_allocated);
  return true;
}

bool TMyMemory::AllocateBuffer(int32_t size) {
  // Growth is at least m_inc. Example: capacity 16, m_writed 14, a 4-byte request needs 18, so
  // with m_inc 1024 the buffer grows to 1040.
  if (int64_t(m_writed) + size <= m_allocated) return true;
  return Reallocate(int64_t(m_allocated) + std::max(size, m_inc));
}

bool TMyMemory::WriteValue(const void* p, int32_t width, int32_t index) {
  // index is an offset from the write end. A nonzero index writes there without moving m_writed,
  // e.g. a negative one rewrites bytes already written.
  const int64_t offset = int64_t(m_writed) + index;
  if (offset < 0) return false;
  // Room is counted from m_writed, so a negative index asks for only width bytes of headroom.
  const int64_t room = int64_t(std::max(index, 0)) + width;
  if (room > std::numeric_limits<int32_t>::max() || !AllocateBuffer(int32_t(room))) return false;
  std::memcpy(m_buffer + offset, p, size_t(width));
  if (index == 0) m_writed += width;
  return true;
}

bool TMyMemory::WriteBYTE(uint8_t data, int32_t index) {
  return WriteValue(&data, 1, index);
}

bool TMyMemory::WriteShort(int8_t data, int32_t index) {
  return WriteValue(&data, 1, index);
}

bool TMyMemory::WriteWORD(uint16_t data, int32_t index) {
  uint8_t b[2];
  le::Store16(b, data);
  return WriteValue(b, 2, index);
}

bool TMyMemory::WriteSmall(int16_t data, int32_t index) {
  return WriteWORD(uint16_t(data), index);
}

bool TMyMemory::WriteDWORD(uint32_t data, int32_t index) {
  uint8_t b[4];
  le::Store32(b, data);
  return WriteValue(b, 4, index);
}

bool TMyMemory::WriteInteger(int32_t data, int32_t index) {
  return WriteDWORD(uint32_t(data), index);
}

bool TMyMemory::WriteFromBuffer(const void* buf, int32_t size) {
  if (size < 0) return false;
  if (size == 0) return true;
  return WriteValue(buf, size, 0);
}

void TMyMemory::ReadValue(void* p, int32_t width, int32_t index) {
  auto* dst = static_cast<uint8_t*>(p);
  const int64_t offset = int64_t(m_position) + index;
  for (int32_t i = 0; i < width; ++i) {
    const int64_t at = offset + i;
    // Bytes outside the written range read as zero instead of failing.
    dst[i] = at >= 0 && at < m_writed ? m_buffer[at] : 0;
  }
  // Only reads at index 0 advance the read position.
  if (index == 0) MovePosition(width);
}

uint8_t TMyMemory::ReadBYTE(int32_t index) {
  uint8_t b[1];
  ReadValue(b, 1, index);
  return b[0];
}

int8_t TMyMemory::ReadShort(int32_t index) {
  return int8_t(ReadBYTE(index));
}

uint16_t TMyMemory::ReadWORD(int32_t index) {
  uint8_t b[2];
  ReadValue(b, 2, index);
  return le::Load16(b);
}

int16_t TMyMemory::ReadSmall(int32_t index) {
  return int16_t(ReadWORD(index));
}

uint32_t TMyMemory::ReadDWORD(int32_t index) {
  uint8_t b[4];
  ReadValue(b, 4, index);
  return le::Load32(b);
}

int32_t TMyMemory::ReadInteger(int32_t index) {
  return int32_t(ReadDWORD(index));
}

bool TMyMemory::ReadToBuffer(void* buf, int32_t size) {
  // Unlike ReadValue, this fails outright when fewer than size written bytes remain, and then the
  // position does not move.
  if (size < 0 || m_position < 0 || size > ReadRemain()) return false;
  std::memcpy(buf, m_buffer + m_position, size_t(size));
  m_position += size;
  return true;
}

void TMyMemory::Seek(int32_t index) {
  // A forward jump grows the capacity, but only the read position moves; m_writed stays where it
  // was.
  if (index > 0) (void)AllocateBuffer(index);
  MovePosition(index);
}

void TMyMemory::MovePosition(int64_t delta) {
  // The result is clamped to the int32 range, so repeated moves cannot wrap around.
  m_position = int32_t(std::clamp<int64_t>(int64_t(m_position) + delta, INT32_MIN, INT32_MAX));
}

int32_t TMyMemory::ReadRemain() const {
  return int32_t(std::clamp<int64_t>(int64_t(m_writed) - m_position, INT32_MIN, INT32_MAX));
}

bool TMyMemory::WritedSeek(int32_t index) {
  const int64_t end = int64_t(m_writed) + index;
  // The write end may move back to 0 or forward. A forward move first ensures capacity, and the
  // bytes it covers are the zeros of newly grown space.
  if (end < 0 || end > std::numeric_limits<int32_t>::max()) return false;
  if (index > 0 && !AllocateBuffer(index)) return false;
  m_writed = int32_t(end);
  return true;
}

bool TMyMemory::SetWrited(int32_t pos) {
  // The write end may be placed anywhere within the capacity, including over bytes that were never
  // written.
  if (pos < 0 || pos > m_allocated) return false;
  m_writed = pos;
  return true;
}

bool TMyMemory::SetStreamSize(int32_t size) {
  if (size < 0) return false;
  // calloc gives zeroed memory of at least one byte. The old buffer is freed only after this
  // succeeds, so a failure keeps the contents.
  void* p = std::calloc(size_t(std::max(size, 1)), 1);
  if (p == nullptr) return false;
  std::free(m_buffer);
  m_buffer = static_cast<uint8_t*>(p);
  m_allocated = m_writed = size;
  m_position = 0;
  return true;
}

bool TMyMemory::LoadFromFile(const std::string& filename) {
  TMyFile file;
  if (!file.OpenRead(filename)) return false;
  struct stat st {};
  if (::fstat(int(file.m_handle), &st) != 0) return false;
  // Sizes past INT32_MAX are refused because the buffer's capacity is int32.
  if (st.st_size > std::numeric_limits<int32_t>::max()) return false;
  if (!SetStreamSize(int32_t(st.st_size))) return false;
  // A short read keeps the bytes that arrived by setting m_writed to their count, but still
  // returns false.
  const int64_t got = ReadFully(int(file.m_handle), m_buffer, m_allocated);
  if (got == m_allocated) return true;
  m_writed = int32_t(got);
  return false;
}

bool TMyMemory::SaveToFile(const std::string& filename) const {
  TMyFile file;
  // OpenWrite truncates the target on open, before any byte is written.
  if (!file.OpenWrite(filename)) return false;
  return file.Write(m_buffer, m_writed);
}

float TMyMemory::Progress() const {
  // An empty buffer reports 100. Otherwise the read position is given as a percentage of written
  // bytes: position 250 of 1000 gives 25.
  if (m_allocated == 0 || m_writed == 0) return 100.0f;
  return float(static_cast<long double>(m_position) / m_writed * 100);
}

TFileResult ReadChunkFixedHead(TStream& stream, uint32_t tag, int32_t chunkSize,
                               int32_t fixedHeadSize, uint8_t* buffer, int64_t& chunkStart) {
  const int64_t bodyStart = stream.GetPosition();
  if (bodyStart < 0) return FileFail(frSeek);
  // This is called right after the chunk's head was read, so the chunk began kChunkHeadSize bytes
  // before the current position.
  chunkStart = bodyStart - kChunkHeadSize;
  // A chunk too small for its fixed head is reported as frChunkSizeMismatch, while every failure
  // of CheckChunkSize becomes frChunkSize.
  if (chunkSize < fixedHeadSize) return FileFail(frChunkSizeMismatch);
  const SChunkHead head{tag, chunkSize};
  if (CheckChunkSize(stream, chunkStart, head, fixedHeadSize) != frSuccess)
    return FileFail(frChunkSize);
  if (!stream.ReadBuffer(buffer, fixedHeadSize)) return FileFail(frReadShort);
  return frSuccess;
}

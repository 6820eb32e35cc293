// Seekable byte streams: the abstract stream the file and chunk code works on,
// a growable memory stream, a stream over a caller's fixed block, and a file
// stream. None of them throws: short counts, -1 positions and false results
// report every failure.
#pragma once

#include <cstdint>

enum TSeekOrigin : int32_t { soBeginning, soCurrent, soEnd };

// File open modes: one access value or'ed with one sharing value. fmCreate
// creates the file or empties an existing one and opens it for reading and
// writing; its low byte still carries the sharing value (0xFF10 creates with
// exclusive sharing).
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to Count bytes at the position and advances it; returns how many
  // were read: fewer at the end of the data or on an error, 0 for Count <= 0.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  // Writes up to Count bytes at the position and advances it; returns how
  // many were written. A short count means the rest did not fit or failed.
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Moves the position; returns the new one, or -1 with the position kept
  // when the target lies before the start or the move failed. A position past
  // the end is allowed: reads there give nothing.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  // The size in bytes, or -1 when it cannot be had.
  virtual int64_t GetSize() = 0;
  // Sets the size (truncating or extending); false when the stream could not
  // be given that size.
  [[nodiscard]] virtual bool SetSize(int64_t NewSize) = 0;

  int64_t GetPosition() { return Seek(0, soCurrent); }
  [[nodiscard]] bool SetPosition(int64_t Pos) { return Pos >= 0 && Seek(Pos, soBeginning) == Pos; }

  // True only when exactly Count bytes were transferred.
  [[nodiscard]] bool ReadBuffer(void* Buffer, int64_t Count) {
    return Count >= 0 && Read(Buffer, Count) == Count;
  }
  [[nodiscard]] bool WriteBuffer(const void* Buffer, int64_t Count) {
    return Count >= 0 && Write(Buffer, Count) == Count;
  }
};

// A stream over one block of memory that grows as it is written. Bytes a write
// or SetSize adds between the old end and the new data are zero.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FSize; }
  // A position past the new size moves to the new end.
  [[nodiscard]] bool SetSize(int64_t NewSize) override;

  void* Memory() const { return FMemory; }
  int64_t Capacity() const { return FCapacity; }
  // Frees the memory; size and position 0.
  void Clear();

 protected:
  // The capacity hook every growth goes through: makes the memory
  // NewCapacity bytes (or more) and returns it. On failure it returns the
  // current memory and sets NewCapacity to the current capacity, and writes
  // then store only what fits.
  virtual uint8_t* Realloc(int64_t& NewCapacity);
  // True when the capacity is at least NewCapacity afterwards.
  bool SetCapacity(int64_t NewCapacity);
  // Makes the stream use Ptr as its memory with Size bytes of data and as
  // much capacity.
  void SetPointer(uint8_t* Ptr, int64_t Size);

  uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
  int64_t FCapacity = 0;
};

// A memory stream over the caller's block of len bytes. It never allocates,
// grows or frees: reads and seeks work within the block, a write that runs
// past its end stores what fits and reports the short count, and the block
// stays the caller's.
class CFixedMemStream : public TMemoryStream {
 public:
  CFixedMemStream(void* ptr, int64_t len);
  ~CFixedMemStream() override;

  // Returns the block and leaves the stream with no memory and size 0.
  void* Detach();
  // Does nothing: the block's length is the size. True only when NewSize is
  // already the size.
  [[nodiscard]] bool SetSize(int64_t NewSize) override;

 protected:
  uint8_t* Realloc(int64_t& NewCapacity) override;
};

// A stream over an open file descriptor, which it owns and closes.
class TFileStream : public TStream {
 public:
  explicit TFileStream(int Handle) : FHandle(Handle) {}
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override;
  // Truncates or extends the file and moves the position to NewSize.
  [[nodiscard]] bool SetSize(int64_t NewSize) override;

  int Handle() const { return FHandle; }

 private:
  int FHandle;
};

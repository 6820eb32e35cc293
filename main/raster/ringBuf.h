// Two small stores of the raster core.
//
// CRingBuf is a ring of fixed-size elements with a cursor. The elements at and
// behind the cursor are history that can be stepped back through (backCnt of
// them, the current one included); the elements ahead of it are history that
// can be stepped forward through again (foreCnt). Adding a value discards what
// lies ahead; once the ring is full the oldest values are overwritten.
// CRingBufDWORD is the ring of 32-bit values the event recorder keeps its event
// start offsets in.
//
// SByteRect is a rectangle of bytes (rows one after the other, no gaps) that
// saves an area of an 8-bit channel or the alpha bytes of an area of a tiled
// 32-bit image, so that the area can be put back later.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

class TChannel;
class CBlockVMTC;

// A ring of backMax + foreMax slots of elmLen bytes.
//
// Invariants: 0 <= backCnt and 0 <= foreCnt; backCnt + foreCnt never exceeds
// the number of slots, so every value the counts claim lives in a slot of its
// own and stepping never reaches a slot that was overwritten. backCnt stays
// within backMax except after realloc kept forward values beside a full
// history: stepping forward through them then lets backCnt reach the slot
// count, and the next addValue trims it back to backMax.
//
// The buffer is valid when it has memory and backMax > 0. Every value
// operation on an invalid buffer answers false and changes nothing.
class CRingBuf {
 public:
  // No memory: not valid until alloc or realloc.
  explicit CRingBuf(uint32_t elm);
  // As CRingBuf (elm) followed by alloc (elm, bk, fr).
  CRingBuf(uint32_t elm, int32_t bk, int32_t fr);
  virtual ~CRingBuf();
  CRingBuf(const CRingBuf&) = delete;
  CRingBuf& operator=(const CRingBuf&) = delete;

  // bk history slots and fr forward slots of elm bytes each, zero-filled; the
  // cursor on the first slot and both counts 0. Refused (false, nothing
  // changes) unless elm >= 1, bk >= 1, fr >= 0, the slot count fits a signed
  // and the byte size an unsigned 32-bit number. Otherwise the old memory goes
  // first, so a shortage leaves an unallocated buffer (as after freeBuf,
  // keeping elm as the element size).
  bool alloc(uint32_t elm, int32_t bk, int32_t fr);
  // Frees the memory and zeroes every field, the element size included.
  void freeBuf();
  bool isValid() const;
  // Cursor to the first slot, both counts 0; the old values stay in memory
  // but can no longer be reached. Returns isValid.
  bool restart();

  // Copies elmLen bytes from src into the current slot; an empty buffer then
  // counts 1. The forward values stay, except that the farthest one is dropped
  // when the ring is so full that it lives in the slot just written.
  bool setValue(const void* src);
  // Advances the cursor one slot (wrapping) and copies src there; backCnt + 1
  // up to backMax; the forward values are discarded.
  bool addValue(const void* src);
  // Steps back one slot discarding the current value and the forward values;
  // false when empty.
  bool delValue();
  // Steps back one slot, keeping the current value as the nearest forward
  // one; false when empty.
  bool last();
  // Steps forward one slot; false when nothing lies ahead.
  bool next();
  // The current value into dst; false (dst untouched) when empty.
  bool getTopValue(void* dst) const;
  // The value idx slots from the cursor into dst: 0 is the current value,
  // -1 .. -(backCnt - 1) the older history, 1 .. foreCnt the forward values.
  // Out of range or empty: false, dst untouched. The cursor does not move.
  bool getValue(int32_t idx, void* dst) const;
  // Drops the forward values; returns how many there were.
  int32_t clearForeCnt();
  // New capacities keeping the newest history: the min (backCnt, bk) newest
  // values, the current one last among them, then the min (foreCnt, fr)
  // nearest forward values. True at once when bk and fr are the capacities
  // already held. Refused (false, nothing changes) unless bk >= 1, fr >= 0,
  // the element size is set and the sizes fit as for alloc; refused too when
  // forward values would be kept without a current one, and on a memory
  // shortage. A buffer without memory (and with an element size) gets an
  // empty ring of the new capacities.
  bool realloc(int32_t bk, int32_t fr);

  int32_t getBackCnt() const { return backCnt; }
  int32_t getForeCnt() const { return foreCnt; }
  int32_t getBackMax() const { return backMax; }
  int32_t getForeMax() const { return foreMax; }
  uint32_t getElmLen() const { return elmLen; }
  uint32_t getBufLen() const { return bufLen; }

 protected:
  // The slots the ring has (backMax + foreMax).
  int64_t slotCount() const { return int64_t(backMax) + foreMax; }
  // The slot offset slots away from the cursor, wrapping either way;
  // |offset| < slotCount.
  uint8_t* slotFromTop(int64_t offset) const;

  uint32_t bufLen;
  uint8_t* bufPtr;
  uint32_t elmLen;
  int32_t backMax;
  int32_t foreMax;
  int32_t backCnt;
  int32_t foreCnt;
  uint8_t* topPtr;
};

// A CRingBuf of 32-bit values (elmLen 4). Its own alloc hides the base's, so
// the element size cannot be changed through it.
class CRingBufDWORD : public CRingBuf {
 public:
  CRingBufDWORD() : CRingBuf(4) {}
  CRingBufDWORD(int32_t bk, int32_t fr) : CRingBuf(4, bk, fr) {}
  ~CRingBufDWORD() override = default;

  bool alloc(int32_t bk, int32_t fr) { return CRingBuf::alloc(4, bk, fr); }
  bool setValue(Cardinal val);
  bool addValue(Cardinal val);
  bool getValue(int32_t idx, Cardinal& val) const;
  // The value in the current slot. Callers ask only a valid buffer; an empty
  // one answers whatever its current slot holds. Asking a buffer without
  // 4-byte memory is a bug: it asserts in debug builds and answers 0.
  Cardinal getTopValue() const;
};

// width x height bytes, row y starting at data + y * width; data is nil when
// empty. The record owns data, a block from TryGetMem (released with FreeMem).
// Copying the record copies only the pointer: one copy frees it.
struct SByteRect {
  int32_t width;
  int32_t height;
  uint8_t* data;
};
using PSByteRect = SByteRect*;

// Empties the record without freeing anything.
void ByteRectInit(SByteRect& r);
// Frees data, then as ByteRectInit.
void ByteRectFree(SByteRect& r);
// w x h bytes, contents undefined. True at once when the record already holds
// memory of that size; otherwise the old data is freed, the size recorded and
// the memory allocated; a shortage leaves data nil with the new size.
// Negative or oversized requests answer false and leave the record as it was.
[[nodiscard]] bool ByteRectAlloc(SByteRect& r, int32_t w, int32_t h);
inline bool ByteRectIsValid(const SByteRect& r) {
  return r.data != nullptr;
}
// width * height; 0 when data is nil.
inline int64_t ByteRectByteSize(const SByteRect& r) {
  return r.data == nullptr ? 0 : int64_t(r.width) * r.height;
}
// Frees the old data and takes over data (a TryGetMem block of at least
// size.x * size.y bytes) with its size. A negative size is refused: false, and
// data stays the caller's. Attaching the block already held only changes the
// size.
[[nodiscard]] bool ByteRectAttach(SByteRect& r, const sSize& size, uint8_t* data);
// Hands data to the caller (who frees it with FreeMem) and empties the record.
[[nodiscard]] uint8_t* ByteRectDetach(SByteRect& r);
// data + x + y * width; no check.
inline uint8_t* ByteRectItem(const SByteRect& r, int32_t x, int32_t y) {
  return r.data + x + int64_t(y) * r.width;
}

// Clips box in place to the channel (false when nothing remains), sizes the
// record to it and copies the box's bytes in. Returns the allocation's result.
bool ByteRectSaveChannel(SByteRect& r, const TChannel& channel, sBox& box);
// Copies the record back into the channel with its top-left corner at
// (box.x, box.y) (box's size is not used), clipped to the channel. False when
// the record is empty or nothing of it lies inside.
bool ByteRectRestoreChannel(const SByteRect& r, TChannel& channel, const sBox& box);

// Clips box in place to the image (false when nothing remains), sizes the
// record to it and fills it with the alpha bytes of the box. Commits no tile.
// Returns the allocation's result; false for an image that is not enabled.
bool ByteRectSaveAlpha(SByteRect& r, const CBlockVMTC& image, sBox& box);
// Writes the record as the alpha of the image with its top-left corner at
// (box.x, box.y) (box's size is not used), clipped to the image; the colours
// stay. Tiles the change reaches are committed first, all or none: when one
// cannot be, no pixel changes and the result is false. Uniform tiles are
// released afterwards (shrinkMemory (false)). False too when the record is
// empty, the image not enabled or nothing of the record lies inside.
bool ByteRectRestoreAlpha(const SByteRect& r, CBlockVMTC& image, const sBox& box);
// Exchanges the record's bytes with the alpha of every pixel of the image; the
// record must have exactly the image's size. Swapping twice restores both, so
// one record serves as undo and redo of an alpha change. Commits the tiles it
// changes first, all or none (false and nothing changed when one cannot be),
// then releases uniform tiles (shrinkMemory (false)).
bool ByteRectSwapAlpha(SByteRect& r, CBlockVMTC& image);

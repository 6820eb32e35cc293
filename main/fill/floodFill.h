// The tolerance flood fill behind the magic wand, the bucket and the seed
// eraser: from one seed pixel of a 32-bit image, every pixel 4-connected to it
// whose colour lies within a tolerance of the seed's colour is written as 255
// into an 8-bit target channel. An optional anti-alias pass then writes graded
// values into unfilled pixels along the edge of the filled region.
//
// Colours are compared premultiplied: channel c of a pixel with alpha A counts
// as c * A div 255, so fully transparent pixels all look alike whatever their
// colour. A pixel matches when its alpha and its three premultiplied channels
// each differ from the seed's by at most the tolerance.
//
// Coordinates: the fill works in image coordinates; image pixel (x, y) is
// target pixel (x + lx, y + ly) with (lx, ly) the layer offset, and, for the
// selection-bound filler, selection pixel (x + sx, y + sy) with (sx, sy) the
// selection's offset. Target writes outside the target channel are dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"

class CBlockVCH;

// The kinds of anti-alias run, values 0 to 9.
enum TFillState : uint8_t {
  stToLeft,
  stToRight,
  stToUp,
  stToDown,
  stConvexX,
  stConvexY,
  stDentX,
  stDentY,
  stSinglarX,
  stSinglarY,
};
// A set of TFillState, one bit per value (values above 15 are not held).
using TFillStates = uint16_t;

inline TFillStates FillStatesWith(TFillStates set, TFillState s) {
  return s < 16 ? TFillStates(set | (1u << s)) : set;
}

// One run of pixels. For the fill and horizontal anti-alias runs startX..endX
// are columns and y the row; for vertical anti-alias runs startX..endX are
// rows and y the column.
struct SFloodFillRange {
  int32_t startX = 0;
  int32_t endX = 0;  // inclusive
  int32_t y = 0;
  TFillStates state = 0;
};

// A FIFO of runs in one flat array, compacted in place when its end is
// reached. A queue that is full after compaction doubles its array instead of
// writing past it: a fill over a busy picture can hold more runs at once than
// the initial size, and must still give the same result.
class CFloodFillRangeQueue {
 public:
  explicit CFloodFillRangeQueue(uint32_t initialSize = 1000);

  // May throw std::bad_alloc when the array must grow; the queue is then as
  // it was.
  void Enqueue(const SFloodFillRange& range);
  // The oldest run, removed; a run of zeros on an empty queue.
  SFloodFillRange Dequeue();
  // The oldest run, kept; a run of zeros on an empty queue.
  [[nodiscard]] SFloodFillRange first() const;

  [[nodiscard]] bool empty() const { return FSize == 0; }
  [[nodiscard]] uint32_t size() const { return FSize; }
  // The capacity now: the initial size, or more once the queue has grown.
  [[nodiscard]] uint32_t length() const { return FLength; }

 private:
  std::vector<SFloodFillRange> FArrayFd;
  uint32_t FLength;
  uint32_t FSize = 0;
  uint32_t FHead = 0;
};

// The base of the fillers. A filler serves one fill: created, configured
// (FIsAntiAlias), FloodFill once, freed. It owns no document data.
class CAbstractFloodFiller {
 public:
  CAbstractFloodFiller(const CAbstractFloodFiller&) = delete;
  CAbstractFloodFiller& operator=(const CAbstractFloodFiller&) = delete;
  virtual ~CAbstractFloodFiller() = default;

  // Fills from seed (image coordinates) and, with FIsAntiAlias, runs the
  // anti-alias pass. False, with the target unchanged, when the seed lies
  // outside the fill range (nothing to fill from) or when memory runs out;
  // true once the fill is done.
  [[nodiscard]] virtual bool FloodFill(const TPoint& seed) = 0;
  // The algorithm version the document records with its fill events.
  [[nodiscard]] uint16_t getVersion() const { return version; }

  bool FIsAntiAlias = false;

  // The inclusive fill range; no pixel outside it is filled or examined.
  [[nodiscard]] const sRect& fillRange() const { return FFillRange; }
  // The capacity the run queue ended with (it starts at (width + height) * 5).
  [[nodiscard]] uint32_t rangeQueueLength() const { return FRanges.length(); }

 protected:
  CAbstractFloodFiller(const TMTC& image, uint8_t tolerance, const TPoint& layerOffset,
                       TChannel& target);

  // The fill proper, shared by both fillers.
  bool RunFill(const TPoint& seed);

  uint16_t version = 0;
  const TMTC& FImageTC;
  int32_t FImageWidth;
  int32_t FImageHeight;
  TChannel& FMaskCH;
  // The selection as the fill judges it: FMaskJudge's pixel (0, 0) is the
  // selection pixel FJudgeOrigin. Empty without a selection.
  TChannel FMaskJudge;
  TPoint FJudgeOrigin{0, 0};
  bool FHasJudge = false;
  TPoint FLyrViewPos;
  TPoint FMskViewPos{0, 0};
  CFloodFillRangeQueue FRanges;
  sRect FFillRange;
  uint8_t FTolerance;
  sBGRA FStartColor{};
  std::vector<uint8_t> FPixelsChecked;  // 1 = filled, index x + y * width

 private:
  [[nodiscard]] bool fillable(int32_t x, int32_t y) const;
  void lineFill(int32_t x, int32_t y);
  void writeFilled();
  void antiAlias();
  [[nodiscard]] bool filledAt(int32_t px, int32_t py, int32_t nx, int32_t ny) const;
  void applyRange(const SFloodFillRange& r, TFillState s);
  [[nodiscard]] uint8_t* targetAt(int32_t x, int32_t y) const;
};

// The plain queue-linear filler: the fill range is the whole image.
class CQLFloodFiller : public CAbstractFloodFiller {
 public:
  CQLFloodFiller(const TMTC& image, uint8_t tolerance, const TPoint& layerOffset,
                 TChannel& target);
  [[nodiscard]] bool FloodFill(const TPoint& seed) override;
};

// The filler bound to a selection: a pixel whose selection value is 0 stops
// the fill, and the fill range is the selection's bounding box (one column
// and one row past its last selected ones) within the paper and the image.
class CQLFloodFillerWithMask : public CQLFloodFiller {
 public:
  // The selection is read when the fill runs; it must outlive the filler.
  CQLFloodFillerWithMask(const TMTC& image, const CBlockVCH& selection, uint8_t tolerance,
                         const sRect& paperRect, const TPoint& selectionOffset,
                         const TPoint& layerOffset, TChannel& target);
  [[nodiscard]] bool FloodFill(const TPoint& seed) override;

 private:
  // Copies the selection values the fill range can reach.
  [[nodiscard]] bool prepareJudge();

  const CBlockVCH& FSelection;
};

namespace detail {
// The premultiplied form of a pixel the match rule compares.
inline sBGRA PremultipliedForMatch(sBGRA p) {
  sBGRA s;
  s.A = p.A;
  s.R = uint8_t(p.R * p.A / 255);
  s.G = uint8_t(p.G * p.A / 255);
  s.B = uint8_t(p.B * p.A / 255);
  return s;
}
}  // namespace detail

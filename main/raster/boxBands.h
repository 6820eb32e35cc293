// A box of an image split into bands of rows and run over a band pool: the
// form in which a composite, a filter or a reduction of a large image uses
// more than one core.
//
// The cuts lie at the multiples of bandRows counted from row 0 of the image,
// not from the box, so a row always falls in the same band whatever box is
// asked for and whatever the thread count. A band is computed by the same code
// on any thread; an operation whose result depends on where a piece of work
// starts (the dissolve pattern of a dithered layer restarts its generator at
// every blit) gives the same pixels at every thread count as long as bandRows
// stays the same, and per-pixel operations give the pixels of the whole box in
// one piece.
//
// What a band body may do: write the band's rows of plain images; read
// anything no band writes; commit and write tiles of a tiled image when no
// other band touches the same tile (bandRows a multiple of the tile edge, on a
// grid aligned with the box's image). Tile commits that fail inside a band
// count in the caller's CCommitWarningScope, so the call warns once, on the
// calling thread. The dissolve state of a blit belongs to the thread that runs
// it (SetDitherMixParams), so bands may blit dithered layers.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "main/raster/blocks.h"
#include "main/raster/geomRecords.h"
#include "main/system/bandPool.h"

// The bands of a box: band i holds the box's rows from max(box.y, first cut
// + (i - 1) * bandRows) on, the cuts being the multiples of bandRows. An
// empty box has no band; bandRows below 1 makes the whole box one band.
struct SBoxBands {
  sBox box;
  int32_t bandRows;
  int32_t count;

  SBoxBands(const sBox& b, int32_t rows) : box(b), bandRows(rows), count(0) {
    if (box.w <= 0 || box.h <= 0) return;
    if (bandRows < 1) {
      bandRows = box.h;
      count = 1;
      return;
    }
    const int64_t end = int64_t{box.y} + box.h;
    count = int32_t(FloorDiv(end - 1) - FloorDiv(box.y) + 1);
  }

  // The rows of band i (empty outside 0 .. count - 1).
  [[nodiscard]] sBox Band(int32_t i) const {
    if (i < 0 || i >= count) return sBox{box.x, box.y, box.w, 0};
    const int64_t end = int64_t{box.y} + box.h;
    if (count == 1) return box;
    const int64_t cut = (FloorDiv(box.y) + i) * bandRows;
    const int64_t y0 = std::max<int64_t>(cut, box.y);
    const int64_t y1 = std::min<int64_t>(cut + bandRows, end);
    return sBox{box.x, int32_t(y0), box.w, int32_t(y1 - y0)};
  }

 private:
  // Rounds towards minus infinity, so that negative rows are cut the same way.
  [[nodiscard]] int64_t FloorDiv(int64_t y) const {
    return y >= 0 ? y / bandRows : -((-y + bandRows - 1) / bandRows);
  }
};

// Runs body(band) for every band of box over pool (see SBoxBands) and returns
// when all have finished: true when every band ran, false when the options'
// cancel flag left bands out. A failed tile commit in any band counts in the
// calling thread's CCommitWarningScope (or warns once, when there is none).
template <class Body>
bool RunBoxBands(platform::BandPool& pool, const sBox& box, int32_t bandRows, Body&& body,
                 const platform::BandRunOptions& options = {}) {
  const SBoxBands bands(box, bandRows);
  std::atomic<int64_t> failures{0};
  // Also when a band throws: the commits that failed before still count.
  struct SNoteAtEnd {
    std::atomic<int64_t>& sum;
    ~SNoteAtEnd() { NoteCommitFailures(sum.load()); }
  } noteAtEnd{failures};
  return pool.Run(
      bands.count,
      [&](int32_t i) {
        CCommitFailureHandOver handOver(failures);
        body(bands.Band(i));
      },
      options);
}

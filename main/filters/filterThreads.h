// The filter workers: a manager that runs a list of workers over the band
// pool and waits for all of them, and the worker base whose count-down ends
// that wait. The manager owns no threads of its own: its workers are the bands
// of one job of a platform::BandPool, so a pool of one thread runs them inline
// on the caller, one after the other.
//
// Filters split their work into workers by the work alone (bands of rows at
// fixed cuts, colour channels), never by the thread count, so the pixels do
// not depend on how many threads there are.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "main/filters/filterParams.h"
#include "main/raster/geomRecords.h"

namespace platform {
class BandPool;
}

class CBlockVMTC;

// The pool a block asks for: its own, else the process's.
[[nodiscard]] platform::BandPool& FilterBandPool(const sFlt4Params& param);
// The same for a pool given on its own (null: the process's).
[[nodiscard]] platform::BandPool& FilterBandPool(platform::BandPool* pool);

class TBaseFilterThread {
 public:
  virtual ~TBaseFilterThread() = default;

  // The worker's pixel work; false when it failed (out of memory, a tile
  // that could not be committed).
  [[nodiscard]] virtual bool Execute() = 0;

  // Runs Execute and counts down, also when Execute fails or throws: the
  // counter is decremented once whatever happens, so the manager's wait
  // always ends. Answers Execute's result (false for an exception).
  bool Run(std::atomic<int32_t>& counter);

  [[nodiscard]] bool Finished() const { return finished_; }

 private:
  bool finished_ = false;
};

class TFilterThreadManager {
 public:
  explicit TFilterThreadManager(platform::BandPool& pool) : pool_(pool) {}

  // Appends the worker; false (nothing added) for a null one or when the list
  // cannot grow.
  bool add(std::unique_ptr<TBaseFilterThread> thread);

  // Runs every listed worker and returns when all have counted down. False
  // for an empty list and when a worker failed; then the workers stay in the
  // list (freed with the manager). True: the list is cleared, so the manager
  // can be filled and executed again.
  [[nodiscard]] bool execute();

  // The workers not yet finished: the list's size before execute, 0 after.
  [[nodiscard]] int32_t Pending() const { return counter_.load(); }
  [[nodiscard]] size_t Count() const { return list_.size(); }
  // Threads the pool runs the workers on (1: inline).
  [[nodiscard]] int32_t ProcessorCount() const;

 private:
  platform::BandPool& pool_;
  std::vector<std::unique_ptr<TBaseFilterThread>> list_;
  std::atomic<int32_t> counter_{0};
};

// Rows per band of the row filters: a multiple of the tile edges of layer
// images (32), so no two bands commit the same tile.
inline constexpr int32_t kFilterBandRows = 64;
// The band height for a layer: kFilterBandRows, or the tile edge when the
// tiles are taller and a multiple of it; 0 (one band) otherwise.
[[nodiscard]] int32_t FilterBandRows(const CBlockVMTC& layer);
// The same for the block's layer; kFilterBandRows for a block without one.
[[nodiscard]] int32_t FilterBandRows(const sFlt4Params& param);

// count workers of one manager over pool, worker i running body(i); true when
// every worker answered true (and for count 0), false when one did not and
// also when memory for the workers runs out.
[[nodiscard]] bool RunFilterWorkers(platform::BandPool& pool, int32_t count,
                                    const std::function<bool(int32_t)>& body);
// The same over the block's pool.
[[nodiscard]] bool RunFilterWorkers(const sFlt4Params& param, int32_t count,
                                    const std::function<bool(int32_t)>& body);

// Runs body(y0, y1) for the rows of rect cut at the multiples of bandRows
// (counted from row 0 of the image, so a row always lands in the same band;
// below 1: one band), each band a worker of one manager over pool. True when
// every band answered true; false also when memory for the workers runs out
// (no band ran then).
[[nodiscard]] bool RunFilterRowBands(platform::BandPool& pool, int32_t bandRows, const sRect& rect,
                                     const std::function<bool(int32_t y0, int32_t y1)>& body);
// The same over the block's pool in the bands of its layer (FilterBandRows).
[[nodiscard]] bool RunFilterRowBands(const sFlt4Params& param, const sRect& rect,
                                     const std::function<bool(int32_t y0, int32_t y1)>& body);

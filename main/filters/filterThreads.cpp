/*
 * Runs filter work as the bands of one platform::BandPool job and reports whether every band
 * succeeded. RunFilterRowBands cuts a rectangle into row bands, and RunFilterWorkers wraps each
 * index in a TWorker. TFilterThreadManager then hands them all to pool_.Run and collects one
 * result flag per worker. Each worker's Run takes one off the manager's shared counter, exceptions
 * included.
 */
#include "main/filters/filterThreads.h"

#include <new>

#include "main/raster/boxBands.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

platform::BandPool& FilterBandPool(platform::BandPool* pool) {
  return pool != nullptr ? *pool : platform::SharedBandPool();
}

platform::BandPool& FilterBandPool(const sFlt4Params& param) {
  return FilterBandPool(param.pool);
}

bool TBaseFilterThread::Run(std::atomic<int32_t>& counter) {
  bool ok = false;
  // Any exception from Execute is caught here, so none escapes into the pool's band, and the flag
  // and count-down below happen on every path.
  try {
    ok = Execute();
  } catch (...) {
    ok = false;
  }
  finished_ = true;
  counter.fetch_sub(1);
  return ok;
}

bool TFilterThreadManager::add(std::unique_ptr<TBaseFilterThread> thread) {
  if (!thread) return false;
  try {
    list_.push_back(std::move(thread));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int32_t TFilterThreadManager::ProcessorCount() const { return pool_.ThreadCount(); }

bool TFilterThreadManager::execute() {
  if (list_.empty()) return false;
  const auto n = int32_t(list_.size());
  // The counter starts at the worker count, and each Run removes one, so Pending reads 0 once
  // every worker has run.
  counter_.store(n);
  // One flag per worker, written only by the band that runs it.
  std::unique_ptr<bool[]> ok(new (std::nothrow) bool[size_t(n)]);
  // When the flags cannot be allocated, nothing runs, and the counter is reset so Pending does not
  // report workers that never start.
  if (!ok) {
    counter_.store(0);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) ok[size_t(i)] = false;
  pool_.Run(n, [&](int32_t i) { ok[size_t(i)] = list_[size_t(i)]->Run(counter_); });
  for (int32_t i = 0; i < n; ++i)
    if (!ok[size_t(i)]) return false;
  list_.clear();
  return true;
}

namespace {
class TWorker final : public TBaseFilterThread {
 public:
  TWorker(const std::function<bool(int32_t)>& body, int32_t i) : body_(body), i_(i) {}
  bool Execute() override { return body_(i_); }

 private:
  // Only a reference is kept, so the std::function must outlive the worker. In RunFilterWorkers
  // the manager and its workers are destroyed before that call returns.
  const std::function<bool(int32_t)>& body_;
  int32_t i_;
};
}  // namespace

int32_t FilterBandRows(const CBlockVMTC& layer) {
  const int32_t tile = layer.BlockSize().y;
  // For example, 32-row tiles give bands of 64 (64 % 32 == 0), and 128-row tiles give bands of
  // 128. 48-row tiles fit neither rule and give 0, meaning one band. Either way, band cuts fall on
  // tile cuts.
  if (tile > 0 && kFilterBandRows % tile == 0) return kFilterBandRows;
  if (tile > 0 && tile % kFilterBandRows == 0) return tile;
  return 0;
}

int32_t FilterBandRows(const sFlt4Params& param) {
  return param.layerTC == nullptr ? kFilterBandRows : FilterBandRows(*param.layerTC);
}

bool RunFilterWorkers(platform::BandPool& pool, int32_t count,
                      const std::function<bool(int32_t)>& body) {
  // A count of zero or below runs nothing and counts as success.
  if (count <= 0) return true;
  try {
    TFilterThreadManager manager(pool);
    for (int32_t i = 0; i < count; ++i)
      if (!manager.add(std::make_unique<TWorker>(body, i))) return false;
    return manager.execute();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool RunFilterWorkers(const sFlt4Params& param, int32_t count,
                      const std::function<bool(int32_t)>& body) {
  return RunFilterWorkers(FilterBandPool(param), count, body);
}

bool RunFilterRowBands(platform::BandPool& pool, int32_t bandRows, const sRect& rect,
                       const std::function<bool(int32_t y0, int32_t y1)>& body) {
  if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0) return true;
  // sRect's right and bottom edges become a width and height for SBoxBands. Each band's y and h
  // are turned back into the half-open rows y0..y1 for body.
  const SBoxBands bands(sBox{{{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0}}}, bandRows);
  return RunFilterWorkers(pool, bands.count, [&](int32_t i) {
    const sBox b = bands.Band(i);
    return body(b.y, b.y + b.h);
  });
}

bool RunFilterRowBands(const sFlt4Params& param, const sRect& rect,
                       const std::function<bool(int32_t y0, int32_t y1)>& body) {
  return RunFilterRowBands(FilterBandPool(param), FilterBandRows(param), rect, body);
}

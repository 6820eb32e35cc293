#include "main/filters/filterThreads.h"

#include <new>

#include "main/raster/boxBands.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

platform::BandPool& FilterBandPool(const sFlt4Params& param) {
  return param.pool != nullptr ? *param.pool : platform::SharedBandPool();
}

bool TBaseFilterThread::Run(std::atomic<int32_t>& counter) {
  bool ok = false;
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
  counter_.store(n);
  // One flag per worker, written only by the band that runs it.
  std::unique_ptr<bool[]> ok(new (std::nothrow) bool[size_t(n)]);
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
class TRowBandThread final : public TBaseFilterThread {
 public:
  TRowBandThread(const std::function<bool(int32_t, int32_t)>& body, int32_t y0, int32_t y1)
      : body_(body), y0_(y0), y1_(y1) {}
  bool Execute() override { return body_(y0_, y1_); }

 private:
  const std::function<bool(int32_t, int32_t)>& body_;
  int32_t y0_, y1_;
};
}  // namespace

int32_t FilterBandRows(const sFlt4Params& param) {
  if (param.layerTC == nullptr) return kFilterBandRows;
  const int32_t tile = param.layerTC->BlockSize().y;
  if (tile > 0 && kFilterBandRows % tile == 0) return kFilterBandRows;
  if (tile > 0 && tile % kFilterBandRows == 0) return tile;
  return 0;
}

bool RunFilterRowBands(const sFlt4Params& param, const sRect& rect,
                       const std::function<bool(int32_t y0, int32_t y1)>& body) {
  if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0) return true;
  const SBoxBands bands(sBox{{{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0}}},
                        FilterBandRows(param));
  try {
    TFilterThreadManager manager(FilterBandPool(param));
    for (int32_t i = 0; i < bands.count; ++i) {
      const sBox b = bands.Band(i);
      if (!manager.add(std::make_unique<TRowBandThread>(body, b.y, b.y + b.h))) return false;
    }
    return manager.execute();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool RunFilterWorkers(const sFlt4Params& p, int32_t count, const std::function<bool(int32_t)>& body) {
  class TWorker final : public TBaseFilterThread {
   public:
    TWorker(const std::function<bool(int32_t)>& body, int32_t i) : body_(body), i_(i) {}
    bool Execute() override { return body_(i_); }

   private:
    const std::function<bool(int32_t)>& body_;
    int32_t i_;
  };
  if (count <= 0) return true;
  TFilterThreadManager manager(FilterBandPool(p));
  for (int32_t i = 0; i < count; ++i)
    if (!manager.add(std::make_unique<TWorker>(body, i))) return false;
  return manager.execute();
}

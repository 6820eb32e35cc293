#include "main/system/bandPool.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>

namespace platform {

namespace {

// Set while this thread runs a band: a Run from inside it goes inline.
thread_local int32_t gBandDepth = 0;

struct BandDepthScope {
  BandDepthScope() { ++gBandDepth; }
  ~BandDepthScope() { --gBandDepth; }
  BandDepthScope(const BandDepthScope&) = delete;
  BandDepthScope& operator=(const BandDepthScope&) = delete;
};

bool Cancelled(const BandRunOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_acquire);
}

}  // namespace

int32_t ParseThreadCount(const char* text, int32_t processorCount) {
  const int32_t fallback = std::clamp(processorCount, 1, kMaxBandThreads);
  if (text == nullptr) return fallback;
  const char* end = text + std::strlen(text);
  int64_t value = 0;
  const auto [stop, ec] = std::from_chars(text, end, value);
  if (text == end || stop != end) return fallback;
  if (ec == std::errc::result_out_of_range) return text[0] == '-' ? fallback : kMaxBandThreads;
  if (ec != std::errc() || value < 1) return fallback;
  return int32_t(std::min<int64_t>(value, kMaxBandThreads));
}

int32_t ThreadCountFromEnvironment() {
  return ParseThreadCount(
      std::getenv("QR_THREADS"),
      int32_t(std::min<unsigned>(std::thread::hardware_concurrency(), unsigned(kMaxBandThreads))));
}

BandSpan SplitRange(int32_t begin, int32_t end, int32_t count, int32_t index) {
  if (count < 1 || index < 0 || index >= count || end <= begin) return BandSpan{begin, begin};
  const int64_t n = int64_t{end} - begin;
  return BandSpan{int32_t(begin + n * index / count), int32_t(begin + n * (index + 1) / count)};
}

// One Run's job. It lives on the caller's stack; the caller leaves Run only
// when no band of it runs and it is out of the list, so no worker holds it
// after that. Every field but the constants is guarded by the pool's mutex.
struct BandPool::Job {
  const BandBody& body;
  const BandRunOptions& options;
  const int32_t count;
  int32_t next = 0;      // the next band to hand out
  int32_t running = 0;   // bands begun and not finished
  int32_t finished = 0;  // bands finished
  bool closed = false;   // no further band begins (all handed out, cancelled or failed)
  std::exception_ptr error;
  // The caller waits here for a band of its job to finish.
  std::condition_variable changed;
  Job* nextJob = nullptr;
  bool linked = false;

  Job(const BandBody& b, const BandRunOptions& o, int32_t n) : body(b), options(o), count(n) {}
};

BandPool::BandPool(int32_t threadCount) noexcept {
  const int32_t wanted = std::clamp(threadCount, 1, kMaxBandThreads) - 1;
  try {
    workers_.reserve(size_t(wanted));
    for (int32_t i = 0; i < wanted; ++i)
      workers_.emplace_back([this] { WorkerLoop(); });
  } catch (const std::system_error&) {
    // Fewer threads do the same work; the pool keeps those it started.
  } catch (const std::bad_alloc&) {
  }
}

BandPool::~BandPool() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  work_.notify_all();
  for (std::thread& t : workers_)
    t.join();
}

int32_t BandPool::ClaimLocked(Job& job) {
  if (job.closed) return -1;
  if (job.error != nullptr || job.next >= job.count) {
    job.closed = true;
  } else if (Cancelled(job.options)) {
    job.closed = true;
  }
  if (job.closed) {
    UnlinkLocked(job);
    return -1;
  }
  ++job.running;
  return job.next++;
}

void BandPool::UnlinkLocked(Job& job) {
  if (!job.linked) return;
  Job* before = nullptr;
  for (Job* j = first_; j != &job; j = j->nextJob)
    before = j;
  (before != nullptr ? before->nextJob : first_) = job.nextJob;
  if (last_ == &job) last_ = before;
  job.nextJob = nullptr;
  job.linked = false;
}

void BandPool::RunBand(Job& job, int32_t band, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  std::exception_ptr error;
  {
    BandDepthScope inBand;
    try {
      job.body.call(job.body.object, band);
    } catch (...) {
      error = std::current_exception();
    }
  }
  lock.lock();
  --job.running;
  ++job.finished;
  if (error != nullptr && job.error == nullptr) job.error = error;
  // Under the lock, so that the caller cannot leave Run (and free the job)
  // between this band's end and the notification.
  job.changed.notify_one();
}

void BandPool::WorkerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    int32_t band = -1;
    Job* job = nullptr;
    while (!quit_ && band < 0) {
      job = first_;
      while (job != nullptr) {
        Job* const following = job->nextJob;
        band = ClaimLocked(*job);
        if (band >= 0) break;
        job = following;
      }
      if (band < 0) work_.wait(lock);
    }
    if (band < 0) return;
    RunBand(*job, band, lock);
  }
}

bool BandPool::RunInline(int32_t bandCount, const BandBody& body, const BandRunOptions& options) {
  BandDepthScope inBand;
  for (int32_t band = 0; band < bandCount; ++band) {
    if (Cancelled(options)) return false;
    body.call(body.object, band);
    if (options.progress) options.progress(band + 1, bandCount);
  }
  return true;
}

bool BandPool::RunErased(int32_t bandCount, const BandBody& body, const BandRunOptions& options) {
  if (bandCount < 1) return true;
  if (bandCount == 1 || workers_.empty() || gBandDepth > 0)
    return RunInline(bandCount, body, options);

  Job job(body, options, bandCount);
  std::unique_lock lock(mutex_);
  (last_ != nullptr ? last_->nextJob : first_) = &job;
  last_ = &job;
  job.linked = true;
  lock.unlock();
  // One band stays with the caller; the workers may take the others.
  if (bandCount - 1 >= int32_t(workers_.size())) {
    work_.notify_all();
  } else {
    for (int32_t i = 1; i < bandCount; ++i)
      work_.notify_one();
  }
  lock.lock();

  int32_t reported = 0;
  while (true) {
    const int32_t band = ClaimLocked(job);
    // The workers may have run every band before the caller came here; the
    // last report is still due then.
    const bool over = band < 0 && job.running == 0;
    if (band >= 0) {
      RunBand(job, band, lock);
    } else if (!over) {
      job.changed.wait(lock);
    }
    if (options.progress && job.finished > reported && job.error == nullptr) {
      reported = job.finished;
      lock.unlock();
      try {
        options.progress(reported, bandCount);
      } catch (...) {
        lock.lock();
        if (job.error == nullptr) job.error = std::current_exception();
        continue;
      }
      lock.lock();
    }
    if (over) break;
  }
  UnlinkLocked(job);
  const bool complete = job.finished == bandCount;
  std::exception_ptr error = job.error;
  lock.unlock();
  if (error != nullptr) std::rethrow_exception(error);
  return complete;
}

BandPool& SharedBandPool() {
  static BandPool pool(ThreadCountFromEnvironment());
  return pool;
}

}  // namespace platform

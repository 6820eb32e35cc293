// The band workers: a fixed set of threads that share out the bands of a job.
//
// A job is N bands, numbered 0 .. N - 1, and one body that computes band i.
// The caller chooses N and what a band is (rows of a rectangle, columns, a
// colour channel) from the work alone, never from the thread count, and the
// body computes band i by the same code on whatever thread runs it; so the
// pixels of a job never depend on how many threads there are. Bands are handed
// out in increasing order; the bodies of one job must write disjoint parts of
// their outputs and only read what no band writes.
//
// Threads. A pool of T threads starts T - 1 workers when it is made and keeps
// them until it is destroyed; the thread that calls Run is the T-th: it runs
// bands of its own job too. A pool of 1 starts no thread and runs every job
// inline, band after band. The process shares one pool (SharedBandPool), made
// on first use with ThreadCountFromEnvironment threads.
//
// Several threads may call Run on one pool at the same time (the main thread
// and a document window's merge thread, say); the workers take the jobs in
// the order they came, and each caller waits for its own job only. Because a
// caller keeps running bands of its own job while it waits, a job always ends,
// even when every worker is busy with another one. Run called from inside a
// band (a band that itself splits its work) runs its bands inline on that
// thread, so nested use can never wait on a worker it occupies.
//
// Cancellation and progress, for long jobs such as a filter split into bands
// of rows or a view level rebuilt band by band: the cancel flag is read before
// each band is handed out, so a band that began always finishes, no band
// begins after the flag was seen set, and Run returns false when a band was
// left out. The progress callback runs on the calling thread only, with the
// number of bands finished so far, each time that number has grown.
//
// Exceptions: a band should catch what it can recover from itself. If a body
// throws, no further band of that job begins, the caller waits for the bands
// that are running and then rethrows the first exception on its own thread,
// so an allocation failure reaches the public function that asked for the
// work (which catches it as it would without bands).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The most threads a pool takes; larger requests are limited to it.
inline constexpr int32_t kMaxBandThreads = 64;

// The thread count the text asks for: a whole decimal number from 1 up
// (limited to kMaxBandThreads). An absent, empty or malformed text, or one
// below 1, gives the default: the processor count (itself 1 to
// kMaxBandThreads).
[[nodiscard]] int32_t ParseThreadCount(const char* text, int32_t processorCount);
// ParseThreadCount of the environment variable QR_THREADS and the machine's
// processor count.
[[nodiscard]] int32_t ThreadCountFromEnvironment();

// The part [begin, end) of a range that band `index` of `count` near-equal
// bands covers: begin + n * index div count up to begin + n * (index + 1) div
// count, with n = end - begin. Empty for an index outside 0 .. count - 1.
struct BandSpan {
  int32_t begin;
  int32_t end;
};
[[nodiscard]] BandSpan SplitRange(int32_t begin, int32_t end, int32_t count, int32_t index);

struct BandRunOptions {
  // Read before each band is handed out; nullptr: the job cannot be
  // cancelled.
  const std::atomic<bool>* cancel = nullptr;
  // (bands finished, bands in the job), on the calling thread.
  std::function<void(int32_t done, int32_t total)> progress;
};

class BandPool {
 public:
  // threadCount is limited to 1 .. kMaxBandThreads. When the system cannot
  // start a worker (or memory for the list of workers runs out), the pool
  // keeps the workers it has and ThreadCount says how many threads it has;
  // making a pool never throws.
  explicit BandPool(int32_t threadCount) noexcept;
  // Stops and joins the workers. No Run may be in progress.
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  // The workers and the caller: 1 + the number of workers running.
  [[nodiscard]] int32_t ThreadCount() const { return int32_t(workers_.size()) + 1; }

  // Runs body(i) for every band i of 0 .. bandCount - 1 (nothing when
  // bandCount < 1) and returns when all of them have finished. True when
  // every band ran, false when the cancel flag left some out.
  template <class Body>
  bool Run(int32_t bandCount, Body&& body, const BandRunOptions& options = {}) {
    using B = std::remove_reference_t<Body>;
    const BandBody erased{const_cast<void*>(static_cast<const void*>(std::addressof(body))),
                          [](void* f, int32_t band) { (*static_cast<B*>(f))(band); }};
    return RunErased(bandCount, erased, options);
  }

  // A type-erased reference to the caller's body; it lives as long as Run.
  struct BandBody {
    void* object;
    void (*call)(void* object, int32_t band);
  };

 private:
  struct Job;
  bool RunErased(int32_t bandCount, const BandBody& body, const BandRunOptions& options);
  bool RunInline(int32_t bandCount, const BandBody& body, const BandRunOptions& options);
  // Under the lock: the next band of job, or -1 when none may begin.
  int32_t ClaimLocked(Job& job);
  // Runs band of job (without the lock) and books its end (with it).
  void RunBand(Job& job, int32_t band, std::unique_lock<std::mutex>& lock);
  void UnlinkLocked(Job& job);
  void WorkerLoop();

  std::mutex mutex_;
  // Workers wait here for a job with a band to hand out.
  std::condition_variable work_;
  // The jobs that may still hand out bands, oldest first, linked through
  // Job::next (no allocation on the way into a job).
  Job* first_ = nullptr;
  Job* last_ = nullptr;
  bool quit_ = false;
  std::vector<std::thread> workers_;
};

// The process's pool, made with ThreadCountFromEnvironment() threads the
// first time it is asked for and kept until the process ends.
[[nodiscard]] BandPool& SharedBandPool();

}  // namespace platform

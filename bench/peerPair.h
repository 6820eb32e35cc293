// Our operation and a peer library's, run one after the other on the same
// pixels inside one benchmark iteration, so that both see the same machine load.
// The iteration's time is ours; the counters give both rates and the ratio
// (peer time / our time: above 1 means ours is faster). On a busy machine the
// wall time of either side takes in whatever else ran on the core meanwhile,
// so "cpu ratio" gives the same ratio of the thread's own processor time.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

namespace peers {

struct PairTimes {
  double ours = 0;
  double peer = 0;
};

// The calling thread's processor time in seconds.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs prepare() untimed before each side, then times ours() and peer().
template <class Prepare, class Ours, class Peer>
void RunPair(benchmark::State& state, double unitsPerRun, const char* unit, Prepare prepare,
             Ours ours, Peer peer) {
  using Clock = std::chrono::steady_clock;
  PairTimes total, cpu;
  for (auto _ : state) {
    prepare();
    const double c0 = ThreadSeconds();
    const auto t0 = Clock::now();
    ours();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    const double c1 = ThreadSeconds();
    prepare();
    const double c2 = ThreadSeconds();
    const auto t2 = Clock::now();
    peer();
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    const double c3 = ThreadSeconds();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    total.ours += o;
    total.peer += std::chrono::duration<double>(t3 - t2).count();
    cpu.ours += c1 - c0;
    cpu.peer += c3 - c2;
    state.SetIterationTime(o);
  }
  const double n = double(state.iterations()) * unitsPerRun;
  state.counters[std::string("ours ") + unit] = n / total.ours;
  state.counters[std::string("peer ") + unit] = n / total.peer;
  state.counters["ratio"] = total.peer / total.ours;
  state.counters["cpu ratio"] = cpu.peer / cpu.ours;
}

}  // namespace peers

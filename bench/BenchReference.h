#pragma once
// A reference measured in the same run, so that benchmark goals are ratios
// that do not depend on the machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace bench {

// Median-free but steady: the best of several batches, in seconds per call.
inline double BestSecondsPerCall(const std::function<void()>& fn, int batch = 50, int batches = 15)
{
    double best = 1e30;
    for (int b = 0; b < batches; ++b) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i)
            fn();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / batch;
        if (s < best)
            best = s;
    }
    return best;
}

// Reports the run's time per iteration as a multiple of the reference.
inline void ReportRatio(benchmark::State& state, const char* name, double referenceSeconds)
{
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * referenceSeconds,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace bench

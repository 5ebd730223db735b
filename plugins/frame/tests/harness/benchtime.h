// Timing for the chart benchmarks: the median of repeated runs, so that a
// run disturbed by the shared machine does not move the figure.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace qntest
{

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median time of runs calls of f, in milliseconds.
template <class F> double TimeMs(int runs, F f)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
    {
        auto t0 = Clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return Median(ms);
}

} // namespace qntest

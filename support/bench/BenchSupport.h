#pragma once
// Timing helpers shared by the support library's benchmark programs: run a
// case several times, take the median, print figure, peer and ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zkbench {

inline double secondsOf(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of `runs` timings of f; `prepare` (untimed) runs before each.
inline double median(int runs, const std::function<void()>& f, const std::function<void()>& prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        times.push_back(secondsOf(f));
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

inline void report(const std::string& what, double figure, const std::string& peerName, double peer)
{
    std::printf("%-44s %9.3f s   %-10s %9.3f s   ratio %6.2f\n", what.c_str(), figure, peerName.c_str(), peer,
                peer > 0 ? figure / peer : 0.0);
    std::fflush(stdout);
}

// An integer argument of the command line, or its default.
inline long argument(int argc, char** argv, int index, long fallback)
{
    if (argc > index) {
        const long v = std::strtol(argv[index], nullptr, 10);
        if (v > 0) return v;
    }
    return fallback;
}

}  // namespace zkbench

#pragma once
// Timing helpers shared by the support library's benchmark programs: run a
// case several times, take the median, print figure, peer and ratio.

#include <sys/resource.h>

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

// Processor time (user and system) of this process and its waited-for
// children: on a busy machine a steadier figure than the wall clock.
inline double cpuNow()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage u {};
        getrusage(who, &u);
        total += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

inline double cpuSecondsOf(const std::function<void()>& f)
{
    const double start = cpuNow();
    f();
    return cpuNow() - start;
}

// The median of `runs` timings of f (wall clock, or processor time with
// `cpu`); `prepare` (untimed) runs before each.
inline double median(int runs, const std::function<void()>& f, const std::function<void()>& prepare = {},
                     bool cpu = false)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        times.push_back(cpu ? cpuSecondsOf(f) : secondsOf(f));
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

#pragma once
// Helpers of the whole-level frame reports: the thread's CPU time and percentiles of a run.
#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

/// CPU seconds this thread has used.
inline double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

/// The value below which a share `p` (0..1) of the samples lie; 0 for none.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace bench

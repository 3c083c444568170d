// Report options for tests: a fixed seed, no console trace, two threads (the chunk driver gives
// the same result for any number).
#pragma once

#include <cstdint>

#include "reports/report_run.hpp"

namespace kelvarin {

inline ReportRunOptions seeded(std::uint64_t seed) {
    ReportRunOptions options;
    options.seed = seed;
    options.trace = nullptr;
    options.threads = 2;
    return options;
}

}  // namespace kelvarin

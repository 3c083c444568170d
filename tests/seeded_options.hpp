// Report options for tests: no console trace, two threads (the chunk driver gives the same
// result for any number). The seed is the study's or the history setup's.
#pragma once

#include "reports/report_run.hpp"

namespace kelvarin {

inline ReportRunOptions two_threads() {
    ReportRunOptions options;
    options.trace = nullptr;
    options.threads = 2;
    return options;
}

}  // namespace kelvarin

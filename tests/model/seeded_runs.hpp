// What the model tests share: the americium energy they run and seeded, silent run options.
#pragma once

#include <cstdint>
#include <ostream>

#include "model/run_options.hpp"

namespace kelvarin::testing {

/// Mean alpha energy of Am-241, MeV.
inline constexpr double kAm241 = 5.47905653355526;

/// Options of a run with this seed on `threads` threads (0: every core), its trace to `trace`.
inline RunOptions seeded(std::uint64_t seed, unsigned threads, std::ostream* trace = nullptr) {
    RunOptions options;
    options.seed = seed;
    options.threads = threads;
    options.trace = trace;
    return options;
}

}  // namespace kelvarin::testing

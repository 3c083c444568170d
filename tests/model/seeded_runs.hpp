// What the model tests share: the americium energy they run, seeded, silent run options and the
// comparison of the vector path with the scalar reference.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "model/run/run_options.hpp"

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

/// Expects a planar or crack profile of the vector path to agree with the scalar reference on
/// the same draws. The two add the same deposits, each formed by the same operations, but a
/// layer of a chunk receives them in another order. All are positive, so each order of a chunk's
/// n additions lies within (n − 1) units of roundoff u of the exact sum: the two chunk sums agree
/// to 2(n − 1)u relative. The sum over the chunks and the conversion to Gy/h, the same
/// operations on inputs that differ that little, add at most 2(chunks + 4)u.
inline void expect_same_up_to_order(const std::vector<double>& got, const std::vector<double>& want,
                                    std::int64_t decays, const std::string& context) {
    ASSERT_EQ(got.size(), want.size()) << context;
    const std::int64_t chunks = chunk_count(decays);
    const std::int64_t per_chunk = (decays + chunks - 1) / chunks;
    const double u = std::numeric_limits<double>::epsilon() / 2;
    const double bound = 2.0 * static_cast<double>(per_chunk - 1 + chunks + 4) * u;
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_LE(std::abs(got[k] - want[k]), bound * want[k]) << context << ", slot " << k;
    }
}

}  // namespace kelvarin::testing

// Repeated addition of one term, bit for bit as the loop gives it, without the loop's latency.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace kelvarin::detail {

/// The value that `times` additions of `term` to `sum`, one after another in double arithmetic,
/// give: ((sum + term) + term) + …, each addition rounded to nearest. Equal bit for bit to the
/// loop for every input. A running total of deposit weights soon lies far above each weight:
/// within one binade of the total, every addition then rounds the term to the same multiple M of
/// the total's unit in the last place (unless the term lies exactly halfway between two
/// multiples, where the rounding depends on the total), so a run of additions is one whole-number
/// multiplication.
inline double repeated_sum(double sum, double term, std::int64_t times) {
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    constexpr std::uint64_t kTop = std::uint64_t{1} << 53;
    if (term == 0 && !std::signbit(sum)) return sum;  // sum + ±0 is sum itself
    while (times > 0) {
        const auto sum_bits = std::bit_cast<std::uint64_t>(sum);
        const auto term_bits = std::bit_cast<std::uint64_t>(term);
        const int sum_exp = static_cast<int>(sum_bits >> 52);    // sign bit 0: positive
        const int term_exp = static_cast<int>(term_bits >> 52);  // likewise
        // Both positive and normal, the term at least a binade below the sum.
        const int shift = sum_exp - term_exp;
        if (sum_exp > 0 && sum_exp < 0x7ff && term_exp > 0 && term_exp < 0x7ff && shift >= 1) {
            // sum = A units, term = q = t / 2^shift units; M is q rounded to nearest.
            const std::uint64_t A = (sum_bits & kFraction) | (kFraction + 1);
            const std::uint64_t t = (term_bits & kFraction) | (kFraction + 1);
            std::uint64_t M = 0;
            bool tie = false;
            if (shift < 64) {
                const std::uint64_t rest = t & ((std::uint64_t{1} << shift) - 1);
                const std::uint64_t half = std::uint64_t{1} << (shift - 1);
                M = (t >> shift) + (rest > half ? 1 : 0);
                tie = rest == half;
            }
            if (!tie) {
                if (M == 0) return sum;  // every addition rounds back to sum
                // Addition k stays in the binade while A + k·M + q < 2^53; with |q − M| < 1/2
                // that holds for every k < n when A + n·M ≤ 2^53 − 1.
                const std::uint64_t room = kTop - 1 - A;
                const auto all = static_cast<std::uint64_t>(times);
                // Most runs of additions fit in the binade; the division is then not needed.
                const auto n = static_cast<std::int64_t>(
                    all < (std::uint64_t{1} << 20) && all * M <= room ? all
                                                                      : std::min(all, room / M));
                if (n > 0) {
                    const std::uint64_t B = A + static_cast<std::uint64_t>(n) * M;
                    sum = std::bit_cast<double>((sum_bits & ~kFraction) | (B & kFraction));
                    times -= n;
                    continue;
                }
            }
        }
        sum = sum + term;
        --times;
    }
    return sum;
}

}  // namespace kelvarin::detail

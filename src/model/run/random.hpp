// The uniform random source of the Monte Carlo models, and how runs derive their streams.
#pragma once

#include <cstdint>

namespace kelvarin {

/// One step of splitmix64: advances the state and returns a well-mixed 64-bit value.
constexpr std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

/// A seed derived from a base seed and an index, e.g. the k-th model run of a report or the
/// c-th chunk of a run. Distinct indices give unrelated seeds.
constexpr std::uint64_t derive_seed(std::uint64_t seed, std::uint64_t index) {
    std::uint64_t s = seed ^ (0xD1B54A32D192ED03ULL * (index + 1));
    splitmix64(s);
    return splitmix64(s);
}

/// Uniform doubles on [0, 1): 53 random bits, 0 possible, 1 never (xoshiro256**).
/// A value type: copying it copies the stream's position.
class Uniform {
  public:
    /// The stream of (seed, stream); each pair gives its own sequence.
    explicit Uniform(std::uint64_t seed, std::uint64_t stream = 0) {
        std::uint64_t s = derive_seed(seed, stream);
        for (auto& word : state_) word = splitmix64(s);
    }

    /// The next raw 64-bit output.
    std::uint64_t next_u64() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    /// The next double, uniform on [0, 1), a multiple of 2^-53.
    double operator()() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

  private:
    static constexpr std::uint64_t rotl(std::uint64_t x, int k) {
        return (x << k) | (x >> (64 - k));
    }
    std::uint64_t state_[4];
};

/// A seed from the operating system's entropy, so that unseeded runs differ.
std::uint64_t entropy_seed();

/// Seeds drawn for a run stay below 2^53, so that every JSON reader, those that hold numbers as
/// doubles included, reads them back exactly.
inline constexpr std::uint64_t kDrawnSeedMask = (std::uint64_t{1} << 53) - 1;

/// The seed of a run that was given none: entropy_seed() within kDrawnSeedMask. Every front end
/// draws its seeds here, so that the seed a report shows or writes repeats the run wherever it
/// is read.
std::uint64_t drawn_seed();

}  // namespace kelvarin

// How a front end runs a model: seed, console trace, threads, progress and cancellation.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>

#include "model/simd/level.hpp"

namespace kelvarin {

struct RunBatches;

/// Tracks of a run are followed in this many chunks (fewer when there are fewer tracks: then one
/// track per chunk). Chunk c draws from Uniform(seed, c), and chunk results are added in chunk
/// order, so a seed fixes the result whatever the number of threads. The chunks also serve as
/// the independent batches of the statistical error estimate.
inline constexpr std::int64_t kChunks = 40;

/// First track of chunk c when `tracks` tracks are split into `chunks` chunks.
constexpr std::int64_t chunk_begin(std::int64_t tracks, std::int64_t chunks, std::int64_t c) {
    return tracks * c / chunks;
}

/// Number of chunks used for a run of `tracks` tracks.
constexpr std::int64_t chunk_count(std::int64_t tracks) {
    return tracks < kChunks ? tracks : kChunks;
}

/// Options of one model run. The defaults: a seed from the system's entropy, no console trace,
/// every core, no progress, no cancellation.
struct RunOptions {
    /// Seed of the run; without one, a seed is drawn from the system's entropy.
    std::optional<std::uint64_t> seed;
    /// Console trace; nullptr (the default) writes nothing.
    std::ostream* trace = nullptr;
    /// Worker threads; 0 means every core.
    unsigned threads = 0;
    /// Called with (tracks done, tracks in all) as the run proceeds, from the calling thread
    /// or a worker; must be cheap and thread-safe.
    std::function<void(std::int64_t, std::int64_t)> progress;
    /// When set to true, the run stops as soon as it can; its result is then meaningless.
    const std::atomic<bool>* cancel = nullptr;
    /// Instruction set of the vector paths; without one, the widest that this processor runs.
    /// Every level gives the same result; tests check each.
    std::optional<simd::Level> level;
    /// Follow the tracks one at a time with the scalar Bragg curve instead of the vector kernels:
    /// the reference that the fast path is checked and timed against. With threads = 1 the
    /// whole run is one plain loop on the calling thread.
    bool scalar_reference = false;
    /// When set, the run records there, in chunk order, each chunk's track count and raw sums
    /// (model/batches.hpp), from which the statistical error of its result follows; earlier
    /// contents are dropped. At most kChunks profiles, whatever the number of tracks.
    RunBatches* batches = nullptr;

    /// True once cancellation has been asked for.
    bool cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
};

/// The instruction set that a run's vector paths use.
inline simd::Level run_level(const RunOptions& options) {
    return options.level.value_or(simd::best_level());
}

}  // namespace kelvarin

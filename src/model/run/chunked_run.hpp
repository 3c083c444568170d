// The chunked driver shared by the Monte Carlo models: fixed chunks with their own random
// streams, run on a few threads and added up in chunk order.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "model/run/random.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::detail {

/// The seed a run draws from: the given one, or one from the system's entropy.
inline std::uint64_t run_seed(const RunOptions& options) {
    return options.seed ? *options.seed : drawn_seed();
}

/// Threads that a run of `tracks` tracks uses: options.threads (0 = every core), at least 1 and
/// never more than there are chunks.
inline unsigned run_threads(const RunOptions& options, std::int64_t tracks) {
    unsigned threads = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
    threads = std::max(threads, 1u);
    const std::int64_t chunks = chunk_count(tracks);
    if (chunks < static_cast<std::int64_t>(threads)) threads = static_cast<unsigned>(chunks);
    return std::max(threads, 1u);
}

/// Runs `tracks` tracks in chunk_count(tracks) chunks, a parallel loop over the chunks with an
/// in-order reduction. Each thread (the calling thread and threads − 1 helpers) owns one
/// accumulator, a copy of `prototype`. For each chunk c a thread clears its accumulator with
/// `reset(acc)`, fills it with `run_chunk(uniform, first, last, acc)` over tracks first to
/// last − 1, drawing from Uniform(seed, c) only, and then, once every earlier chunk has been
/// reduced, hands it to `reduce(acc, tracks_done)`. Reductions happen one at a time and in chunk
/// order, so the result does not depend on `threads`; options.progress follows each of them.
/// `reduce` and the progress calls may come from any of the threads. With threads = 1 everything
/// runs on the calling thread. Memory: one accumulator per thread whatever the number of
/// chunks. Stops early when options.cancelled(); the caller's result is then incomplete.
template <class Acc, class Reset, class RunChunk, class Reduce>
void run_chunked(std::int64_t tracks, std::uint64_t seed, unsigned threads,
                 const RunOptions& options, const Acc& prototype, Reset reset, RunChunk run_chunk,
                 Reduce reduce) {
    const std::int64_t chunks = chunk_count(tracks);
    std::atomic<std::int64_t> next_chunk{0};
    std::mutex mutex;
    std::condition_variable turn;
    std::int64_t reduced = 0;  // chunks reduced so far; guarded by mutex
    bool stopped = false;      // cancelled: no further chunk will be reduced

    // A thread that gives up a chunk it has taken must say so: later chunks wait for it.
    const auto give_up = [&] {
        std::lock_guard lock(mutex);
        stopped = true;
        turn.notify_all();
    };
    const auto work = [&] {
        Acc acc = prototype;
        for (;;) {
            const std::int64_t c = next_chunk.fetch_add(1);
            if (c >= chunks) return;
            if (options.cancelled()) return give_up();
            const std::int64_t last = chunk_begin(tracks, chunks, c + 1);
            reset(acc);
            Uniform uniform(seed, static_cast<std::uint64_t>(c));
            run_chunk(uniform, chunk_begin(tracks, chunks, c), last, acc);
            std::unique_lock lock(mutex);
            // A chunk that finishes before an earlier one waits for its turn; the chunks are of
            // equal size and taken in order, so the wait is short.
            turn.wait(lock, [&] { return reduced == c || stopped || options.cancelled(); });
            if (stopped || options.cancelled()) {
                stopped = true;
                turn.notify_all();
                return;
            }
            reduce(acc, last);
            if (options.progress) options.progress(last, tracks);
            ++reduced;
            turn.notify_all();
        }
    };

    // A thread that throws (out of memory, most likely) stops the others; the run then throws
    // its first exception on the calling thread, once every helper has ended.
    std::exception_ptr failure;  // guarded by mutex
    const auto guarded = [&] {
        try {
            work();
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            stopped = true;
            turn.notify_all();
        }
    };
    {
        // jthreads join when they go, also when starting one of them throws.
        std::vector<std::jthread> helpers;
        try {
            helpers.reserve(threads > 0 ? threads - 1 : 0);
            for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(guarded);
        } catch (...) {
            give_up();
            throw;
        }
        guarded();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kelvarin::detail

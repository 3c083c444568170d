// The chunked driver shared by the Monte Carlo models: fixed chunks with their own random
// streams, run on a small thread pool and added up in chunk order.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "model/run/random.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::detail {

/// The seed a run draws from: the given one, or one from the system's entropy.
inline std::uint64_t run_seed(const RunOptions& options) {
    return options.seed ? *options.seed : entropy_seed();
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

/// Runs `tracks` tracks in chunk_count(tracks) chunks. For each chunk c an accumulator is
/// cleared with `reset(acc)` and filled by `run_chunk(uniform, first, last, acc)` over tracks
/// first to last − 1, drawing from Uniform(seed, c) only; then `reduce(acc, tracks_done)` adds it
/// into the caller's result. Reductions happen on the calling thread, one at a time and in chunk
/// order, so the result does not depend on `threads`; options.progress follows each of them.
/// With threads = 1 everything runs on the calling thread.
/// Memory stays at two accumulators per thread whatever the number of chunks. Stops early when
/// options.cancelled(); the caller's result is then incomplete.
template <class Acc, class Reset, class RunChunk, class Reduce>
void run_chunked(std::int64_t tracks, std::uint64_t seed, unsigned threads,
                 const RunOptions& options, const Acc& prototype, Reset reset, RunChunk run_chunk,
                 Reduce reduce) {
    const std::int64_t chunks = chunk_count(tracks);
    const auto report = [&](std::int64_t done) {
        if (options.progress) options.progress(done, tracks);
    };

    if (threads <= 1) {
        Acc acc = prototype;
        for (std::int64_t c = 0; c < chunks; ++c) {
            if (options.cancelled()) return;
            const std::int64_t first = chunk_begin(tracks, chunks, c);
            const std::int64_t last = chunk_begin(tracks, chunks, c + 1);
            reset(acc);
            Uniform uniform(seed, static_cast<std::uint64_t>(c));
            run_chunk(uniform, first, last, acc);
            reduce(acc, last);
            report(last);
        }
        return;
    }

    // The calling thread and threads − 1 helpers run chunks; the calling thread also reduces,
    // between its own chunks, whatever is ready in order, so no thread sleeps while there is
    // work. A finished chunk waits in its buffer until every earlier chunk has been reduced; a
    // thread takes a free buffer before it takes a chunk, which bounds how far the helpers run
    // ahead. The lowest unreduced chunk is always taken or takeable, so the run cannot deadlock.
    std::vector<Acc> buffers(2 * static_cast<std::size_t>(threads), prototype);
    std::vector<std::size_t> free_buffers;
    for (std::size_t b = 0; b < buffers.size(); ++b) free_buffers.push_back(b);
    constexpr std::ptrdiff_t kNotReady = -1;
    std::vector<std::ptrdiff_t> ready(static_cast<std::size_t>(chunks), kNotReady);
    std::atomic<std::int64_t> next_chunk{0};
    std::mutex mutex;
    std::condition_variable changed;
    const unsigned helpers = threads - 1;
    unsigned finished_helpers = 0;
    bool stop = false;

    const auto run_one = [&](std::size_t b, std::int64_t c) {
        reset(buffers[b]);
        Uniform uniform(seed, static_cast<std::uint64_t>(c));
        run_chunk(uniform, chunk_begin(tracks, chunks, c), chunk_begin(tracks, chunks, c + 1),
                  buffers[b]);
        {
            std::lock_guard lock(mutex);
            ready[static_cast<std::size_t>(c)] = static_cast<std::ptrdiff_t>(b);
        }
        changed.notify_all();
    };

    const auto helper = [&] {
        for (;;) {
            std::size_t b = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || !free_buffers.empty(); });
                if (stop) break;
                b = free_buffers.back();
                free_buffers.pop_back();
            }
            const std::int64_t c = next_chunk.fetch_add(1);
            if (c >= chunks || options.cancelled()) {
                std::lock_guard lock(mutex);
                free_buffers.push_back(b);
                if (c < chunks) stop = true;  // cancelled: chunk c will never be ready
                break;
            }
            run_one(b, c);
        }
        {
            std::lock_guard lock(mutex);
            ++finished_helpers;
        }
        changed.notify_all();
    };

    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(helper);

    std::int64_t reduced = 0;  // chunks reduced so far
    while (reduced < chunks && !options.cancelled()) {
        std::ptrdiff_t b_ready = kNotReady;
        std::size_t b_own = 0;
        bool own = false;
        {
            std::unique_lock lock(mutex);
            b_ready = ready[static_cast<std::size_t>(reduced)];
            if (b_ready == kNotReady) {
                // Nothing to reduce: run a chunk if one is left, else wait for the next one.
                if (!free_buffers.empty() && next_chunk.load() < chunks) {
                    b_own = free_buffers.back();
                    free_buffers.pop_back();
                    own = true;
                } else {
                    changed.wait(lock, [&] {
                        return ready[static_cast<std::size_t>(reduced)] != kNotReady ||
                               (finished_helpers == helpers && next_chunk.load() >= chunks) ||
                               (!free_buffers.empty() && next_chunk.load() < chunks);
                    });
                    continue;
                }
            }
        }
        if (own) {
            const std::int64_t c = next_chunk.fetch_add(1);
            if (c < chunks) {
                run_one(b_own, c);
            } else {
                std::lock_guard lock(mutex);
                free_buffers.push_back(b_own);
            }
            continue;
        }
        const auto b = static_cast<std::size_t>(b_ready);
        const std::int64_t done = chunk_begin(tracks, chunks, reduced + 1);
        reduce(buffers[b], done);
        report(done);
        ++reduced;
        {
            std::lock_guard lock(mutex);
            free_buffers.push_back(b);
        }
        changed.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    changed.notify_all();
    for (auto& thread : pool) thread.join();
}

}  // namespace kelvarin::detail

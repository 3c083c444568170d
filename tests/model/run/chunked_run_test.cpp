// Tests of the chunked driver behind the Monte Carlo models.
#include "model/run/chunked_run.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

namespace kelvarin {
namespace {

// An accumulator that counts how many copies of it are alive at once.
struct Counted {
    // Every constructor raises this count and the destructor lowers it, so it is back to 0 once
    // the run has released every accumulator copy.
    static inline std::atomic<int> alive{0};
    // High-water mark of alive, reset by the test before each run and compared with a bound that
    // grows with the thread count.
    static inline std::atomic<int> most{0};
    // The work callback sets this to the chunk's first track and the reset callback sets it back
    // to -1.
    std::int64_t chunk = -1;
    std::int64_t first = 0, last = 0;
    // The chunk's first draw, compared with a fresh Uniform(17, c) to show that each chunk draws
    // from its own stream keyed by its index.
    double first_draw = 0;

    Counted() { note(); }
    Counted(const Counted& other)
        : chunk(other.chunk), first(other.first), last(other.last), first_draw(other.first_draw) {
        note();
    }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --alive; }

    // compare_exchange_weak reloads seen when it fails, so the loop ends once most is at least
    // now, even if other threads raise it at the same time or the exchange fails spuriously.
    static void note() {
        const int now = ++alive;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    }
};

// What the reduce callback saw for one chunk, plus the running done count; the defaulted == lets
// whole runs be compared across thread counts.
struct Reduced {
    std::int64_t chunk, first, last, done;
    double first_draw;
    bool operator==(const Reduced&) const = default;
};

// Seed 17; reductions are appended in the order the driver calls reduce, and the tests compare
// that order.
std::vector<Reduced> run(std::int64_t tracks, unsigned threads, const RunOptions& options) {
    std::vector<Reduced> reduced;
    detail::run_chunked(
        tracks, 17, threads, options, Counted{}, [](Counted& acc) { acc.chunk = -1; },
        [](Uniform& uniform, std::int64_t first, std::int64_t last, Counted& acc) {
            acc.first = first;
            acc.last = last;
            acc.chunk = first;
            acc.first_draw = uniform();
        },
        [&](const Counted& acc, std::int64_t done) {
            reduced.push_back({acc.chunk, acc.first, acc.last, done, acc.first_draw});
        });
    return reduced;
}

TEST(ChunkedRun, ReducesEveryChunkInOrderWithItsOwnStream) {
    for (std::int64_t tracks : {1, 7, 40, 1001, 100000}) {
        const std::int64_t chunks = chunk_count(tracks);
        const auto reference = run(tracks, 1, RunOptions{});
        ASSERT_EQ(static_cast<std::int64_t>(reference.size()), chunks);
        for (std::int64_t c = 0; c < chunks; ++c) {
            const auto& r = reference[static_cast<std::size_t>(c)];
            EXPECT_EQ(r.first, chunk_begin(tracks, chunks, c));
            EXPECT_EQ(r.last, chunk_begin(tracks, chunks, c + 1));
            // done counts the tracks reduced so far, so after chunk c it equals that chunk's end.
            EXPECT_EQ(r.done, r.last);
            EXPECT_EQ(r.first_draw, Uniform(17, static_cast<std::uint64_t>(c))());
        }
        EXPECT_EQ(reference.back().done, tracks);
        // Any thread count must reproduce the single-thread reductions exactly: order, bounds and
        // draws.
        for (unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(run(tracks, threads, {}), reference);
    }
}

TEST(ChunkedRun, KeepsAFewAccumulatorsPerThread) {
    for (unsigned threads : {1u, 2u, 4u}) {
        // most is static and shared by every run, so it is cleared before each thread count.
        Counted::most = 0;
        run(100000, threads, {});
        // The bound depends on threads, not on the number of chunks, so accumulators are reused
        // rather than one being made per chunk.
        EXPECT_LE(Counted::most.load(), 2 * static_cast<int>(threads) + 2) << threads;
        EXPECT_EQ(Counted::alive.load(), 0);
    }
}

TEST(ChunkedRun, StopsWhenCancelled) {
    for (unsigned threads : {1u, 2u, 4u, 16u}) {
        std::atomic<bool> cancel{false};
        RunOptions options;
        options.cancel = &cancel;
        std::int64_t calls = 0;
        options.progress = [&](std::int64_t, std::int64_t) {
            // The third progress call sets the flag; the run then stops with exactly three chunks
            // reduced, whatever the thread count.
            if (++calls == 3) cancel = true;
        };
        const auto reduced = run(1000, threads, options);
        EXPECT_EQ(reduced.size(), 3u) << threads;

        // With the flag already set before the run starts, no chunk is reduced.
        cancel = true;
        EXPECT_TRUE(run(1000, threads, options).empty());
    }
}

// A chunk that throws (out of memory, say) on any thread stops the run, and its exception
// reaches the caller once every thread has ended, instead of ending the program.
TEST(ChunkedRun, AThrowingChunkReachesTheCaller) {
    for (unsigned threads : {1u, 2u, 4u}) {
        for (const std::int64_t bad : {0, 5, 39}) {
            std::int64_t reduced = 0;
            const auto attempt = [&] {
                detail::run_chunked(
                    100000, 17, threads, RunOptions{}, 0, [](int&) {},
                    [&](Uniform&, std::int64_t first, std::int64_t, int&) {
                        // Only chunk bad throws, recognised by its first track.
                        if (first == chunk_begin(100000, chunk_count(100000), bad))
                            throw std::bad_alloc();
                    },
                    [&](const int&, std::int64_t) { ++reduced; });
            };
            EXPECT_THROW(attempt(), std::bad_alloc) << threads << " " << bad;
            // Reductions keep chunk order, so at most the bad chunks before the failed one can
            // have been reduced.
            EXPECT_LE(reduced, bad) << threads;  // nothing after the failed chunk is added
        }
    }
}

TEST(ChunkedRun, ThreadCountFollowsTheOptions) {
    RunOptions options;
    options.threads = 3;
    EXPECT_EQ(detail::run_threads(options, 100000), 3u);
    EXPECT_EQ(detail::run_threads(options, 2), 2u);  // never more threads than chunks
    options.threads = 0;
    // 0 leaves the choice to the driver, which still picks at least one thread.
    EXPECT_GE(detail::run_threads(options, 100000), 1u);
    options.seed = 12;
    EXPECT_EQ(detail::run_seed(options), 12u);
}

}  // namespace
}  // namespace kelvarin

// The lane scheduler of the fitted spherical model's vector path: walks through the water shells
// stepped side by side in the lanes of the shell kernels, their deposits added in sample order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/fitted/layer_tracks.hpp"
#include "model/fitted/sphere.hpp"
#include "model/fitted/sphere_kernels.hpp"
#include "model/run/ring.hpp"

namespace kelvarin::fitted {

// What step 13 needs of a track that reaches the water.
struct Walk {
    Point P_exit;
    Point Vw;            // P3 − P_exit
    double h2o;          // |P3| − R
    double water_range;  // range in water from the exit energy
    double r_pos;        // weight of every deposit of the track
    double last;         // last shell stepped (range_float stop), a whole number
};

// A chunk's deposits, with spare slots past the kLayers shells for the vector path's steps
// beyond a walk's last shell.
struct ChunkTally {
    detail::AlignedProfile tx;  // on cache lines: a lane's 8 shells added at once start at 8k
    SampleTally tally;
};

// The vector path of one chunk: walks step through their shells in the lanes of the shell kernel,
// a block of steps at a time, and the block's Bragg values are computed together. Lanes take the
// walks in sample order, and every lane steps one shell per step from the block in which its walk
// starts. A walk that began in an earlier block therefore reaches any shell in an earlier block
// than a later walk; walks that begin in the same block step the same shells side by side, and
// take free lanes from the lowest up, so that the kernel's lane order is their sample order. A
// shell thus receives its deposits in sample order. The weight sum is kept in sample order
// apart, by repeated_sum.
class ShellRun {
  public:
    /// Deposits and counts go to `acc`; R is the particle radius, μm; the kernels run at `level`.
    ShellRun(ChunkTally& acc, double R, simd::Level level);

    /// True while the queue of walks is too short to refill every lane.
    bool hungry() const { return pending_.size() < static_cast<std::size_t>(lanes_.lanes); }

    /// Queues the walk of the next sample that reaches the water.
    void add(const Walk& w) {
        if (!(w.last >= 0)) return;  // no shell: nothing to deposit, nothing to weigh
        pending_.push_back(w);
    }

    /// One block of steps for every lane, after refilling the free lanes.
    void block();

    /// Runs blocks until every queued walk is done, and settles the weight sum.
    void finish();

  private:
    static constexpr int kSteps = simd::ShellFrames::kSteps;
    static constexpr int kNoLane = -1;
    // A walk of at most kLayers shells ends within kLayers / kSteps + 1 blocks; a power of two
    // makes the ring index a mask.
    static constexpr int kBuckets = 128;
    static_assert(kBuckets >= kLayers / kSteps + 2);

    struct Record {
        double r_pos;
        std::int64_t deposits;
        bool done;
    };

    // Closes the walks that ended in the last block, adds the weights of the oldest closed walks
    // in sample order, and gives free lanes the next walks.
    void refill();
    // Once no walk is left to start, moves the walks still running to the first lanes, in their
    // lane order, and drops the groups of lanes that no walk needs any more: the last blocks of a
    // chunk would otherwise step mostly idle lanes.
    void narrow();
    void move_lane(int from, int to);
    // Files lane l, with `shells` shells still to step from the coming block on, under the block
    // after which it has stepped them all.
    void file(int l, std::int64_t shells);
    void start(int l, const Walk& w);

    ChunkTally& acc_;
    double R_;  // every walk starts on the particle surface, at shell radius R
    bool weighted_;
    bool draining_ = false;  // no more walks will be queued
    simd::Level level_;
    simd::ShellLanes lanes_;
    simd::ShellFrames frames_;
    detail::Ring<Walk> pending_;
    detail::Ring<Record> records_;
    std::int64_t blocks_ = 0;
    std::size_t record_[simd::ShellLanes::kMax] = {};  // record of each busy lane's walk
    std::uint64_t free_ = 0;                           // bit l: lane l holds no walk
    int bucket_[kBuckets];                             // lanes by the block in which they end
    int next_in_bucket_[simd::ShellLanes::kMax] = {};
    int busy_ = 0;  // lanes that hold a walk
    alignas(64) double lanes_weight_[simd::ShellLanes::kMax] = {};
};

}  // namespace kelvarin::fitted

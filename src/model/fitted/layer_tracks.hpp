// The vector path of the planar and crack models: tracks in small batches, their layers queued
// and read on the Bragg curve eight tracks at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "model/fitted/layer_kernels.hpp"
#include "model/run/random.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::detail {

/// Tracks whose fuel paths are computed side by side.
inline constexpr std::size_t kTrackBatch = 64;

/// Tracks grouped by length at a time: the more, the closer the lengths within a group.
inline constexpr std::size_t kSortBatch = 1024;

/// Number of whole numbers 0, 1, 2, … up to `stop` (range_float(0, stop, 1)); 0 for a
/// negative or NaN stop. stop must be below 2^63.
inline std::size_t layer_count(double stop) {
    // For stop ≥ 0 truncation is the floor.
    return stop >= 0 ? static_cast<std::size_t>(static_cast<std::int64_t>(stop)) + 1 : 0;
}

/// For the tracks with draws r1[k], r2[k]: the end depth x3[k] (μm), the bound of the layer loop
/// stop[k] = min(x3 / layer_dR + 1, limit) and the deposit scale dx′ / layer_dR, bit for bit what
/// fitted::fuel_path(E, delta, r1[k], r2[k], layer_dR) and the scalar layer loops give. All spans
/// have the same length, at most kTrackBatch. The tracks run side by side in vector lanes: the
/// chain acos → sin, cos → fits of one track is long, and independent tracks hide it.
void fuel_ends(double E, double delta, double layer_dR, double limit, std::span<const double> r1,
               std::span<const double> r2, std::span<double> x3, std::span<double> stop,
               std::span<double> scale, simd::Level level);

/// Allocates on 64-byte boundaries, so that 8 doubles from a multiple of 8 are one cache line.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};
    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(::operator new(n * sizeof(T), kAlignment));
    }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }
    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const {
        return true;
    }
};

/// Doubles on cache lines: a chunk's sums, the lane-wise sums of its layers.
using AlignedProfile = std::vector<double, CacheLineAllocator<double>>;

/// A chunk's layer deposits, read on the Bragg curve eight tracks at a time. Queued tracks are
/// grouped by their number of layers, so that the eight tracks of a group cross nearly the same
/// layers, and each group adds its deposits to lane-wise sums: lane j of layer i sums the deposits
/// of the groups' lane j in layer i. finish() adds the eight lanes of each layer to the chunk's
/// sums. Each deposit is the scalar one; only the order in which a layer's deposits are added
/// differs from the scalar loops, and it depends on the chunk's draws alone (not on the level or
/// the number of threads). All deposits are positive (Bragg is positive over every x′ that a
/// track of up to 10 MeV feeds it), so any two orders of a layer's n additions agree to within
/// 2(n − 1) units of the last place of the sum. One object serves chunk after chunk, so that its
/// buffers are allocated once per thread rather than once per chunk. Every buffer reaches only as
/// deep as the deepest track, however many layers the profile has.
class GroupedLayers {
  public:
    GroupedLayers();

    /// Starts a chunk of layers layer_dR thick with the kernels of `level`; whatever an
    /// unfinished chunk left queued is dropped.
    void begin(double layer_dR, simd::Level level);

    /// Queues a track that adds Bragg(x3 − depth[i]) × scale to slots i = 0 … count − 1, with
    /// depth[i] = i × layer_dR as the scalar layer loops form it.
    void add(double x3, std::size_t count, double scale) {
        if (count == 0) return;
        if (used_ == kSortBatch) flush();
        x3_[used_] = x3;
        scale_[used_] = scale;
        count_[used_] = static_cast<std::uint32_t>(count);
        longest_ = std::max(longest_, count_[used_]);
        ++used_;
    }

    /// Adds every queued track, then the lane-wise sums to `sums`, which grows to the deepest
    /// track's layers when it is shorter.
    void finish(AlignedProfile& sums);

  private:
    void flush();

    AlignedProfile depth_;  // i × layer_dR_, as deep as the deepest track seen
    double layer_dR_ = 0.0;
    simd::Level level_ = simd::Level::portable;
    std::size_t used_ = 0;
    std::uint32_t longest_ = 0;  // most layers of a queued track
    std::uint32_t deepest_ = 0;  // most layers of any track of the chunk
    std::vector<double> x3_, scale_;
    std::vector<std::uint32_t> count_, order_, histogram_;
    std::vector<simd::LayerGroup, CacheLineAllocator<simd::LayerGroup>> groups_;
    AlignedProfile rows_;  // LayerGroup::kLanes lanes per layer; zero past deepest_
};

/// The vector path of the planar and crack models over tracks first … last − 1 of a chunk: each
/// track draws r1 then r2 from `uniform` and adds its deposits to slots 0 … count − 1 of `sums`
/// (laid out by layer index), count = layer_count(min(x3 / layer_dR + 1, limit)), each deposit as
/// the scalar layer loops form it, in the order of GroupedLayers. `sums` grows to the deepest
/// track's layers. Stops early when options.cancelled().
void layer_tracks(Uniform& uniform, std::int64_t first, std::int64_t last,
                  const RunOptions& options, double E, double delta, double layer_dR, double limit,
                  AlignedProfile& sums);

}  // namespace kelvarin::detail

// The vector path of the planar and crack models: tracks in small batches, their layers queued
// and read on the Bragg curve many at a time, deposits added in the order of the tracks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "model/kernels.hpp"
#include "model/random.hpp"
#include "model/run_options.hpp"

namespace kelvarin::detail {

/// Tracks whose fuel paths are computed side by side.
inline constexpr std::size_t kTrackBatch = 64;

/// Number of whole numbers 0, 1, 2, … up to `stop` (range_float(0, stop, 1)); 0 for a
/// negative or NaN stop. stop must be below 2^63.
inline std::size_t layer_count(double stop) {
    // For stop ≥ 0 truncation is the floor.
    return stop >= 0 ? static_cast<std::size_t>(static_cast<std::int64_t>(stop)) + 1 : 0;
}

/// For the tracks with draws r1[k], r2[k]: the end depth x3[k] (μm), the bound of the layer loop
/// stop[k] = min(x3 / layer_dR + 1, limit) and the deposit scale dx′ / layer_dR, bit for bit what
/// main::fuel_path(E, delta, r1[k], r2[k], layer_dR) and the scalar layer loops give. All spans
/// have the same length, at most kTrackBatch. The tracks run side by side in vector lanes: the
/// chain acos → sin, cos → fits of one track is long, and independent tracks hide it.
void fuel_ends(double E, double delta, double layer_dR, double limit, std::span<const double> r1,
               std::span<const double> r2, std::span<double> x3, std::span<double> stop,
               std::span<double> scale);

/// Allocates on 64-byte boundaries, so that the layer kernel's groups of 8 slots are cache lines.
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

/// A chunk's profile sums as the layer kernel fills them.
using AlignedProfile = std::vector<double, CacheLineAllocator<double>>;

/// The depth index × layer_dR of every slot of a chunk's sums, as the scalar layer loops form it.
/// The sums of a profile of `layers` layers hold that many slots rounded up to whole groups of 8,
/// so that the layer kernel's vectors from slot 0 stay inside; the depth is 0 past the last layer.
AlignedProfile layer_depths(std::size_t layers, double layer_dR);

/// Layer deposits waiting for the vector kernel. Each queued track adds
/// Bragg(x3 − depth[i]) × scale to slots i = 0 … count − 1 of a chunk's sums, which hold the
/// layers in the order of their depth index; flush() adds the tracks in the order queued, so every
/// slot receives its deposits in the same order, and with the same roundings, as from the scalar
/// layer loops.
class LayerBatch {
  public:
    /// Deposits go to `sums`, with the slot depths `depth` (from layer_depths); both hold the
    /// same number of slots and must outlive the batch.
    LayerBatch(AlignedProfile& sums, const AlignedProfile& depth);

    /// Queues a track's deposits in slots 0 … count − 1.
    void add(double x3, std::size_t count, double scale) {
        if (count == 0) return;
        if (used_ == kCapacity) flush();
        runs_[used_++] = {x3, scale, 0, static_cast<std::uint32_t>(count)};
    }

    /// Adds every queued layer. The caller flushes before it reads the sums.
    void flush();

  private:
    static constexpr std::size_t kCapacity = 64;  // runs, one per track
    double* sums_;
    const double* depth_;
    simd::Level level_;
    std::size_t used_ = 0;
    std::array<simd::LayerRun, kCapacity> runs_;
};

/// The vector path of the planar and crack models over tracks first … last − 1 of a chunk: each
/// track draws r1 then r2 from `uniform` and adds its deposits to slots 0 … count − 1 of `sums`
/// (laid out by layer index, with the depths `depth`), count = layer_count(min(x3 / layer_dR +
/// 1, limit)), as the scalar layer loops would. Stops early when options.cancelled().
void layer_tracks(Uniform& uniform, std::int64_t first, std::int64_t last,
                  const RunOptions& options, double E, double delta, double layer_dR, double limit,
                  AlignedProfile& sums, const AlignedProfile& depth);

}  // namespace kelvarin::detail

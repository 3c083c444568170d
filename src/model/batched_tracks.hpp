// The vector path of the planar and crack models: tracks in small batches, their layers queued
// and read on the Bragg curve many at a time, deposits added in the order of the tracks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/kernels.hpp"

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
/// have the same length, at most kTrackBatch. Each stage runs over the whole batch: the chain
/// acos → sin, cos → fits of one track is long, and independent tracks side by side hide it.
void fuel_ends(double E, double delta, double layer_dR, double limit, std::span<const double> r1,
               std::span<const double> r2, std::span<double> x3, std::span<double> stop,
               std::span<double> scale);

/// Layer deposits waiting for the vector kernel. Each queued run of layers adds
/// Bragg(x3 − index × layer_dR) × scale to consecutive slots of the profile; flush() adds the runs
/// in the order queued, so every slot receives its deposits in the same order, and with the same
/// roundings, as from the scalar layer loops. The profile needs 8 spare slots past its end.
class LayerBatch {
  public:
    /// Deposits go to the profile at `f`, which has 8 spare slots past its last, with layer
    /// thickness layer_dR μm and layer indices that run by `step` (+1 or −1) from slot to slot.
    LayerBatch(double* f, double layer_dR, double step);

    /// Queues slots slot … slot + count − 1, whose first has layer index `first`.
    void add(double x3, double first, std::size_t slot, std::size_t count, double scale) {
        if (count == 0) return;
        if (used_ == kCapacity) flush();
        runs_[used_++] = {x3, first, scale, static_cast<std::uint32_t>(slot),
                          static_cast<std::uint32_t>(count)};
    }

    /// Adds every queued layer. The caller flushes before it reads the profile.
    void flush();

  private:
    static constexpr std::size_t kCapacity = 64;  // runs, one per track
    double* f_;
    double layer_dR_;
    double step_;
    simd::Level level_;
    std::size_t used_ = 0;
    std::array<simd::LayerRun, kCapacity> runs_;
};

}  // namespace kelvarin::detail

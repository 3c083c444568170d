// The run behind the fitted model's flat profiles, the planar and the crack: tracks in chunks,
// their deposits summed by layer, in profile order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/fitted/layer_tracks.hpp"
#include "model/run/batches.hpp"
#include "model/run/chunked_run.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::fitted {

/// The raw deposit sums of `decays` tracks of energy E MeV (delta = UO2_range(E)) in `slots`
/// water layers of layer_dR μm, in profile order. A track's layer i goes to slot i, or to slot
/// slots − 1 − i when `far_wall` (a crack's far wall, whose layers count from the far end).
/// The vector path sums a chunk by layer index from its wall, so that every track's layers
/// start at index 0 and a chunk's sums reach only as deep as its deepest track; the scalar
/// reference path calls scalar_track(r1, r2, profile) with a profile in profile order. Records
/// the chunks in options.batches (the caller sets its scale).
template <class ScalarTrack>
std::vector<double> flat_run(double E, double delta, std::int64_t decays, std::size_t slots,
                             double layer_dR, bool far_wall, const RunOptions& options,
                             ScalarTrack scalar_track) {
    std::vector<double> f(slots, 0.0);
    const bool scalar = options.scalar_reference;
    const std::size_t K = slots == 0 ? 0 : slots - 1;
    const bool mirrored = far_wall && !scalar;
    RunBatches* const batches = options.batches;
    if (batches != nullptr)
        batches->begin(slots, mirrored ? std::optional<std::size_t>(K) : std::nullopt);
    detail::run_chunked(
        decays, detail::run_seed(options), detail::run_threads(options, decays), options,
        detail::AlignedProfile{},
        [](detail::AlignedProfile& acc) { std::fill(acc.begin(), acc.end(), 0.0); },
        [&](Uniform& uniform, std::int64_t first, std::int64_t last, detail::AlignedProfile& acc) {
            if (scalar) {
                acc.resize(slots, 0.0);
                for (std::int64_t t = first; t < last; ++t) {
                    if (options.cancelled()) return;
                    const double r1 = uniform();
                    const double r2 = uniform();
                    scalar_track(r1, r2, std::span<double>(acc));
                }
                return;
            }
            if (slots == 0) return;
            detail::layer_tracks(uniform, first, last, options, E, delta, layer_dR,
                                 static_cast<double>(K), acc);
        },
        [&, reduced = std::int64_t{0}](const detail::AlignedProfile& acc,
                                       std::int64_t done) mutable {
            const std::size_t reach = std::min(slots, acc.size());
            for (std::size_t k = 0; k < reach; ++k) f[mirrored ? K - k : k] += acc[k];
            if (batches != nullptr) batches->add(done - reduced, std::span(acc).first(reach));
            reduced = done;
        });
    return f;
}

}  // namespace kelvarin::fitted

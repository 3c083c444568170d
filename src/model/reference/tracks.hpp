// What the reference model's geometries share: the emitter, a track's exit from the fuel, the
// layer loop of a straight track through flat water layers, and the run over chunks of tracks.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/reference/layer_kernels.hpp"
#include "model/reference/range_table.hpp"
#include "model/run/batches.hpp"
#include "model/run/chunked_run.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::reference {

/// An alpha emitter in the fuel: energy E MeV (0 to kMaxEnergy_MeV) and its CSDA range delta in
/// UO2, μm, the depth from which alphas can still reach the water; and the instruction set its
/// layer loops run on.
struct Emitter {
    double E = 0.0;                             ///< alpha energy at birth, MeV
    double delta = 0.0;                         ///< CSDA range in UO2 at E, μm
    const RangeTable* fuel = nullptr;           ///< UO2 at the fuel density
    const RangeTable* water = nullptr;          ///< water
    simd::Level level = simd::Level::portable;  ///< of the layer loops; every level gives the same
};

/// The emitter of alphas of E MeV, 0 ≤ E ≤ kMaxEnergy_MeV, with the shared UO2 and water tables,
/// its layer loops at `level`.
Emitter emitter(double E, simd::Level level = simd::best_level());

/// Most layers of `layer_um` μm that any track of `source` crosses in flat water: its range in
/// water at the birth energy over the layer thickness, plus the layer it ends in.
std::size_t flat_reach(const Emitter& source, double layer_um);

/// What one birth gives besides its deposits.
struct TrackExit {
    bool escaped = false;     ///< the alpha reached the water
    double E1 = 0.0;          ///< energy on entering the water, MeV (0 unless escaped)
    double beyond_MeV = 0.0;  ///< energy carried past the last slot (into the far wall: crack)
};

/// Counts and energy sums of a run, besides its profile.
struct ExitTally {
    std::int64_t escapes = 0;  ///< births whose alpha reached the water
    double exit_MeV = 0.0;     ///< Σ E₁ over the escapes, MeV
    double beyond_MeV = 0.0;   ///< Σ of the energy carried past the last slot, MeV

    /// Adds one birth.
    void add(const TrackExit& exit) {
        if (!exit.escaped) return;
        escapes += 1;
        exit_MeV += exit.E1;
        beyond_MeV += exit.beyond_MeV;
    }
    /// Adds the tally of another part of the run.
    void add(const ExitTally& other) {
        escapes += other.escapes;
        exit_MeV += other.exit_MeV;
        beyond_MeV += other.beyond_MeV;
    }
};

/// A planar or crack run: the dose profile and what a report needs to show the escape fraction
/// and check the energy balance. Every slot is 0.1 μm of water under 1 cm² of fuel surface.
struct ProfileRun {
    std::vector<double> dose;   ///< dose rate per slot, Gy/h
    std::int64_t decays = 0;    ///< births followed, escaped or not
    ExitTally tally;            ///< escapes, Σ E₁ and the energy carried past the last slot
    double birth_rate = 0.0;    ///< births per second under 1 cm² of surface: ρ A δ, 1/s
    double Gy_h_per_MeV = 0.0;  ///< a slot's dose per MeV of its raw deposit sum, Gy/h
};

/// Where a track born in flat fuel meets the water: the cosine mu of its angle to the surface
/// normal and its energy E1 there.
struct FlatExit {
    bool escaped = false;
    double mu = 0.0;
    double E1 = 0.0;
};

/// A birth in fuel that fills a half-space behind a flat surface: r1 in [0, 1) puts it at depth
/// delta × r1, r2 in [0, 1) gives the direction cosine mu = 2 r2 − 1 towards the water
/// (isotropic). It escapes when its path depth / mu to the surface is shorter than delta; then
/// E1 = E_UO2(delta − depth / mu). The escape probability is exactly 1/4: ∫₀¹ μ dμ / 2.
inline FlatExit flat_exit(const Emitter& source, double r1, double r2) {
    const double depth = source.delta * r1;
    const double mu = 2.0 * r2 - 1.0;
    // depth / mu < delta, written without the division: false for every mu ≤ 0.
    if (!(depth < source.delta * mu)) return {};
    const double path = depth / mu;
    return {true, mu, source.fuel->energy(source.delta - path)};
}

/// Dose rate in Gy/h per MeV of raw deposit in a slot of `layer_um` μm of water under 1 cm² of
/// surface, for `decays` births at `birth_rate` per second: the deposits of decays / birth_rate
/// seconds, in J per kg, per hour. 0 for no decays.
double Gy_h_per_MeV(double birth_rate, std::int64_t decays, double layer_um);

/// The births per second under 1 cm² of flat fuel surface that can reach the water: those within
/// the depth delta μm, ρ A δ, for a specific activity of Activity Bq/g.
double flat_birth_rate(double Activity, double delta);

namespace detail {

/// Adds the layer deposits of a straight track entering flat water with E1 MeV: layer i (from
/// the fuel surface) lies between path lengths i × step and (i + 1) × step along the track
/// (step = layer thickness / cos θ, μm), and takes E(residual range at entry) − E(residual range
/// at exit), with E1 itself as the first entry energy, so that the deposits and the return value
/// telescope to E1. Layer i is added to first[i] (first[−i] when `reversed`) for i below
/// `layers`; returns the energy left on leaving the last of them (0 when the track ends inside).
inline double water_layers(const Emitter& source, double E1, double step, std::size_t layers,
                           double* first, bool reversed) {
    const RangeTable& water = *source.water;
    const double R1 = water.range(E1);
    // Layers whose entry lies before the end of the track: i × step < R1 for every i < count.
    const double reach = R1 / step;
    const std::size_t count =
        reach < static_cast<double>(layers) ? static_cast<std::size_t>(reach) + 1 : layers;
    assert(count < (std::size_t{1} << 31));
    return flat_layers(water.nodes(), E1, R1, step, static_cast<std::int32_t>(count), first,
                       reversed, source.level);
}

/// The sums of a run of `decays` births: per slot the raw deposits in MeV, and the tally.
struct RunSums {
    std::vector<double> sums;
    ExitTally tally;
};

/// Runs `decays` births in chunks through the shared driver: chunk c draws from Uniform(seed, c)
/// and chunks are added in chunk order, so a seed fixes the result for any number of threads.
/// Each birth draws r1 then r2 and calls track(r1, r2, layers) → TrackExit, which adds its
/// deposits to `layers` by layer index from its wall, at most `reach` of them: layer k is
/// profile slot k, or slot *mirror − k when `mirror` is given (a crack's far wall). A chunk's
/// sums thus hold `reach` layers however many slots the profile has. Checks options.cancelled()
/// at every birth, reports options.progress after each chunk, and when options.batches is set
/// records each chunk's births and layer sums there (the caller sets its scale).
template <class Track>
RunSums run_tracks(std::int64_t decays, std::size_t slots, std::size_t reach,
                   std::optional<std::size_t> mirror, const RunOptions& options, Track track) {
    struct Chunk {
        std::vector<double> layers;
        ExitTally tally;
    };
    reach = std::min(reach, slots);
    assert(!mirror || *mirror < slots);
    if (mirror) reach = std::min(reach, *mirror + 1);
    RunSums run{std::vector<double>(slots, 0.0), {}};
    RunBatches* const batches = options.batches;
    if (batches != nullptr) batches->begin(slots, mirror);
    kelvarin::detail::run_chunked(
        decays, kelvarin::detail::run_seed(options), kelvarin::detail::run_threads(options, decays),
        options, Chunk{std::vector<double>(reach, 0.0), {}},
        [](Chunk& chunk) {
            std::fill(chunk.layers.begin(), chunk.layers.end(), 0.0);
            chunk.tally = {};
        },
        [&](Uniform& uniform, std::int64_t first, std::int64_t last, Chunk& chunk) {
            for (std::int64_t t = first; t < last; ++t) {
                if (options.cancelled()) return;
                const double r1 = uniform();
                const double r2 = uniform();
                chunk.tally.add(track(r1, r2, std::span<double>(chunk.layers)));
            }
        },
        [&, reduced = std::int64_t{0}](const Chunk& chunk, std::int64_t done) mutable {
            for (std::size_t k = 0; k < reach; ++k)
                run.sums[mirror ? *mirror - k : k] += chunk.layers[k];
            run.tally.add(chunk.tally);
            if (batches != nullptr) batches->add(done - reduced, chunk.layers);
            reduced = done;
        });
    return run;
}

}  // namespace detail
}  // namespace kelvarin::reference

// Planar reference model: a birth's layer deposits, and the run that turns them into dose rates.
#include "model/reference/planar.hpp"

#include <cassert>
#include <cstddef>
#include <utility>

namespace kelvarin::reference {

// Turns births in the fuel into dose rates in flat water layers. planar_track takes one birth:
// flat_exit decides whether it escapes and gives its entry energy E1 and direction cosine mu, then
// water_layers deposits into the slots of f. planar_dose runs every birth through run_tracks, then
// scales the summed MeV per layer into Gy/h.
TrackExit planar_track(const Emitter& source, double r1, double r2, std::span<double> f) {
    const FlatExit exit = flat_exit(source, r1, r2);
    if (!exit.escaped) return {};
    // A layer of thickness kLayer_um is crossed over a path of kLayer_um / mu, so mu = 0.5 gives
    // 0.2 μm of track per layer.
    const double beyond =
        detail::water_layers(source, exit.E1, kLayer_um / exit.mu, f.size(), f.data(), false);
    return {true, exit.E1, beyond};
}

ProfileRun planar_dose(double E, double Activity, std::int64_t decays, std::int64_t layers,
                       const RunOptions& options) {
    assert(decays >= 0 && layers >= 0);
    const Emitter source = emitter(E, run_level(options));
    detail::RunSums run = detail::run_tracks(
        decays, static_cast<std::size_t>(layers), flat_reach(source, kLayer_um), std::nullopt,
        options,
        [&](double r1, double r2, std::span<double> f) { return planar_track(source, r1, r2, f); });

    ProfileRun result;
    result.decays = decays;
    result.tally = run.tally;
    result.birth_rate = flat_birth_rate(Activity, source.delta);
    result.Gy_h_per_MeV = Gy_h_per_MeV(result.birth_rate, decays, kLayer_um);
    result.dose = std::move(run.sums);
    for (double& v : result.dose) v *= result.Gy_h_per_MeV;
    // Batch sums are scaled by the same factor as the dose, so they convert alike.
    if (options.batches != nullptr) options.batches->scale = result.Gy_h_per_MeV;
    return result;
}

}  // namespace kelvarin::reference

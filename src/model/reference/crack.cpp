// Crack reference model: a birth's layer deposits from either wall, and the run of one wall.
#include "model/reference/crack.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <optional>
#include <utility>

#include "model/geometry/crack.hpp"

namespace kelvarin::reference {
namespace {

using crack::layer_thickness;

// One birth in a wall: its deposits in the first `count` layers counted from that wall go to
// first[i] (first[−i] when reversed); a track stops at the opposite wall, so count is at most the
// crack's layers, and what it carries past them is returned as beyond_MeV.
TrackExit wall_track(const Emitter& source, std::int64_t crackw, double r1, double r2,
                     double* first, std::size_t count, bool reversed) {
    const FlatExit exit = flat_exit(source, r1, r2);
    if (!exit.escaped) return {};
    const double step = layer_thickness(crackw) / exit.mu;
    const double beyond = detail::water_layers(source, exit.E1, step, count, first, reversed);
    return {true, exit.E1, beyond};
}

}  // namespace

TrackExit crack_track(const Emitter& source, std::int64_t crackw, Wall wall, double r1, double r2,
                      std::span<double> f) {
    const auto layers = static_cast<std::size_t>(crack_layers(crackw));
    assert(crackw >= 1 && f.size() == layers);
    // From the far wall the track crosses the layers from slot layers − 1 down to slot 0.
    double* const first = wall == Wall::near ? f.data() : f.data() + (layers - 1);
    return wall_track(source, crackw, r1, r2, first, layers, wall == Wall::far);
}

ProfileRun crack_dose(double E, double Activity, std::int64_t decays, std::int64_t crackw,
                      Wall wall, const RunOptions& options) {
    assert(decays >= 0 && crackw >= 1);
    const Emitter source = emitter(E, run_level(options));
    const auto layers = static_cast<std::size_t>(crack_layers(crackw));
    // The run sums each wall's layers from that wall: the far wall's layer i is slot
    // layers − 1 − i; a track crosses at most the crack's layers.
    const std::optional<std::size_t> mirror =
        wall == Wall::far ? std::optional<std::size_t>(layers - 1) : std::nullopt;
    detail::RunSums run = detail::run_tracks(
        decays, layers, std::min(layers, flat_reach(source, layer_thickness(crackw))), mirror,
        options, [&](double r1, double r2, std::span<double> from_wall) {
            return wall_track(source, crackw, r1, r2, from_wall.data(),
                              std::min(layers, from_wall.size()), false);
        });

    ProfileRun result;
    result.decays = decays;
    result.tally = run.tally;
    result.birth_rate = flat_birth_rate(Activity, source.delta);
    result.Gy_h_per_MeV = Gy_h_per_MeV(result.birth_rate, decays, layer_thickness(crackw));
    result.dose = std::move(run.sums);
    for (double& v : result.dose) v *= result.Gy_h_per_MeV;
    if (options.batches != nullptr) options.batches->scale = result.Gy_h_per_MeV;
    return result;
}

}  // namespace kelvarin::reference

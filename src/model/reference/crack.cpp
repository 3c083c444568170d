// Crack reference model: a birth's layer deposits from either wall, and the run of one wall.
#include "model/reference/crack.hpp"

#include <cassert>
#include <cstddef>
#include <utility>

namespace kelvarin::reference {
namespace {

// Layer thickness of a crack of crackw μm, crackw / (10 crackw): the double 0.1 for every width.
double layer_thickness(std::int64_t crackw) {
    return static_cast<double>(crackw) / static_cast<double>(crack_layers(crackw));
}

}  // namespace

TrackExit crack_track(const Emitter& source, std::int64_t crackw, Wall wall, double r1, double r2,
                      std::span<double> f) {
    const auto layers = static_cast<std::size_t>(crack_layers(crackw));
    assert(crackw >= 1 && f.size() == layers + 1);
    const FlatExit exit = flat_exit(source, r1, r2);
    if (!exit.escaped) return {};
    // From the far wall the track crosses the layers from slot layers − 1 down to slot 0.
    double* const first = wall == Wall::near ? f.data() : f.data() + (layers - 1);
    const double step = layer_thickness(crackw) / exit.mu;
    const double beyond =
        detail::water_layers(*source.water, exit.E1, step, layers, first, wall == Wall::far);
    return {true, exit.E1, beyond};
}

ProfileRun crack_dose(double E, double Activity, std::int64_t decays, std::int64_t crackw,
                      Wall wall, const RunOptions& options) {
    assert(decays >= 0 && crackw >= 1);
    const Emitter source = emitter(E);
    const auto slots = static_cast<std::size_t>(crack_layers(crackw) + 1);
    detail::RunSums run =
        detail::run_tracks(decays, slots, options, [&](double r1, double r2, std::span<double> f) {
            return crack_track(source, crackw, wall, r1, r2, f);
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

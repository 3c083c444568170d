// Sphere reference model: a birth's shell deposits with distances that do not cancel at large
// radii, the run, and the closed-form escape probability.
#include "model/reference/sphere.hpp"

#include "model/reference/layer_kernels.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>

namespace kelvarin::reference {

double analytic_escape_probability(double delta, double R) {
    assert(R > 0 && delta >= 0);
    const double x = delta / R;
    if (x > 2) return 1.0;
    return 3 * x / 4 - x * x * x / 16;
}

double shell_volume_fraction(double delta, double R) {
    assert(R > 0 && delta >= 0);
    if (delta >= R) return 1.0;
    // 1 − (1 − x)³ = x (3 − 3x + x²), with no difference of nearly equal numbers at small x.
    const double x = delta / R;
    return x * (3 - 3 * x + x * x);
}

double SphereRun::escape_probability() const {
    if (births == 0) return 0.0;
    return static_cast<double>(tally.escapes) / static_cast<double>(births) * shell_fraction;
}

TrackExit sphere_track(const Emitter& source, double R, double r1, double r2,
                       std::span<double> shells) {
    const double delta = source.delta;
    // The birth: depth u below the surface, radius r0 = R − u, with r0³ uniform on [a³, R³],
    // a = R − w the inner bound of the shell of thickness w. With x = r1 (R³ − a³) = R³ − r0³,
    // u = x / (R² + R r0 + r0²) keeps full precision where R − r0 would not (R up to 10^9).
    const double w = std::min(delta, R);
    const double a = R - w;
    const double volume = w * (3 * R * a + w * w);  // R³ − a³
    const double x = r1 * volume;
    const double c = std::cbrt(R * R * R - x);
    const double u = x / (R * R + R * c + c * c);
    const double r0 = R - u;

    // Path to the surface along direction cosine mu: l = −r0 mu + √(R² − r0² (1 − mu²)). With
    // q = R² − r0² = u (2R − u) and p = r0 mu, the root is s = √(q + p²); outwards l = q / (s + p)
    // avoids the difference of two nearly equal terms. At the surface going sideways (q = p = 0)
    // l is 0 / 0 and the birth does not count as an escape.
    const double mu = 2.0 * r2 - 1.0;
    const double q = u * (2 * R - u);
    const double p = r0 * mu;
    const double s = std::sqrt(q + p * p);
    const double l = mu >= 0 ? q / (s + p) : s - p;
    if (!(l < delta)) return {};
    const double E1 = source.fuel->energy(delta - l);
    const RangeTable& water = *source.water;
    const double R1 = water.range(E1);

    // In the water: s = R cos θ_exit, and the path from the exit point to radius R + t is
    // √(R² + t (2R + t) − b²) − s with b² = R² − s², that is g / (√(g + s²) + s), g = t (2R + t).
    // The track ends at radius √(R² + 2 s R1 + R1²), t_end = (2 s R1 + R1²) / (that + R).
    const double t_end = (2 * s * R1 + R1 * R1) / (std::sqrt(R * R + (2 * s * R1 + R1 * R1)) + R);
    const double reach = t_end / kLayer_um;
    const std::size_t count = reach < static_cast<double>(shells.size())
                                  ? static_cast<std::size_t>(reach) + 1
                                  : shells.size();
    assert(count < (std::size_t{1} << 31));
    const double beyond = detail::sphere_shells(
        water.nodes(), E1, R1, R, s, static_cast<std::int32_t>(count), shells.data(), source.level);
    return {true, E1, beyond};
}

SphereRun sphere_run(std::int64_t R, double E, std::int64_t decays, const RunOptions& options) {
    assert(R >= 1 && decays >= 0);
    const Emitter source = emitter(E, run_level(options));
    const auto radius = static_cast<double>(R);
    detail::RunSums run =
        detail::run_tracks(decays, kShells, kShells, std::nullopt, options,
                           [&](double r1, double r2, std::span<double> shells) {
                               return sphere_track(source, radius, r1, r2, shells);
                           });

    SphereRun result;
    result.shell_MeV = std::move(run.sums);
    result.births = decays;
    result.tally = run.tally;
    result.delta = source.delta;
    result.shell_fraction = shell_volume_fraction(source.delta, radius);
    if (options.batches != nullptr) options.batches->scale = 1.0;
    return result;
}

}  // namespace kelvarin::reference

// The exact planar and crack profiles: the energy an alpha still carries at each layer boundary,
// averaged over its exit direction, as one path integral of the mean energy left after a water
// path; the layers are the differences of that function.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "model/geometry/crack.hpp"
#include "model/reference/exact.hpp"
#include "model/reference/exact_tables.hpp"
#include "model/reference/layer_kernels.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/tracks.hpp"

namespace kelvarin::reference {
namespace {

// What one line gives per birth within δ of the surface.
struct FlatLine {
    double delta = 0.0;
    double exit_MeV = 0.0;   // energy crossing the surface per birth (closed form)
    std::vector<double> T;   // energy still carried at depth i × 0.1 μm, i = 0 … slots
    std::vector<double> T0;  // the same one level coarser
};

// For a birth uniform within δ and an isotropic direction, the escaping alphas have a fuel path
// l uniform on [0, δ] and a direction cosine μ of density 2μ, independently, a quarter of the
// births. At depth z the alpha of (l, μ) has gone σ = z / μ through water, so the energy it
// still carries, averaged, is T(z) = ½ ∫₀¹ μ C(z/μ) dμ = (z²/2) ∫_z^Umax C(σ) σ⁻³ dσ with C the
// mean energy left after a water path; T(0) = C(0) / 4.
FlatLine flat_line(double E, std::size_t slots, int level) {
    FlatLine line;
    line.T.assign(slots + 1, 0.0);
    line.T0.assign(slots + 1, 0.0);
    assert(E <= kMaxEnergy_MeV);
    if (!(E > 0)) return line;
    // Kept per thread, so that a run of lines does not take fresh pages for each.
    thread_local detail::ExitDensity density;
    thread_local detail::PathEnergy path;
    detail::build_exit_density(E, density);
    line.delta = density.delta;
    line.exit_MeV = detail::fuel_energy_integral(density.delta) / (4 * density.delta);
    path.build(density, level, false);
    line.T[0] = line.T0[0] = path.row(0) / 4;
    for (std::size_t i = 1; i <= slots; ++i) {
        const double z = static_cast<double>(i) * kLayer_um;
        if (z >= density.Umax) break;
        line.T[i] = z * z / 2 * path.K3(z, level);
        line.T0[i] = z * z / 2 * path.K3(z, level - 1);
    }
    return line;
}

// The weighted sum over the lines of a flat geometry whose slots are the first `slots` layers
// from the wall; Gy/h per MeV of a layer of `layer_um`.
ExactProfile flat_profile(std::span<const AlphaLine> lines, double Activity, std::size_t slots,
                          double layer_um, const ExactOptions& options) {
    assert(options.level >= 1 && options.level <= 5);
    ExactProfile p;
    p.dose.assign(slots, 0.0);
    p.dose_error.assign(slots, 0.0);
    for (const AlphaLine& l : lines) {
        const FlatLine line = flat_line(l.E_MeV, slots, options.level);
        if (line.delta == 0.0) continue;
        const double rate = l.weight * flat_birth_rate(Activity, line.delta);
        const double Gy_h = rate * Gy_h_per_MeV(1.0, 1, layer_um);
        const double floor_MeV = detail::kNoiseFloor * line.T[0];
        detail::add_differences(line.T, line.T0, Gy_h, floor_MeV, p.dose, p.dose_error);
        p.birth_rate += rate;
        p.escape_rate += rate / 4;
        p.exit_MeV_rate += rate * line.exit_MeV;
        p.beyond_MeV_rate += rate * line.T[slots];
        p.beyond_error += rate * (2 * std::abs(line.T[slots] - line.T0[slots]) + floor_MeV);
    }
    return p;
}

}  // namespace

ExactProfile exact_planar_dose(std::span<const AlphaLine> lines, double Activity,
                               std::int64_t layers, const ExactOptions& options) {
    assert(layers >= 0);
    return flat_profile(lines, Activity, static_cast<std::size_t>(layers), kLayer_um, options);
}

ExactProfile exact_planar_dose(double E, double Activity, std::int64_t layers,
                               const ExactOptions& options) {
    const AlphaLine line{E, 1.0};
    return exact_planar_dose(std::span(&line, 1), Activity, layers, options);
}

ExactProfile exact_crack_dose(std::span<const AlphaLine> lines, double Activity,
                              std::int64_t crackw, Wall wall, const ExactOptions& options) {
    assert(crackw >= 1);
    // The near wall's tracks cross the layers from slot 0; the far wall's, the same layers from
    // the last slot back.
    ExactProfile p = flat_profile(lines, Activity, static_cast<std::size_t>(crack_layers(crackw)),
                                  crack::layer_thickness(crackw), options);
    if (wall == Wall::far) {
        std::reverse(p.dose.begin(), p.dose.end());
        std::reverse(p.dose_error.begin(), p.dose_error.end());
    }
    return p;
}

ExactProfile exact_crack_dose(double E, double Activity, std::int64_t crackw, Wall wall,
                              const ExactOptions& options) {
    const AlphaLine line{E, 1.0};
    return exact_crack_dose(std::span(&line, 1), Activity, crackw, wall, options);
}

}  // namespace kelvarin::reference

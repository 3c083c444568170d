// The emitter and the dose-rate normalisation shared by the reference model's geometries.
#include "model/reference/tracks.hpp"

#include "model/units.hpp"

namespace kelvarin::reference {
namespace {

constexpr double kKgPerG = 1e-3;

}  // namespace

Emitter emitter(double E, simd::Level level) {
    const RangeTable& fuel = fuel_table();
    assert(E >= 0 && E <= kMaxEnergy_MeV);
    return {E, fuel.range(E), &fuel, &water_table(), level};
}

std::size_t flat_reach(const Emitter& source, double layer_um) {
    return static_cast<std::size_t>(source.water->range(source.E) / layer_um) + 2;
}

double flat_birth_rate(double Activity, double delta) {
    return units::fuel_density * Activity * (delta * units::cm_per_um);
}

double Gy_h_per_MeV(double birth_rate, std::int64_t decays, double layer_um) {
    if (decays <= 0) return 0.0;
    const double seconds = static_cast<double>(decays) / birth_rate;
    const double layer_kg = units::water_density * (layer_um * units::cm_per_um) * kKgPerG;
    // J per kg of water under 1 cm² of surface, per hour.
    return units::joules_per_MeV / layer_kg / seconds * units::seconds_per_hour;
}

}  // namespace kelvarin::reference

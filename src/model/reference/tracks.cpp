// The emitter and the dose-rate normalisation shared by the reference model's geometries.
#include "model/reference/tracks.hpp"

#include "model/main.hpp"

namespace kelvarin::reference {
namespace {

constexpr double kCmPerUm = 1e-4;
constexpr double kKgPerG = 1e-3;
constexpr double kSecondsPerHour = 3600.0;

}  // namespace

Emitter emitter(double E) {
    const RangeTable& fuel = fuel_table();
    assert(E >= 0 && E <= kMaxEnergy_MeV);
    return {E, fuel.range(E), &fuel, &water_table()};
}

double flat_birth_rate(double Activity, double delta) {
    return main::density * Activity * (delta * kCmPerUm);
}

double Gy_h_per_MeV(double birth_rate, std::int64_t decays, double layer_um) {
    if (decays <= 0) return 0.0;
    const double seconds = static_cast<double>(decays) / birth_rate;
    const double layer_kg = kWaterDensity * (layer_um * kCmPerUm) * kKgPerG;  // under 1 cm²
    return kJoulePerMeV / layer_kg / seconds * kSecondsPerHour;
}

}  // namespace kelvarin::reference

// The range-energy node tables of water and UO2, and the range look-up through an energy guide.
#include "model/reference/range_table.hpp"

#include <cmath>

#include "model/units.hpp"

namespace kelvarin::reference {
namespace {

// Spacing of the energy guide of range(), MeV (2^-10, about 1 keV). A node interval spans at
// least 0.4 keV at 10 MeV in water, so a guided search steps over at most a few nodes.
constexpr double kGuideStep = 0.0009765625;
constexpr double kPerGuideStep = 1024.0;

// μm per g/cm² of mass range at unit density.
constexpr double kMicronsPerCm = 1e4;

}  // namespace

RangeTable::RangeTable(Material material, double density, double max_E)
    : per_step_(1.0 / kNodeSpacing_um) {
    assert(density > 0 && max_E > 0 && max_E < kTableHighest_MeV);
    const double mass_per_um = density / kMicronsPerCm;  // g/cm² per μm
    const double top = mass_range(material, max_E) / mass_per_um;
    // Nodes up to the first at or past the top range; k × 2^-7 is exact.
    const auto nodes = static_cast<std::size_t>(std::ceil(top * per_step_)) + 1;
    E_.resize(std::max<std::size_t>(nodes, 2));
    E_[0] = 0.0;
    for (std::size_t k = 1; k < E_.size(); ++k) {
        const double R = static_cast<double>(k) * kNodeSpacing_um;
        E_[k] = mass_range_energy(material, R * mass_per_um);
        assert(E_[k] > E_[k - 1]);
    }
    assert(E_.size() < (std::size_t{1} << 30));
    last_ = static_cast<std::int32_t>(E_.size() - 2);

    guide_.resize(static_cast<std::size_t>(E_.back() * kPerGuideStep) + 1);
    std::size_t k = 0;
    for (std::size_t j = 0; j < guide_.size(); ++j) {
        const double E = static_cast<double>(j) * kGuideStep;
        while (k < static_cast<std::size_t>(last_) && E_[k + 1] <= E) ++k;
        guide_[j] = static_cast<std::uint32_t>(k);
    }
}

double RangeTable::range(double E) const {
    assert(E >= 0 && E <= max_energy());
    const auto j = std::min(static_cast<std::size_t>(E * kPerGuideStep), guide_.size() - 1);
    std::size_t k = guide_[j];
    while (k < static_cast<std::size_t>(last_) && E_[k + 1] <= E) ++k;
    const double f = (E - E_[k]) / (E_[k + 1] - E_[k]);
    return (static_cast<double>(k) + f) * kNodeSpacing_um;
}

const RangeTable& water_table() {
    static const RangeTable table(Material::water, units::water_density);
    return table;
}

const RangeTable& fuel_table() {
    static const RangeTable table(Material::uo2, units::fuel_density);
    return table;
}

}  // namespace kelvarin::reference

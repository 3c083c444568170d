// Alpha-emission rates of decaying inventories, and the match between the decay data and the
// isotope catalogue.
#include "inventory/alpha_rates.hpp"

#include <cassert>
#include <string_view>
#include <vector>

#include "inventory/catalogue.hpp"
#include "inventory/decay_data.hpp"

namespace kelvarin {
namespace {

// Strips only spaces, not tabs, which is enough for the catalogue texts' padding (" Am-241  "
// becomes "Am-241").
std::string_view without_blanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::size_t> catalogue_entry(std::size_t nuclide) {
    // Built once, on the first call. It is indexed by decay-data index and holds the catalogue
    // index, so each look-up is a plain vector read; `nuclide` must be below
    // decay_nuclides().size().
    static const std::vector<std::optional<std::size_t>> entries = [] {
        const auto nuclides = decay_nuclides();
        std::vector<std::optional<std::size_t>> e(nuclides.size());
        for (std::size_t c = 0; c < NUCLIDES.size(); ++c) {
            const auto i = find_nuclide(without_blanks(NUCLIDES[c].text));
            // With assertions off, a catalogue nuclide missing from the decay data just leaves its
            // slot empty.
            assert(i && "every catalogue nuclide is in the decay data");
            if (i) e[*i] = c;
        }
        return e;
    }();
    return entries[nuclide];
}

AlphaRates alpha_rates(std::span<const double> activities_Bq_per_g) {
    const auto nuclides = decay_nuclides();
    assert(activities_Bq_per_g.size() == nuclides.size());
    AlphaRates rates;
    for (std::size_t i = 0; i < nuclides.size(); ++i) {
        const double rate = activities_Bq_per_g[i] * nuclides[i].alpha_ratio;
        // The negated test skips zero rates and also NaN.
        if (!(rate > 0.0)) continue;
        const auto entry = catalogue_entry(i);
        (entry ? rates.catalogued : rates.uncatalogued).push_back({i, entry, rate});
    }
    return rates;
}

AlphaRates alpha_rates(const DecayingInventory& inventory, double t_s) {
    // The activities at t_s come back in decay-data order, which is the order the span overload
    // expects.
    return alpha_rates(inventory.activities(t_s));
}

}  // namespace kelvarin

// Alpha rates: activity times alpha ratio, split by whether the catalogue gives the nuclide an
// energy, with nothing left out.
#include "inventory/alpha_rates.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/catalogue.hpp"
#include "inventory/decay_data.hpp"

namespace kelvarin {
namespace {

std::size_t index_of(const char* name) {
    const auto i = find_nuclide(name);
    EXPECT_TRUE(i.has_value()) << name;
    return i.value_or(0);
}

TEST(AlphaRates, CataloguedAndUncataloguedEmittersAreListedApart) {
    std::vector<double> activity(decay_nuclides().size(), 0.0);
    activity[index_of("Bi-212")] = 1000.0;  // catalogue, alpha 0.3594
    activity[index_of("Am-242m")] = 200.0;  // catalogue, alpha 0.00459
    activity[index_of("Pu-241")] = 1e6;     // not in the catalogue, alpha 2.45e-5
    activity[index_of("At-218")] = 10.0;    // not in the catalogue, alpha 0.999
    activity[index_of("Pb-214")] = 500.0;   // beta only
    const AlphaRates rates = alpha_rates(activity);

    ASSERT_EQ(rates.catalogued.size(), 2u);
    const AlphaRate& am = rates.catalogued[0];
    EXPECT_EQ(decay_nuclides()[am.nuclide].name, "Am-242m");
    ASSERT_TRUE(am.catalogue.has_value());
    EXPECT_EQ(NUCLIDES[*am.catalogue].text, " Am-242m ");
    EXPECT_DOUBLE_EQ(am.rate_per_s_g, 200.0 * 0.00459);
    const AlphaRate& bi = rates.catalogued[1];
    EXPECT_EQ(NUCLIDES[bi.catalogue.value_or(0)].text, " Bi-212  ");
    EXPECT_DOUBLE_EQ(bi.rate_per_s_g, 359.4);

    ASSERT_EQ(rates.uncatalogued.size(), 2u);
    EXPECT_EQ(decay_nuclides()[rates.uncatalogued[0].nuclide].name, "At-218");
    EXPECT_DOUBLE_EQ(rates.uncatalogued[0].rate_per_s_g, 9.99);
    EXPECT_FALSE(rates.uncatalogued[0].catalogue.has_value());
    EXPECT_EQ(decay_nuclides()[rates.uncatalogued[1].nuclide].name, "Pu-241");
    EXPECT_DOUBLE_EQ(rates.uncatalogued[1].rate_per_s_g, 24.5);
}

TEST(AlphaRates, EachCatalogueEntryBelongsToOneNuclide) {
    std::vector<bool> seen(NUCLIDES.size(), false);
    for (std::size_t i = 0; i < decay_nuclides().size(); ++i) {
        const auto entry = catalogue_entry(i);
        if (!entry) continue;
        EXPECT_FALSE(seen[*entry]);
        seen[*entry] = true;
        std::string text;
        for (char c : NUCLIDES[*entry].text)
            if (c != ' ') text += c;
        EXPECT_EQ(text, decay_nuclides()[i].name);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 74);
}

TEST(AlphaRates, AnAgedRa226InventoryWarnsOfItsUncataloguedEmitters) {
    // A century after pure Ra-226: At-218, Bi-214, Pb-210 and Bi-210 emit alphas in some of
    // their decays, and Bi-209 (1.9e19 y, from Tl-210's rare neutron branch) in all of them, but
    // the catalogue gives them no energy; they must come out by name, not vanish.
    std::vector<double> initial(decay_nuclides().size(), 0.0);
    initial[index_of("Ra-226")] = 1000.0;
    const DecayingInventory inventory(initial);
    const double t = 100 * kSecondsPerYear;
    const AlphaRates rates = alpha_rates(inventory, t);
    const std::vector<double> activity = inventory.activities(t);
    std::vector<std::string_view> names;
    for (const AlphaRate& r : rates.uncatalogued) {
        names.push_back(decay_nuclides()[r.nuclide].name);
        EXPECT_DOUBLE_EQ(r.rate_per_s_g,
                         activity[r.nuclide] * decay_nuclides()[r.nuclide].alpha_ratio);
    }
    EXPECT_EQ(names,
              (std::vector<std::string_view>{"At-218", "Bi-209", "Bi-210", "Bi-214", "Pb-210"}));
    names.clear();
    for (const AlphaRate& r : rates.catalogued) names.push_back(decay_nuclides()[r.nuclide].name);
    EXPECT_EQ(names, (std::vector<std::string_view>{"Po-210", "Po-214", "Po-218", "Ra-226",
                                                    "Rn-218", "Rn-222"}));
}

}  // namespace
}  // namespace kelvarin

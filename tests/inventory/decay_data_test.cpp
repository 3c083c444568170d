// The compiled-in decay data: counts, decay constants, branches and alpha ratios against the
// data's own description, the catalogue's nuclides, and the look-ups by name.
#include "inventory/decay_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

// The helper finds a nuclide by exact name. On a miss it records a failure and falls back to entry
// 0, so the test goes on without indexing out of range.
const DecayNuclide& nuclide(std::string_view name) {
    const auto i = find_nuclide(name);
    EXPECT_TRUE(i.has_value()) << name;
    return decay_nuclides()[i.value_or(0)];
}

// The data hold 243 nuclides, 12 of them stable. A stable nuclide needs an infinite half-life, a
// zero decay constant and no branches; every other nuclide is checked through the loop below.
TEST(DecayData, StableAndRadioactiveNuclidesAreComplete) {
    const auto nuclides = decay_nuclides();
    ASSERT_EQ(nuclides.size(), 243u);
    std::size_t stable = 0;
    for (const DecayNuclide& n : nuclides) {
        SCOPED_TRACE(n.name);
        if (n.stable) {
            ++stable;
            EXPECT_TRUE(std::isinf(n.half_life_s));
            EXPECT_EQ(n.lambda_per_s, 0.0);
            EXPECT_TRUE(n.branches.empty());
            continue;
        }
        // The decay constant and the half-life must agree through λ·T½ = ln 2.
        EXPECT_DOUBLE_EQ(n.lambda_per_s * n.half_life_s, std::log(2.0));
        // Each parent's branches, fission included, account for all of its decays.
        double sum = 0.0;
        for (const DecayBranch& b : n.branches) {
            sum += b.ratio;
            // A branch has no daughter exactly when it is spontaneous fission.
            EXPECT_EQ(b.mode == DecayMode::spontaneous_fission, b.daughter == kNoDaughter);
        }
        // The 1e-6 tolerance allows for the rounding of the tabulated ratios.
        EXPECT_NEAR(sum, 1.0, 1e-6);
    }
    EXPECT_EQ(stable, 12u);
    EXPECT_EQ(nuclide("Am-241").half_life_s, 13651800000.0);
    EXPECT_EQ(nuclide("Po-212").half_life_s, 2.99e-07);
    EXPECT_TRUE(nuclide("Pb-208").stable);
}

// A branch is identified by its mode together with its daughter, and every branch of the parent is
// searched. Ratios are compared exactly against the data's decimal values.
TEST(DecayData, BranchesKeepTheirModesDaughtersAndRatios) {
    struct Case {
        const char* parent;
        DecayMode mode;
        const char* daughter;  // nullptr: fission
        double ratio;
    };
    const Case cases[] = {
        {"Bi-212", DecayMode::beta_minus, "Po-212", 0.6406},
        {"Bi-212", DecayMode::alpha, "Tl-208", 0.3594},
        {"Am-242m", DecayMode::isomeric_transition, "Am-242", 0.99541},
        {"Cm-241", DecayMode::ec_beta_plus, "Am-241", 0.99},
        {"Cf-252", DecayMode::spontaneous_fission, nullptr, 0.03092},
        {"Tl-210", DecayMode::beta_minus, "Pb-209", 8.5e-05},
        {"U-238", DecayMode::spontaneous_fission, nullptr, 5.46e-07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        const std::size_t daughter = c.daughter ? *find_nuclide(c.daughter) : kNoDaughter;
        bool found = false;
        for (const DecayBranch& b : nuclide(c.parent).branches)
            if (b.mode == c.mode && b.daughter == daughter) {
                found = true;
                EXPECT_EQ(b.ratio, c.ratio);
            }
        EXPECT_TRUE(found);
    }
    // Bi-212 and Tl-210 each have exactly two branches, so none is duplicated or left out.
    EXPECT_EQ(nuclide("Bi-212").branches.size(), 2u);
    EXPECT_EQ(nuclide("Tl-210").branches.size(), 2u);
}

// alpha_ratio is the sum of a nuclide's alpha branch ratios. Cf-252's 0.96908 is 1 minus its
// 0.03092 fission branch, and the beta-only Pb-214 and the stable Pb-208 both give 0.
TEST(DecayData, AlphaRatiosAddTheAlphaBranches) {
    const std::pair<const char*, double> cases[] = {
        {"Ac-227", 0.0138}, {"Am-242m", 0.00459}, {"At-211", 0.418},     {"Bi-212", 0.3594},
        {"Bi-213", 0.022},  {"Cf-252", 0.96908},  {"Cf-253", 0.0031},    {"Cf-254", 0.0031},
        {"Cm-248", 0.9161}, {"Cm-250", 0.18},     {"Es-254m", 0.0032},   {"Es-255", 0.0799967},
        {"Fm-256", 0.081},  {"Am-241", 1.0},      {"Pu-242", 0.9999945}, {"Pu-241", 2.45e-05},
        {"Pb-214", 0.0},    {"Pb-208", 0.0},
    };
    for (const auto& [name, ratio] : cases)
        EXPECT_DOUBLE_EQ(nuclide(name).alpha_ratio, ratio) << name;
}

// The blanks are trimmed from each catalogue text before lookup. For " U-238  " the size is 8 and
// the last non-blank character sits at index 5, so two characters are cut from the end.
TEST(DecayData, EveryCatalogueNuclideIsAnAlphaEmitterOfTheData) {
    for (const Nuclide& entry : NUCLIDES) {
        std::string_view name = entry.text;
        name.remove_prefix(name.find_first_not_of(' '));
        name.remove_suffix(name.size() - 1 - name.find_last_not_of(' '));
        EXPECT_GT(nuclide(name).alpha_ratio, 0.0) << name;
    }
}

// find_nuclide wants the exact spelling. find_nuclide_ignoring_case also accepts other letter case
// and surrounding blanks, tabs included, but both reject a changed middle such as "Am 241" or
// "Am-24". Am-242 is a separate entry from Am-242m.
TEST(DecayData, NamesAreFoundExactlyOrIgnoringCaseAndBlanks) {
    const auto am242m = find_nuclide("Am-242m");
    ASSERT_TRUE(am242m);
    EXPECT_EQ(decay_nuclides()[*am242m].name, "Am-242m");
    EXPECT_NE(find_nuclide("Am-242"), am242m);

    struct Case {
        std::string_view text;
        const char* exact;    // what find_nuclide gives, nullptr for nothing
        const char* relaxed;  // what find_nuclide_ignoring_case gives
    };
    const Case cases[] = {
        {"U-238", "U-238", "U-238"},
        {"u-238", nullptr, "U-238"},
        {" AM-242M ", nullptr, "Am-242m"},
        {"\teu-152M2", nullptr, "Eu-152m2"},
        {" Am-241  ", nullptr, "Am-241"},
        {"Am-24", nullptr, nullptr},
        {"Am 241", nullptr, nullptr},
        {"Xx-999", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each optional index is turned into a name, or "(none)", so a failure message shows names
        // instead of indexes.
        const auto name_of = [](std::optional<std::size_t> i) {
            return i ? decay_nuclides()[*i].name : std::string_view("(none)");
        };
        EXPECT_EQ(name_of(find_nuclide(c.text)), c.exact ? c.exact : "(none)");
        EXPECT_EQ(name_of(find_nuclide_ignoring_case(c.text)), c.relaxed ? c.relaxed : "(none)");
    }
}

}  // namespace
}  // namespace kelvarin

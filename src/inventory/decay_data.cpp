// The decay tables, compiled in from data/decay/*.csv and checked while compiling, and the
// look-ups by name.
#include "inventory/decay_data.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kelvarin {
namespace {

// One row of the compiled-in nuclide table; a stable nuclide has an infinite half-life, which is
// how is_stable tells it apart, and every half-life must compare above 0.
struct NuclideRow {
    std::string_view name;
    double half_life_s;
};

// One row of the compiled-in branch table, naming parent and daughter by text; row_of turns the
// names into indices and mode_of turns the mode text into a DecayMode.
struct BranchRow {
    std::string_view parent;
    std::string_view mode;
    std::string_view daughter;  // empty for fission
    double ratio;
};

// The row order here is the index order of decay_nuclides() and of every index the inventory code
// uses.
constexpr NuclideRow kNuclideRows[] = {
#include "decay_nuclides.inc"
};

constexpr BranchRow kBranchRows[] = {
#include "decay_branches.inc"
};

constexpr std::size_t kNuclideCount = std::size(kNuclideRows);

constexpr double kLn2 = 0.693147180559945309417232121458176568;

// Linear search by exact, case-sensitive name, returning kNoDaughter when no row matches; being
// constexpr, it serves both the compile-time checks below and the run-time look-ups.
constexpr std::size_t row_of(std::string_view name) {
    for (std::size_t i = 0; i < kNuclideCount; ++i)
        if (kNuclideRows[i].name == name) return i;
    return kNoDaughter;
}

constexpr bool is_stable(const NuclideRow& row) {
    return row.half_life_s == std::numeric_limits<double>::infinity();
}

// Only these five texts, matched exactly, give a mode; branches_are_well_formed refuses any other
// text, so build_tables may dereference the result.
constexpr std::optional<DecayMode> mode_of(std::string_view text) {
    if (text == "alpha") return DecayMode::alpha;
    if (text == "beta-") return DecayMode::beta_minus;
    if (text == "EC/beta+") return DecayMode::ec_beta_plus;
    if (text == "IT") return DecayMode::isomeric_transition;
    if (text == "SF") return DecayMode::spontaneous_fission;
    return std::nullopt;
}

// A faulty CSV stops the build here rather than giving wrong activities at run time.
constexpr bool names_are_unique() {
    for (std::size_t i = 0; i < kNuclideCount; ++i)
        for (std::size_t j = i + 1; j < kNuclideCount; ++j)
            if (kNuclideRows[i].name == kNuclideRows[j].name) return false;
    return true;
}

// Written as !(x > 0) so that a NaN half-life fails as well as 0 or a negative value.
constexpr bool half_lives_are_positive() {
    for (const NuclideRow& row : kNuclideRows)
        if (!(row.half_life_s > 0.0)) return false;
    return true;
}

// Branches name known nuclides, are grouped by parent in table order, leave stable nuclides
// alone, and only fission has no daughter.
constexpr bool branches_are_well_formed() {
    // A parent index may repeat but never go back: parents 5, 5, 7 pass, while 5, 7, 5 fails,
    // because build_tables needs each parent's branches in one unbroken run.
    std::size_t previous_parent = 0;
    for (const BranchRow& row : kBranchRows) {
        const std::size_t parent = row_of(row.parent);
        if (parent == kNoDaughter || parent < previous_parent) return false;
        if (is_stable(kNuclideRows[parent])) return false;
        const auto mode = mode_of(row.mode);
        if (!mode) return false;
        const bool fission = *mode == DecayMode::spontaneous_fission;
        // A fission branch must have an empty daughter, and any other mode must name one.
        if (fission != row.daughter.empty()) return false;
        if (!fission && row_of(row.daughter) == kNoDaughter) return false;
        // The ratio must lie in (0, 1]; a NaN fails this test.
        if (!(row.ratio > 0.0 && row.ratio <= 1.0)) return false;
        previous_parent = parent;
    }
    return true;
}

// Every radioactive nuclide decays somewhere: its ratios, fission included, add up to 1 within
// the six-digit rounding of the data (U-238, 1 + 5.46e-7, departs most).
constexpr bool ratios_add_up() {
    for (std::size_t i = 0; i < kNuclideCount; ++i) {
        if (is_stable(kNuclideRows[i])) continue;
        double sum = 0.0;
        for (const BranchRow& row : kBranchRows)
            if (row.parent == kNuclideRows[i].name) sum += row.ratio;
        // The tolerance is ±1e-6, so a sum of 1 + 5.46e-7 passes and one of 1 + 2e-6 fails.
        if (!(sum > 1.0 - 1e-6 && sum < 1.0 + 1e-6)) return false;
    }
    return true;
}

static_assert(kNuclideCount == 243, "data/decay/nuclides.csv: 243 nuclides expected");
static_assert(names_are_unique(), "data/decay/nuclides.csv: a name appears twice");
static_assert(half_lives_are_positive(), "data/decay/nuclides.csv: a half-life is not positive");
static_assert(branches_are_well_formed(), "data/decay/branches.csv: a malformed branch");
static_assert(ratios_add_up(), "data/decay/branches.csv: a nuclide's ratios do not add up to 1");

struct Tables {
    std::vector<DecayBranch> branches;
    std::vector<DecayNuclide> nuclides;
};

Tables build_tables() {
    Tables t;
    t.branches.reserve(std::size(kBranchRows));
    // first[i] to first[i + 1] becomes nuclide i's run in t.branches, which is why there are
    // kNuclideCount + 1 slots.
    std::vector<std::size_t> first(kNuclideCount + 1, 0);
    // Rows are grouped by parent in table order (checked above), so each parent's branches are
    // one run of `branches`.
    for (const BranchRow& row : kBranchRows) {
        const std::size_t parent = row_of(row.parent);
        t.branches.push_back({*mode_of(row.mode),
                              row.daughter.empty() ? kNoDaughter : row_of(row.daughter),
                              row.ratio});
        // After a parent's last row, first[parent + 1] holds the end of its run.
        first[parent + 1] = t.branches.size();
    }
    // The running maximum gives nuclides without rows an empty run: with 3 rows for nuclide 0,
    // none for stable nuclide 1 and 2 for nuclide 2, first goes from 0, 3, 0, 5 to 0, 3, 3, 5, so
    // nuclide 1's run is [3, 3).
    for (std::size_t i = 1; i <= kNuclideCount; ++i) first[i] = std::max(first[i], first[i - 1]);

    t.nuclides.reserve(kNuclideCount);
    for (std::size_t i = 0; i < kNuclideCount; ++i) {
        const NuclideRow& row = kNuclideRows[i];
        // These spans point into t.branches, so that vector must not grow once they exist.
        const std::span<const DecayBranch> branches(t.branches.data() + first[i],
                                                    first[i + 1] - first[i]);
        double alpha = 0.0;
        for (const DecayBranch& b : branches)
            if (b.mode == DecayMode::alpha) alpha += b.ratio;
        const bool stable = is_stable(row);
        // The decay constant is ln 2 / half-life, so a half-life of 2 s gives 0.3466 per second; a
        // stable nuclide gets 0.
        t.nuclides.push_back({row.name, row.half_life_s, stable ? 0.0 : kLn2 / row.half_life_s,
                              stable, branches, alpha});
    }
    return t;
}

const Tables& tables() {
    // A function-local static is built on the first call, once, even under concurrent first calls,
    // and lives until the program ends.
    static const Tables t = build_tables();
    return t;
}

// Changes only ASCII capitals; every other byte, UTF-8 included, is compared unchanged.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const DecayNuclide> decay_nuclides() {
    return tables().nuclides;
}

// Indices from row_of equal those of decay_nuclides(), because build_tables pushes nuclides in row
// order.
std::optional<std::size_t> find_nuclide(std::string_view name) {
    const std::size_t i = row_of(name);
    if (i == kNoDaughter) return std::nullopt;
    return i;
}

std::optional<std::size_t> find_nuclide_ignoring_case(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    for (std::size_t i = 0; i < kNuclideCount; ++i) {
        const std::string_view name = kNuclideRows[i].name;
        // Comparing the sizes first keeps the three-iterator std::equal from reading past the end
        // of `text`.
        if (name.size() == text.size() &&
            std::equal(name.begin(), name.end(), text.begin(),
                       [](char a, char b) { return lower(a) == lower(b); }))
            return i;
    }
    return std::nullopt;
}

}  // namespace kelvarin

// The radioactive decay data compiled in from data/decay: the nuclides of the alpha-emitter
// chains, their half-lives and decay branches, and look-ups by name.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kelvarin {

/// How a decay branch starts: the first emission, which decides the daughter.
enum class DecayMode {
    alpha,                ///< daughter Z − 2, A − 4
    beta_minus,           ///< daughter Z + 1, same A (Tl-210 → Pb-209 also emits a neutron)
    ec_beta_plus,         ///< electron capture or positron emission: daughter Z − 1, same A
    isomeric_transition,  ///< an isomer falls to a lower state of the same nucleus
    spontaneous_fission,  ///< the atom leaves the chains; no daughter
};

/// Daughter index of a branch that has no daughter (spontaneous fission).
inline constexpr std::size_t kNoDaughter = static_cast<std::size_t>(-1);

/// One branch of a nuclide's decay.
struct DecayBranch {
    DecayMode mode;
    std::size_t daughter;  ///< index in decay_nuclides(), or kNoDaughter for fission
    double ratio;          ///< fraction of the parent's decays that take this branch, 0 to 1
};

/// One nuclide of the decay data.
struct DecayNuclide {
    std::string_view name;  ///< symbol, hyphen, mass number, isomer mark: "Am-241", "Eu-152m2"
    double half_life_s;     ///< half-life in seconds; infinite for a stable nuclide
    double lambda_per_s;    ///< decay constant ln 2 / half-life, 1/s; 0 for a stable nuclide
    bool stable;
    std::span<const DecayBranch> branches;  ///< every branch; empty for a stable nuclide
    /// Fraction of the decays that emit an alpha particle: the sum of the alpha branches' ratios
    /// (Bi-212 0.3594, Am-242m 0.00459, 0 for pure beta emitters and stable nuclides).
    double alpha_ratio;
};

/// The 243 nuclides of the decay data (231 radioactive, 12 stable), sorted by element symbol,
/// then mass number, then isomer state, as the isotope catalogue is. Indices into this span are
/// how the inventory code names nuclides. The decay graph is closed (every daughter is listed)
/// and has no cycles.
std::span<const DecayNuclide> decay_nuclides();

/// Index of the nuclide whose name is exactly `name` ("Am-241", "Am-242m"), or nothing.
std::optional<std::size_t> find_nuclide(std::string_view name);

/// Index of the nuclide named by a user's text: ASCII case is ignored and blanks (spaces, tabs)
/// around the name are allowed ("am-241", " AM-242M "); nothing for any other text.
std::optional<std::size_t> find_nuclide_ignoring_case(std::string_view text);

}  // namespace kelvarin

// Checks of the program against physics: limits, energy balance and closed forms that each
// model's reports must satisfy, with the values the program gives and those physics expects.
// The tests require every check to pass; kelvarin-validation prints them as docs/validation.md.
#pragma once

#include <string>
#include <vector>

namespace kelvarin::validation {

/// One check: what is compared, with which model, the program's value beside the expected one,
/// and how closely they agree.
struct PhysicsCheck {
    std::string check;      ///< what physics demands, in a sentence
    std::string model;      ///< "fitted", "reference" or "both"
    std::string program;    ///< the value the program gives, with its unit
    std::string expected;   ///< the value physics expects, with its unit
    std::string agreement;  ///< how they agree: "z = 0.4", "Δ = 3e-13", "ratio 0.39"
    bool passed = false;    ///< within the stated tolerance
    /// A measured property of a model rather than a pass or fail (quoted, always passed).
    bool measured = false;
};

/// The checks of the reference model's exact method, added to `out`: convergence of its
/// quadrature, its energy balance, the closed forms of escape and its agreement with the same
/// model's Monte Carlo (10⁷ decays, a fixed seed).
void exact_checks(std::vector<PhysicsCheck>& out);

/// Runs every check with fixed seeds, so that the same build gives the same values. Takes a few
/// seconds on an optimised build.
std::vector<PhysicsCheck> physics_checks();

/// The validation page: an introduction, one table of the checks and what each means.
std::string validation_markdown(const std::vector<PhysicsCheck>& checks);

}  // namespace kelvarin::validation

// An inventory's activities at any time after discharge: decay with ingrowth through every branch
// of the decay data, and the exact time integrals of those activities.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarin {

/// Seconds in a year. A year is the Julian year, 365.25 days of 86400 s, throughout the
/// inventory code (time lists, histories).
inline constexpr double kSecondsPerYear = 365.25 * 86400.0;

/// The activities of an inventory of nuclides as they decay after discharge (t = 0): every
/// radioactive nuclide decays through each of its branches, daughters grow in and decay in turn,
/// and fission leaves the chains.
///
/// The activities are exact solutions of the decay equations, evaluated without cancellation, so
/// they are never negative and every activity keeps close to full double precision at any time,
/// however stiff the chains: half-lives from 3e-7 s to 5e27 s meet in the same chains. (Method:
/// the propagators Q(τ) = exp(Gτ) and R(τ) = ∫₀^τ Q, G the decay generator in activity form, are
/// tabulated once per program for τ = 2^k s by doubling, Q(2τ) = Q(τ)², R(2τ) = R(τ) + Q(τ)R(τ),
/// with their diagonals e^(−λτ) and (1 − e^(−λτ))/λ set exactly at every level; off the diagonal
/// every entry is a sum of non-negative products, so no step subtracts. A time is the sum of the
/// binary digits of its double, and Q(t) is the product of their propagators; the digits below
/// 2^-64 s use a short series.)
///
/// Cost: one product of a sparse 231 × 231 matrix (3048 entries) with a vector per set binary
/// digit of the time, at most 54; with every radioactive nuclide present, about 0.8 million
/// instructions (35 μs) for a time of a log-spaced history, 1.6 million for the worst time; an
/// integral over one step of such a history costs about twice a time. The first inventory made in
/// a program builds the tables: 8 MB, about 150 million instructions (25 ms). Objects are
/// immutable and may be shared between threads.
class DecayingInventory {
  public:
    /// An inventory whose activities at t = 0 are `initial_Bq_per_g`: one value per nuclide of
    /// decay_nuclides(), in that order, Bq per gram of fuel; each finite and ≥ 0, and 0 for the
    /// stable nuclides. make_inventory builds one from a user's names and values.
    explicit DecayingInventory(std::vector<double> initial_Bq_per_g);

    /// Activity of every nuclide of decay_nuclides() at `t_s` seconds after discharge, Bq/g, in
    /// the order of decay_nuclides(); 0 for stable nuclides. `t_s` is finite and ≥ 0.
    std::vector<double> activities(double t_s) const;

    /// Time integral from `t1_s` to `t2_s` of every nuclide's activity, Bq·s/g (the number of
    /// decays per gram in that time), in the order of decay_nuclides(); 0 ≤ t1_s ≤ t2_s, finite.
    std::vector<double> integrated_activities(double t1_s, double t2_s) const;

    /// The activities at t = 0, Bq/g, in the order of decay_nuclides().
    const std::vector<double>& initial_activities() const { return initial_; }

  private:
    std::vector<double> initial_;        // by index in decay_nuclides()
    std::vector<double> initial_chain_;  // the radioactive nuclides, in the propagators' order
};

/// One line of a user's inventory: a nuclide's name and its activity at discharge.
struct InitialActivity {
    std::string_view name;     ///< nuclide name, any case, blanks around allowed ("Am-241")
    double activity_Bq_per_g;  ///< activity at t = 0, Bq per gram of fuel
};

/// An inventory, or the one-line reason it was refused.
struct CheckedInventory {
    std::optional<DecayingInventory> inventory;
    std::string error;  ///< empty when `inventory` holds a value
};

/// The inventory of `entries`. A nuclide may appear more than once; its activities add up. Refused
/// (with the first offending entry named): an empty list, a name not in the decay data, a stable
/// nuclide, an activity that is negative, infinite or not a number.
CheckedInventory make_inventory(std::span<const InitialActivity> entries);

}  // namespace kelvarin

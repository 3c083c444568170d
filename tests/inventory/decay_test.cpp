// Decay with ingrowth: activities against the Bateman solution in 113-bit arithmetic, known chains
// (Pu-241 → Am-241, Ra-226 at secular equilibrium), integrals against quadrature and against the
// count of atoms, and the checks on a user's inventory.
#include "inventory/decay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/number_text.hpp"
#include "inventory/decay_data.hpp"

namespace kelvarin {
namespace {

constexpr double kYear = kSecondsPerYear;

std::size_t index_of(const char* name) {
    const auto i = find_nuclide(name);
    EXPECT_TRUE(i.has_value()) << name;
    return i.value_or(0);
}

/// Activities at t = 0: 1 Bq/g of each named nuclide.
DecayingInventory unit_inventory(std::initializer_list<const char*> names) {
    std::vector<double> initial(decay_nuclides().size(), 0.0);
    for (const char* name : names) initial[index_of(name)] = 1.0;
    return DecayingInventory(std::move(initial));
}

double sum(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
}

#if defined(__SIZEOF_FLOAT128__)
using Quad = __float128;

/// Each rounding of the reference below is relatively at most 2^-113 ≈ 1e-34; a term passes
/// through fewer than 100 of them (chains are at most 23 decays long), hence this bound on the
/// error of each term relative to its size.
constexpr double kReferenceRounding = 1e-32;

Quad quad_ln2() {
    Quad sum = 0, power = 0.5;  // ln 2 = Σ 1 / (k 2^k)
    for (int k = 1; k <= 130; ++k, power /= 2) sum += power / k;
    return sum;
}

/// e^x for x ≤ 0 to about 1e-32 relative: x = n ln 2 + r, Taylor series of e^r, times 2^n.
Quad quad_exp(Quad x) {
    if (x < -11000) return 0;  // below the smallest __float128
    static const Quad ln2 = quad_ln2();
    auto n = static_cast<long>(x / ln2 - 0.5);
    const Quad r = x - static_cast<Quad>(n) * ln2;
    Quad term = 1, sum = 1;
    for (int k = 1; k < 45; ++k) {
        term *= r / k;
        sum += term;
    }
    for (; n < -1000; n += 1000) sum *= static_cast<Quad>(std::ldexp(1.0, -1000));
    return sum * static_cast<Quad>(std::ldexp(1.0, static_cast<int>(n)));
}

/// The classical Bateman solution for 1 Bq/g of one nuclide at t = 0, a second method written
/// independently of the program's: the atoms of each member of the chains are a sum of
/// exponentials, N_i(t) = Σ_k c_ik e^(−λ_k t), with c_ik = Σ_parents ratio λ_p c_pk / (λ_i − λ_k)
/// and c_ii making N_i(0) = 0. Its terms cancel at short times and between close half-lives; in
/// 113-bit arithmetic they still leave a known margin, which the test checks before it relies
/// on a value.
class BatemanReference {
  public:
    explicit BatemanReference(std::size_t source) {
        const auto nuclides = decay_nuclides();
        position_.assign(nuclides.size(), -1);
        order(source);
        std::reverse(members_.begin(), members_.end());  // parents before daughters
        const std::size_t m = members_.size();
        for (std::size_t i = 0; i < m; ++i) position_[members_[i]] = static_cast<int>(i);
        for (std::size_t i = 0; i < m; ++i) lambda_.push_back(nuclides[members_[i]].lambda_per_s);
        std::vector<std::vector<Quad>> feed(m, std::vector<Quad>(m, 0));  // feed[i][p]: ratio
        for (std::size_t p = 0; p < m; ++p)
            for (const DecayBranch& b : nuclides[members_[p]].branches)
                if (b.daughter != kNoDaughter && position_[b.daughter] >= 0)
                    feed[static_cast<std::size_t>(position_[b.daughter])][p] += b.ratio;
        c_.assign(m, std::vector<Quad>(m, 0));
        c_[0][0] = 1 / lambda_[0];
        for (std::size_t i = 1; i < m; ++i) {
            Quad diagonal = 0;
            for (std::size_t k = 0; k < i; ++k) {
                Quad in = 0;
                for (std::size_t p = k; p < i; ++p) in += feed[i][p] * lambda_[p] * c_[p][k];
                c_[i][k] = in / (lambda_[i] - lambda_[k]);
                diagonal -= c_[i][k];
            }
            c_[i][i] = diagonal;
        }
    }

    /// Activity of each nuclide at t, in the order of decay_nuclides(), and the sum of the
    /// magnitudes of the terms that make it up.
    std::pair<std::vector<double>, std::vector<double>> at(double t) const {
        const std::size_t m = members_.size();
        std::vector<Quad> e(m);
        for (std::size_t k = 0; k < m; ++k) e[k] = quad_exp(-lambda_[k] * static_cast<Quad>(t));
        std::vector<double> activity(position_.size(), 0.0), magnitude(position_.size(), 0.0);
        for (std::size_t i = 0; i < m; ++i) {
            Quad a = 0, size = 0;
            for (std::size_t k = 0; k <= i; ++k) {
                const Quad term = lambda_[i] * c_[i][k] * e[k];
                a += term;
                size += term < 0 ? -term : term;
            }
            activity[members_[i]] = static_cast<double>(a);
            magnitude[members_[i]] = static_cast<double>(size);
        }
        return {activity, magnitude};
    }

  private:
    void order(std::size_t n) {
        const auto nuclides = decay_nuclides();
        if (nuclides[n].stable || position_[n] != -1) return;
        position_[n] = 0;  // visited
        for (const DecayBranch& b : nuclides[n].branches)
            if (b.daughter != kNoDaughter) order(b.daughter);
        members_.push_back(n);
    }

    std::vector<int> position_;         // by nuclide: place in members_, or -1
    std::vector<std::size_t> members_;  // the source and every radioactive nuclide it feeds
    std::vector<Quad> lambda_;          // by member
    std::vector<std::vector<Quad>> c_;  // c_[i][k], atoms
};

TEST(Decay, MatchesTheBatemanSolutionAtAnyTimeAndIsNeverNegative) {
    // Times from a tenth of a microsecond (below Po-212's half-life, under the tabulated
    // powers of two) to 10^20 y (only Bi-209, W-186 and the like left), and two with every
    // binary digit of their mantissa in use.
    const double times[] = {
        0.0,         1e-7,        0.3,         1.0,          3600.0,      86400.0,
        kYear,       10 * kYear,  100 * kYear, 1e3 * kYear,  1e4 * kYear, 12345.678 * kYear,
        1e5 * kYear, 1e6 * kYear, 1e9 * kYear, 1e12 * kYear, 1e20 * kYear};
    const auto nuclides = decay_nuclides();
    double worst = 0.0;
    for (std::size_t source = 0; source < nuclides.size(); ++source) {
        if (nuclides[source].stable) continue;
        SCOPED_TRACE(nuclides[source].name);
        std::vector<double> initial(nuclides.size(), 0.0);
        initial[source] = 1.0;
        const DecayingInventory inventory(std::move(initial));
        const BatemanReference reference(source);
        for (double t : times) {
            SCOPED_TRACE("t = " + std::to_string(t) + " s");
            const std::vector<double> mine = inventory.activities(t);
            const auto [exact, magnitude] = reference.at(t);
            const double total = sum(exact);
            for (std::size_t i = 0; i < nuclides.size(); ++i) {
                SCOPED_TRACE(nuclides[i].name);
                ASSERT_TRUE(std::isfinite(mine[i]) && mine[i] >= 0.0) << mine[i];
                const double margin = kReferenceRounding * magnitude[i];
                if (exact[i] > 1e-12 * total) {
                    ASSERT_LE(margin, 1e-11 * exact[i]) << "the reference cannot resolve this";
                    const double error = std::abs(mine[i] - exact[i]) / exact[i];
                    EXPECT_LE(error, 1e-9) << mine[i] << " against " << exact[i];
                    worst = std::max(worst, error);
                } else if (margin <= 1e-13 * total) {
                    EXPECT_NEAR(mine[i], exact[i], 1e-12 * total);
                }
            }
            if (HasFailure()) return;
        }
    }
    RecordProperty("worst_relative_error", plain_number(worst));
}
#endif

TEST(Decay, Pu241GrowsAm241ThatPeaksAfter72Point7Years) {
    const DecayingInventory inventory = unit_inventory({"Pu-241"});
    const std::size_t am241 = index_of("Am-241");
    const auto am = [&](double t_y) { return inventory.activities(t_y * kYear)[am241]; };
    EXPECT_NEAR(100.0 * am(10.0), 1.2586, 5e-5);  // percent of the Pu-241's initial activity

    // The peak by golden-section search on the activity itself.
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double lo = 10.0, hi = 200.0;
    while (hi - lo > 1e-4) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (am(a) < am(b))
            lo = a;
        else
            hi = b;
    }
    EXPECT_NEAR(lo, 72.7, 0.05);
}

TEST(Decay, Ra226ChainAtSecularEquilibriumCarriesSixTimesItsActivity) {
    // A year after pure Ra-226, its daughters down to Pb-210 (Rn-222 3.8 d, the rest minutes or
    // less) have come to equilibrium, while Pb-210 (22 y) is still growing and is left out.
    // Branches split the chain into generations whose members share the decays of the one
    // before, so the nine members carry six Ra-226 activities:
    //   Ra-226 | Rn-222 | Po-218 | Pb-214 + At-218 | Bi-214 + Rn-218 | Po-214 + Tl-210.
    // Each generation runs ahead of Ra-226 by λ_Ra times the mean lives before it (transient
    // equilibrium, about 6.5e-6 per generation from Rn-222); the next order is below 1e-10.
    const DecayingInventory inventory = unit_inventory({"Ra-226"});
    const double t = kYear;
    const std::vector<double> a = inventory.activities(t);
    const auto nuclides = decay_nuclides();
    const auto lambda = [&](const char* name) { return nuclides[index_of(name)].lambda_per_s; };
    const double ra = std::exp(-lambda("Ra-226") * t);
    EXPECT_NEAR(a[index_of("Ra-226")], ra, 1e-15);

    double members = 0.0;
    for (const char* name :
         {"Ra-226", "Rn-222", "Po-218", "Pb-214", "At-218", "Bi-214", "Rn-218", "Po-214", "Tl-210"})
        members += a[index_of(name)];
    double expected = 0.0, lives = 0.0;
    for (const char* name : {"Ra-226", "Rn-222", "Po-218", "Pb-214", "Bi-214", "Po-214"}) {
        if (std::string(name) != "Ra-226") lives += 1.0 / lambda(name);
        expected += ra * (1.0 + lambda("Ra-226") * lives);
    }
    EXPECT_NEAR(members / expected, 1.0, 1e-9);
    EXPECT_GT(a[index_of("Pb-210")], 0.0);
    EXPECT_LT(a[index_of("Pb-210")], 0.05);
}

// Gauss–Legendre, 8 points on [−1, 1].
constexpr double kNodes[4] = {0.1834346424956498, 0.525532409916329, 0.7966664774136268,
                              0.9602898564975363};
constexpr double kWeights[4] = {0.362683783378362, 0.3137066458778874, 0.22238103445337445,
                                0.10122853629037618};

/// ∫ from t1 to t2 of every activity by Gauss–Legendre on pieces that widen by 10^(1/12) from
/// 1e-18 of the interval after t1, so that a Po-212 (0.3 μs) transient is as well resolved as
/// the slow curves.
std::vector<double> quadrature(const DecayingInventory& inventory, double t1, double t2) {
    std::vector<double> result(decay_nuclides().size(), 0.0);
    double from = 0.0;
    for (int piece = 0; piece <= 18 * 12; ++piece) {
        const double to = std::pow(10.0, -18.0 + piece / 12.0);
        const double mid = t1 + (t2 - t1) * (from + to) / 2, half = (t2 - t1) * (to - from) / 2;
        for (int n = 0; n < 8; ++n) {
            const double x = (n % 2 ? 1 : -1) * kNodes[n / 2];
            const std::vector<double> a = inventory.activities(mid + half * x);
            for (std::size_t i = 0; i < a.size(); ++i) result[i] += kWeights[n / 2] * half * a[i];
        }
        from = to;
    }
    return result;
}

TEST(Decay, IntegralsMatchAFineQuadrature) {
    // Ra-226 and Th-228 bring short chains (Po-214 164 μs, Po-212 0.3 μs), Pu-241 a slow one.
    const DecayingInventory inventory = unit_inventory({"Ra-226", "Th-228", "Pu-241"});
    const std::pair<double, double> intervals[] = {
        {0.0, 1.0}, {3600.0, 86400.0}, {10 * kYear, 1000 * kYear}};
    for (const auto& [t1, t2] : intervals) {
        SCOPED_TRACE(std::to_string(t1) + " s to " + std::to_string(t2) + " s");
        const std::vector<double> exact = inventory.integrated_activities(t1, t2);
        const std::vector<double> numeric = quadrature(inventory, t1, t2);
        const double total = sum(numeric);
        for (std::size_t i = 0; i < exact.size(); ++i) {
            SCOPED_TRACE(decay_nuclides()[i].name);
            EXPECT_GE(exact[i], 0.0);
            if (numeric[i] > 1e-12 * total)
                EXPECT_NEAR(exact[i] / numeric[i], 1.0, 1e-9);
            else
                EXPECT_NEAR(exact[i], numeric[i], 1e-12 * total);
        }
    }
    for (double v : inventory.integrated_activities(kYear, kYear)) EXPECT_EQ(v, 0.0);
}

TEST(Decay, IntegralsOverAllTheDecayCountTheAtoms) {
    // Each Pu-241 atom decays once, and 0.999976 of them become Am-241 atoms that decay once in
    // turn; 10^12 y is a digit-by-digit time, 10^35 s lies past the last tabulated level.
    const DecayingInventory inventory = unit_inventory({"Pu-241"});
    const double atoms = 1.0 / decay_nuclides()[index_of("Pu-241")].lambda_per_s;
    for (double t2 : {1e12 * kYear, 1e35}) {
        const std::vector<double> decays = inventory.integrated_activities(0.0, t2);
        EXPECT_NEAR(decays[index_of("Pu-241")] / atoms, 1.0, 1e-12) << t2;
        EXPECT_NEAR(decays[index_of("Am-241")] / atoms, 0.999976, 1e-12) << t2;
    }
    for (double v : inventory.activities(1e35)) EXPECT_EQ(v, 0.0);
}

TEST(Decay, UsersInventoriesAreCheckedAndAddedUp) {
    const double nan = std::nan("");
    struct Case {
        std::vector<InitialActivity> entries;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{{"Xx-999", 1.0}}, "Unknown nuclide 'Xx-999': not in the decay data"},
        {{{"Am-241", 1.0}, {"Am241", 1.0}}, "Unknown nuclide 'Am241': not in the decay data"},
        {{{"pb-208", 1.0}}, "Pb-208 is stable: it has no activity"},
        {{{"Am-241", -1.0}}, "Activity of Am-241 must be a finite number >= 0 Bq/g, not -1.0"},
        {{{"u-238", nan}}, "Activity of U-238 must be a finite number >= 0 Bq/g, not nan"},
        {{{"Am-241", 1e308}, {"AM-241", 1e308}}, "Activities of Am-241 add up beyond"},
        {{}, "The inventory is empty"},
        {{{" am-241 ", 5.0}, {"Am-241", 2.0}, {"Pu-239", 0.0}}, ""},
    };
    for (const Case& c : cases) {
        const CheckedInventory checked = make_inventory(c.entries);
        SCOPED_TRACE(c.error);
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(checked.inventory.has_value()) << checked.error;
            EXPECT_EQ(checked.error, "");
            const std::vector<double>& initial = checked.inventory->initial_activities();
            EXPECT_EQ(initial[index_of("Am-241")], 7.0);
            EXPECT_EQ(sum(initial), 7.0);
        } else {
            EXPECT_FALSE(checked.inventory.has_value());
            EXPECT_EQ(checked.error.rfind(c.error, 0), 0u) << checked.error;
        }
    }
}

}  // namespace
}  // namespace kelvarin

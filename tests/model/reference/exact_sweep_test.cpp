// Tests of the sweep that answers the sphere's queries: the energy left after a water path by
// the exits above a residual range, against its direct sum over the breakpoints, on the rows
// and between them, and at w = σ against the Fourier rows of the whole density.
#include "model/reference/exact_sweep.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "exact_checks.hpp"
#include "model/reference/exact_fft.hpp"

namespace kelvarin::reference::detail {
namespace {

// B(σ, w) = Σ_(u_b > w) dq_b P(u_b − σ) − q(w) P(w − σ), term by term.
double direct(const ExitDensity& d, double sigma, double w) {
    const WaterIntegral& water = water_integral();
    double sum = 0.0;
    for (std::size_t b = 1; b < d.u.size(); ++b)
        if (d.u[b] > w) sum += d.dq[b] * water.P(d.u[b] - sigma);
    return sum - d.q[d.cell_of(w)] * water.P(w - sigma);
}

TEST(ExactSweep, AnswersAreTheSumsOverTheExitsAbove) {
    const ExitDensity d = exit_density(testing::kAm241);
    const double C0 = fuel_energy_integral(d.delta) / d.delta;
    const int level = 2;
    std::mt19937_64 draws(5);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<PathQuery> queries;
    std::vector<double> want;
    const int count = testing::kSanitized ? 12 : 120;
    for (int i = 0; i < count; ++i) {
        const auto l = static_cast<std::uint8_t>(i % 3);
        const double s = row_spacing(l);
        double sigma = d.Umax * unit(draws);
        if (i % 2 == 0) sigma = std::floor(sigma / s) * s;  // on a row of the query's level
        const double w = sigma + (d.Umax - sigma) * unit(draws);
        queries.push_back({sigma, w, 1.0, static_cast<std::uint32_t>(i), l});
        want.push_back(direct(d, sigma, w));
    }
    queries.push_back({1.0, d.Umax, 1.0, 0, 0});  // nothing above Umax
    std::vector<double> got(want.size(), 0.0);
    sweep_queries(d, level, queries, got);
    for (int i = 0; i < count; ++i) {
        // On a row the sum itself; between rows the cubic, within the tables' kinks.
        const double allowed = i % 2 == 0 ? 1e-13 * C0 : 1e-10 * C0;
        EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], allowed)
            << i;
    }
}

// At w = σ every exit that reaches σ counts: B(σ, σ) is the mean energy left after σ, C(σ).
TEST(ExactSweep, AtTheRidgeEveryExitCounts) {
    const ExitDensity d = exit_density(testing::kPo212);
    const PathEnergy path(d, 1);
    std::vector<PathQuery> queries;
    const std::size_t step = testing::kSanitized ? 1501 : 151;
    for (std::size_t n = 0; n < path.rows(); n += step) {
        const double sigma = static_cast<double>(n) * row_spacing(1);
        queries.push_back({sigma, sigma, 1.0, static_cast<std::uint32_t>(n / step), 1});
    }
    std::vector<double> got(queries.size(), 0.0);
    sweep_queries(d, 1, queries, got);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], path.row(i * step), 1e-13 * path.row(0)) << i * step;
}

}  // namespace
}  // namespace kelvarin::reference::detail

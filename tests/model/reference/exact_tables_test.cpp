// Tests of the exact method's tables: the exit density against the two range tables and the
// stopping powers, the Fourier rows of the energy left after a water path against their direct
// sums, and the interpolation and path integrals between the rows.
#include "model/reference/exact_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "exact_checks.hpp"
#include "model/reference/exact_fft.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/stopping.hpp"
#include "model/units.hpp"

namespace kelvarin::reference::detail {
namespace {

using testing::kAm241;

// C(σ) = Σ_b dq_b P(u_b − σ) term by term, P = 0 below 0: the definition the rows stand for.
double direct_path_energy(const ExitDensity& d, double sigma) {
    const WaterIntegral& w = water_integral();
    double sum = 0.0;
    for (std::size_t b = 1; b < d.u.size(); ++b)
        if (d.u[b] > sigma) sum += d.dq[b] * w.P(d.u[b] - sigma);
    return sum;
}

// The density integrates to 1, and from any fuel path l the exits with a shorter one, those
// entering the water with more than R1(l), carry the share l / δ of it. On each cell q is the
// ratio of the two tables' slopes: the linear stopping powers of water and UO2 at the cell's
// energy, within the tables' discretisation: the share of the energy that a cell of the fuel
// table (the coarser one in energy) spans.
TEST(ExactTables, ExitDensityIsTheTablesCompositionNormalised) {
    for (double E : testing::kExactEnergies) {
        SCOPED_TRACE(E);
        const ExitDensity d = exit_density(E);
        double whole = 0.0;
        for (std::size_t c = 0; c < d.q.size(); ++c) whole += d.q[c] * (d.u[c + 1] - d.u[c]);
        EXPECT_NEAR(whole, 1.0, 1e-13);

        std::mt19937_64 draws(7);
        for (int i = 0; i < 50; ++i) {
            const double l = d.delta * std::uniform_real_distribution<double>(0, 1)(draws);
            const double u = d.residual(l);
            const std::size_t cell = d.cell_of(u);
            double above = d.q[cell] * (d.u[cell + 1] - u);
            for (std::size_t c = cell + 1; c < d.q.size(); ++c)
                above += d.q[c] * (d.u[c + 1] - d.u[c]);
            ASSERT_NEAR(above, l / d.delta, 1e-12) << l;

            const double e = water_table().energy(u);
            const double S_w = mass_stopping(Material::water, e) * units::water_density * 1e-4;
            const double S_f = mass_stopping(Material::uo2, e) * units::fuel_density * 1e-4;
            const double share = S_f * kNodeSpacing_um / e;
            ASSERT_NEAR(d.q[cell] * d.delta * S_f / S_w, 1.0, share) << e;
        }
    }
}

// The rows are the direct sums at σ = n h / 2^L, for the level's every offset from the water
// nodes; the first row is the mean exit energy, the fuel table's closed form.
TEST(ExactTables, PathEnergyRowsAreTheDirectSums) {
    for (double E : {kAm241, 10.0}) {
        const ExitDensity d = exit_density(E);
        for (int level : {1, 3}) {
            SCOPED_TRACE(level);
            const PathEnergy path(d, level);
            const double s = row_spacing(level);
            for (std::size_t n = 0; n < path.rows(); n += testing::kSanitized ? 997 : 89) {
                ASSERT_NEAR(path.row(n), direct_path_energy(d, static_cast<double>(n) * s), 1e-13)
                    << n;
            }
            EXPECT_NEAR(path.row(0), fuel_energy_integral(d.delta) / d.delta, 1e-14 * E);
        }
    }
}

// Between the rows, the cubic through the four nearest stays within 10⁻¹¹ of the mean exit
// energy of the direct sum (the tables' kinks between rows bound it), closer at finer levels;
// the path integrals K3 and K1 of the interpolant match Gauss–Legendre on the direct sums.
TEST(ExactTables, PathEnergyBetweenTheRowsAndItsIntegrals) {
    const ExitDensity d = exit_density(kAm241);
    const PathEnergy path(d, 2);
    const double C0 = path.row(0);
    std::mt19937_64 draws(3);
    double worst[3] = {0, 0, 0};
    for (int i = 0; i < (testing::kSanitized ? 40 : 400); ++i) {
        const double sigma =
            0.1 + (d.Umax - 0.1) * std::uniform_real_distribution<double>(0, 1)(draws);
        const double direct = direct_path_energy(d, sigma);
        for (int l = 0; l <= 2; ++l)
            worst[l] = std::max(worst[l], std::abs(path.at(sigma, l) - direct));
    }
    EXPECT_LT(worst[0], 1e-10 * C0);
    EXPECT_LT(worst[1], worst[0]);
    EXPECT_LT(worst[2], worst[1]);
    EXPECT_EQ(path.at(d.Umax, 2), 0.0);

    // Composite eight-point Gauss–Legendre on panels of 0.05 μm from x to Umax.
    const double gx[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                          -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                          0.7966664774136267,  0.9602898564975363};
    const double gw[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                          0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                          0.2223810344533745, 0.1012285362903763};
    for (double x : {0.1, 30.0}) {
        double k3 = 0.0, k1 = 0.0;
        const int panels = static_cast<int>(std::ceil((d.Umax - x) / 0.05));
        const double step = (d.Umax - x) / panels;
        for (int p = 0; p < panels; ++p) {
            for (int k = 0; k < 8; ++k) {
                const double s = x + step * (p + (1 + gx[k]) / 2);
                const double c = direct_path_energy(d, s) * gw[k] * step / 2;
                k3 += c / (s * s * s);
                k1 += c * s;
            }
        }
        EXPECT_NEAR(path.K3(x, 2), k3, 1e-10 * k3) << x;
        EXPECT_NEAR(path.K1(x, 2), k1, 1e-10 * k1) << x;
    }
}

}  // namespace
}  // namespace kelvarin::reference::detail

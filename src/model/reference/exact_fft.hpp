// The fast Fourier transform behind the exact method's correlations with the water table: the
// energy left after every water path of a grid, for all paths at once.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kelvarin::reference::detail {

/// The water table's integral P(r) = ∫₀ʳ E_w(ρ) dρ (MeV μm) at r = m h + γ, 0 ≤ γ < h, as
/// Pc[m] + γ (E[m] + γ D[m]): Pc[m] = P(m h), E[m] the node energy, D[m] half the slope of cell
/// m; h = kNodeSpacing_um. E_w is linear on each cell, so this is P exactly, up to rounding.
/// Below r = 0 the arrays continue the first cell's line E_w(r) = S₀ r (S₀ = E[1] / h):
/// P(r) = S₀ r² / 2 there, which joins P smoothly at 0. Index m runs from −kWaterMargin.
struct WaterIntegral {
    std::vector<double> Pc, E, D;  ///< from cell −kWaterMargin; [m + kWaterMargin] is cell m
    double S0 = 0.0;               ///< slope of the first cell, MeV/μm
    std::size_t cells = 0;         ///< cells of the water table (nodes − 1)

    /// P(r) for any r up to the end of the table, the line's P(r) = S₀ r² / 2 below 0, MeV μm.
    double P(double r) const;
};

/// Cells below 0 that WaterIntegral holds.
inline constexpr std::ptrdiff_t kWaterMargin = 8;

/// The integral of water_table(), built on first use (thread-safe).
const WaterIntegral& water_integral();

/// One set of data for water_correlation: at index j the weights a_j, b_j, g_j of Pc, E and D
/// at cell j − n. All three have the same length.
struct CorrelationData {
    std::vector<double> a;  ///< weights of Pc[j − n], 1/μm
    std::vector<double> b;  ///< weights of E[j − n], dimensionless
    std::vector<double> g;  ///< weights of D[j − n], μm
};

/// For data sets d = 0 … D − 1, the rows c_d[n] = Σ_j (a_j Pc[j − n] + b_j E[j − n] +
/// g_j D[j − n]), the terms with j < n left out (P is 0 below 0 here, not the line's
/// continuation), written to rows[n D + d] for every index of `rows`. Computed by fast Fourier
/// transforms of a size that holds the data and the table's cells up to the data's length
/// without wrapping; each row's rounding error is a few ulps of Σ_j |a_j| Pc[j] + … .
void water_correlations(std::span<const CorrelationData> data, std::span<double> rows);

}  // namespace kelvarin::reference::detail

// The tables of one alpha energy that the exact (quadrature) profiles read: the density of the
// residual water range with which escaping alphas enter the water, the mean energy left after a
// water path, its path integrals, and the closed forms of the fuel's exit energy.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/reference/range_table.hpp"

namespace kelvarin::reference::detail {

/// Where a residual range u falls against the rows of class φ (rows at σ = n h + φ, h the water
/// table's node spacing): u − σ is γ into the table's cell `cell` − n, γ in [0, h).
struct CellOffset {
    std::ptrdiff_t cell;
    double gamma;
};

inline CellOffset cell_offset(double u, double phi) {
    const double cell = std::floor(u / kNodeSpacing_um);
    CellOffset c{static_cast<std::ptrdiff_t>(cell), u - cell * kNodeSpacing_um - phi};
    if (c.gamma < 0) {
        c.gamma += kNodeSpacing_um;
        --c.cell;
    }
    return c;
}

/// The density q(u) of the residual water range u = R1 with which an alpha born uniformly
/// within δ of a flat surface enters the water, over its fuel path l (uniform on [0, δ]): u =
/// water.range(fuel.energy(δ − l)), the model's composition of its two piecewise linear
/// tables, so q is piecewise constant: q = S_w / (δ S_f), the ratio of the two tables' slopes
/// over δ, on the cells between the breakpoints u_0 = 0 < u_1 < … < u_K = Umax, which are the
/// water nodes and the images of the fuel nodes. ∫ q du = 1.
struct ExitDensity {
    double E = 0.0;          ///< alpha energy at birth, MeV
    double delta = 0.0;      ///< fuel_table().range(E), μm
    double Umax = 0.0;       ///< residual water range of an alpha that left with no fuel path, μm
    std::vector<double> u;   ///< breakpoints, ascending, μm (K + 1 of them)
    std::vector<double> q;   ///< q on [u_c, u_(c+1)], 1/μm (K of them)
    std::vector<double> dq;  ///< q_(b−1) − q_b at breakpoint b ≥ 1 (q_K = 0); dq[0] = −q_0
    /// For water cell m (m h ≤ Umax): the first breakpoint index b with u_b ≥ m h.
    std::vector<std::int32_t> water_first;

    /// The cell c with u_c ≤ w < u_(c+1), for 0 ≤ w < Umax.
    std::size_t cell_of(double w) const;
    /// R1(l) = water.range(fuel.energy(δ − l)) for 0 ≤ l ≤ δ, μm.
    double residual(double l) const;
};

/// The exit density of alphas of E MeV, 0 < E ≤ kMaxEnergy_MeV.
ExitDensity exit_density(double E);

/// The same into `d`, whose storage is reused.
void build_exit_density(double E, ExitDensity& d);

/// ∫₀ˣ E_UO2(r) dr on the fuel table, exact (piecewise quadratic), MeV μm; 0 ≤ x ≤ δ.
double fuel_energy_integral(double x);

/// The mean energy C(σ) that an escaping alpha still carries after a straight path of σ μm in
/// water, C(σ) = ∫ q(u) E_w(u − σ) du, MeV; C(0) is the mean exit energy. Exact (up to the
/// rounding of the Fourier sums) on rows σ_n = n s_L, s_L = h / 2^L for n = 0 … last with
/// σ_last ≤ Umax; between rows the cubic through the four nearest rows of the level asked for
/// (one-sided near 0 and Umax), 0 from Umax on. With the path integrals
/// K3(x) = ∫ₓ^Umax C(σ) σ⁻³ dσ (x ≥ kMinPath_um) and K1(x) = ∫ₓ^Umax C(σ) σ dσ of that
/// interpolant, by four-point Gauss–Legendre on each row interval.
class PathEnergy {
  public:
    /// The rows of `density` at level `level` (0 to 6), and the integrals at every level ≤ it;
    /// K1 only when `with_K1` (the planar profiles need K3 alone).
    PathEnergy(const ExitDensity& density, int level, bool with_K1 = true);
    /// Empty; build() fills it.
    PathEnergy() = default;
    /// Rebuilds for `density` as the constructor does, reusing the storage.
    void build(const ExitDensity& density, int level, bool with_K1 = true);

    /// C(σ) from the rows of level ℓ ≤ level(), σ ≥ 0, MeV.
    double at(double sigma, int l) const;
    /// K3(x) from level ℓ, x ≥ kMinPath_um, MeV/μm².
    double K3(double x, int l) const;
    /// K1(x) from level ℓ, x ≥ 0, MeV μm².
    double K1(double x, int l) const;
    /// The finest level.
    int level() const { return level_; }
    /// C at row n of the finest level.
    double row(std::size_t n) const { return C_[n]; }
    /// Rows of the finest level.
    std::size_t rows() const { return C_.size(); }

  private:
    struct Integrals {
        std::vector<double> K3, K1;  // at the level's rows, from the top
    };
    void integrate(int l);
    double interpolate(double sigma, int l) const;
    double piece(double a, double b, int l, bool cube) const;
    double Umax_ = 0.0;
    int level_ = 0;
    bool with_K1_ = true;
    std::vector<double> C_;
    std::vector<Integrals> integrals_;
};

/// Shortest water path (μm) at which PathEnergy::K3 is formed; every path the profiles need
/// is at least one layer, 0.1 μm.
inline constexpr double kMinPath_um = 0.05;

/// The water table's spacing over 2^level: the spacing of a level's rows, μm.
double row_spacing(int level);

/// Noise left in any slot by what no refinement of the quadrature resolves, as a share of the
/// energy crossing the surface: the tables' kinks between rows and Gauss points, and the
/// rounding of the Fourier sums. Where the levels' differences stop shrinking they stay below
/// 5e-12 of it (levels 3 to 4, radii from 1 μm, energies from 2.2 to 8.8 MeV).
inline constexpr double kNoiseFloor = 1e-11;

/// Adds weight (T_k − T_(k+1)) to slots[k], and weight times its error bound to errors[k], for
/// k < slots.size(): T holds the energy carried at the slot boundaries at level L, T0 at level
/// L − 1 (one more value than slots each). The bound is twice the largest |D − D0| of the
/// differences of the two levels over slots k − 2 … k + 2 (a single one can vanish by chance
/// where the two levels' errors cross; its neighbours do not all do so), plus `floor` and
/// 16 ulps of the value.
void add_differences(std::span<const double> T, std::span<const double> T0, double weight,
                     double floor, std::span<double> slots, std::span<double> errors);

}  // namespace kelvarin::reference::detail

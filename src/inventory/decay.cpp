// Decay with ingrowth by tabulated propagators over powers of two seconds, products of non-negative
// sparse matrices that stay exact across the stiff chains; inventories built from users' names.
#include "inventory/decay.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "common/number_text.hpp"
#include "inventory/decay_data.hpp"

namespace kelvarin {
namespace {

// Q and R are tabulated for τ = 2^k s, k from kLowestLevel up to the level where every entry of Q
// has underflowed to 0. At 2^-64 s even Po-212 (λ = 2.3e6 /s) has λτ ≈ 1e-13, so the short series
// of small_step converges in a few terms; every time from 2^-11 s up has no binary digit below.
constexpr int kLowestLevel = -64;
constexpr int kHighestLevel = 1023;  // largest exponent of a double

// The radioactive nuclides in chain order (every parent before its daughters), so that the
// generator G and its propagators are lower triangular, and the propagators' shared pattern.
struct Propagators {
    std::size_t n = 0;
    std::vector<std::size_t> nuclide;  // chain position → index in decay_nuclides()
    std::vector<std::size_t> position;  // index in decay_nuclides() → chain position or kNoDaughter
    std::vector<double> lambda;         // by chain position, 1/s
    // B = G + μI, μ the largest λ: with the shift no entry is negative. Compressed columns: a
    // column lists its diagonal μ − λ_j, then λ_i × ratio for each daughter i.
    double mu = 0.0;
    std::vector<std::size_t> b_start, b_row;
    std::vector<double> b_value;
    std::size_t max_depth = 0;  // most decays along any chain
    // Pattern of every Q and R: column j lists j, then every nuclide that j's decays reach, in
    // chain order. Entry (i, j) of Q(τ) is the activity of i at τ per unit activity of j at 0.
    std::vector<std::size_t> start, row;
    std::size_t nnz = 0;
    // Level l holds τ = 2^(kLowestLevel + l) s at q[l * nnz ...], r[l * nnz ...]; Q of the last
    // level is all zero, so R of the last level is ∫₀^∞ Q.
    int levels = 0;
    std::vector<double> q, r;

    const double* q_level(int l) const { return q.data() + static_cast<std::size_t>(l) * nnz; }
    const double* r_level(int l) const { return r.data() + static_cast<std::size_t>(l) * nnz; }
    /// The shortest time whose propagator Q is all zero (infinite if none is).
    double zero_time() const {
        return levels == kHighestLevel - kLowestLevel + 1
                   ? std::numeric_limits<double>::infinity()
                   : std::ldexp(1.0, kLowestLevel + levels - 1);
    }
};

// y += M x for a matrix with the propagators' pattern.
void add_product(const Propagators& p, const double* m, const std::vector<double>& x,
                 std::vector<double>& y) {
    for (std::size_t j = 0; j < p.n; ++j) {
        const double xj = x[j];
        if (xj == 0.0) continue;
        for (std::size_t k = p.start[j]; k < p.start[j + 1]; ++k) y[p.row[k]] += m[k] * xj;
    }
}

// Q(τ)x and R(τ)x for τ ≤ 2^kLowestLevel s, from Q = e^(−μτ) Σ (Bτ)^m / m! and
// R = Σ B^m ∫₀^τ e^(−μs) s^m / m! ds, whose terms are all ≥ 0. With μτ ≤ 1.3e-13, e^(−μs) in the
// integral needs two terms, and terms beyond the longest chain's depth add below 1e-38 of what
// the earlier ones gave.
std::pair<std::vector<double>, std::vector<double>> small_step(const Propagators& p, double tau,
                                                               const std::vector<double>& x) {
    assert(tau <= std::ldexp(1.0, kLowestLevel));
    const double mu_tau = p.mu * tau;
    std::vector<double> term = x, next(p.n);
    std::vector<double> qx = x, rx(p.n);
    const auto add_integral = [&](std::size_t m) {
        const double weight = tau * (1.0 / (m + 1.0) - mu_tau / (m + 2.0));
        for (std::size_t i = 0; i < p.n; ++i) rx[i] += term[i] * weight;
    };
    add_integral(0);
    for (std::size_t m = 1; m <= p.max_depth + 3; ++m) {
        std::fill(next.begin(), next.end(), 0.0);
        for (std::size_t j = 0; j < p.n; ++j) {
            const double tj = term[j] * (tau / static_cast<double>(m));
            if (tj == 0.0) continue;
            for (std::size_t k = p.b_start[j]; k < p.b_start[j + 1]; ++k)
                next[p.b_row[k]] += p.b_value[k] * tj;
        }
        std::swap(term, next);
        for (std::size_t i = 0; i < p.n; ++i) qx[i] += term[i];
        add_integral(m);
    }
    const double shift = std::exp(-mu_tau);
    for (double& v : qx) v *= shift;
    return {std::move(qx), std::move(rx)};
}

void order_chains(Propagators& p) {
    const auto nuclides = decay_nuclides();
    p.position.assign(nuclides.size(), kNoDaughter);
    // Kahn's order, lowest data index first among the ready nuclides, so the order is fixed.
    std::vector<int> parents(nuclides.size(), 0);
    for (const DecayNuclide& nuc : nuclides)
        for (const DecayBranch& b : nuc.branches)
            if (b.daughter != kNoDaughter && !nuclides[b.daughter].stable) ++parents[b.daughter];
    std::vector<bool> placed(nuclides.size(), false);
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < nuclides.size(); ++i) {
            if (placed[i] || nuclides[i].stable || parents[i] != 0) continue;
            placed[i] = true;
            progress = true;
            p.position[i] = p.nuclide.size();
            p.nuclide.push_back(i);
            for (const DecayBranch& b : nuclides[i].branches)
                if (b.daughter != kNoDaughter && !nuclides[b.daughter].stable)
                    --parents[b.daughter];
            break;  // restart from the lowest index
        }
    }
    p.n = p.nuclide.size();
    for (std::size_t j = 0; j < p.n; ++j) p.lambda.push_back(nuclides[p.nuclide[j]].lambda_per_s);
}

void build_generator(Propagators& p) {
    const auto nuclides = decay_nuclides();
    for (double l : p.lambda) p.mu = std::max(p.mu, l);
    p.b_start.push_back(0);
    for (std::size_t j = 0; j < p.n; ++j) {
        p.b_row.push_back(j);
        p.b_value.push_back(p.mu - p.lambda[j]);
        // Branches to one daughter by different modes feed the same activity.
        std::vector<double> to(p.n, 0.0);
        for (const DecayBranch& b : nuclides[p.nuclide[j]].branches)
            if (b.daughter != kNoDaughter && !nuclides[b.daughter].stable)
                to[p.position[b.daughter]] += b.ratio;
        for (std::size_t i = j + 1; i < p.n; ++i) {
            if (to[i] == 0.0) continue;
            p.b_row.push_back(i);
            p.b_value.push_back(p.lambda[i] * to[i]);
        }
        p.b_start.push_back(p.b_row.size());
    }
}

void build_pattern(Propagators& p) {
    // Reach and depth, daughters first (they come later in chain order).
    std::vector<std::vector<bool>> reach(p.n, std::vector<bool>(p.n, false));
    std::vector<std::size_t> depth(p.n, 0);
    for (std::size_t j = p.n; j-- > 0;) {
        reach[j][j] = true;
        for (std::size_t k = p.b_start[j] + 1; k < p.b_start[j + 1]; ++k) {
            const std::size_t d = p.b_row[k];
            for (std::size_t i = d; i < p.n; ++i)
                if (reach[d][i]) reach[j][i] = true;
            depth[j] = std::max(depth[j], depth[d] + 1);
        }
        p.max_depth = std::max(p.max_depth, depth[j]);
    }
    p.start.push_back(0);
    for (std::size_t j = 0; j < p.n; ++j) {
        for (std::size_t i = j; i < p.n; ++i)
            if (reach[j][i]) p.row.push_back(i);
        p.start.push_back(p.row.size());
    }
    p.nnz = p.row.size();
}

// Exact diagonals of level τ: e^(−λτ) and (1 − e^(−λτ))/λ.
void set_diagonals(const Propagators& p, double tau, double* q, double* r) {
    for (std::size_t j = 0; j < p.n; ++j) {
        q[p.start[j]] = std::exp(-p.lambda[j] * tau);
        r[p.start[j]] = -std::expm1(-p.lambda[j] * tau) / p.lambda[j];
    }
}

void build_levels(Propagators& p) {
    const double tau0 = std::ldexp(1.0, kLowestLevel);
    p.q.assign(p.nnz, 0.0);
    p.r.assign(p.nnz, 0.0);
    for (std::size_t j = 0; j < p.n; ++j) {
        std::vector<double> unit(p.n, 0.0);
        unit[j] = 1.0;
        const auto [qx, rx] = small_step(p, tau0, unit);
        for (std::size_t k = p.start[j]; k < p.start[j + 1]; ++k) {
            p.q[k] = qx[p.row[k]];
            p.r[k] = rx[p.row[k]];
        }
    }
    set_diagonals(p, tau0, p.q.data(), p.r.data());

    std::vector<double> work(p.n, 0.0);
    p.levels = kHighestLevel - kLowestLevel + 1;  // kept only if Q never vanished, see below
    for (int l = 1; l < p.levels; ++l) {
        const std::size_t old_at = static_cast<std::size_t>(l - 1) * p.nnz;
        p.q.resize(p.q.size() + p.nnz);
        p.r.resize(p.r.size() + p.nnz);
        const double* q_old = p.q.data() + old_at;
        const double* r_old = p.r.data() + old_at;
        double* q_new = p.q.data() + old_at + p.nnz;
        double* r_new = p.r.data() + old_at + p.nnz;
        bool all_zero = true;
        for (std::size_t j = 0; j < p.n; ++j) {
            // Q(2τ)_ij = Σ_k Q_ik Q_kj over the k between j and i: all terms ≥ 0.
            for (std::size_t c = p.start[j]; c < p.start[j + 1]; ++c) {
                const double qkj = q_old[c];
                if (qkj == 0.0) continue;
                const std::size_t k = p.row[c];
                for (std::size_t e = p.start[k]; e < p.start[k + 1]; ++e)
                    work[p.row[e]] += q_old[e] * qkj;
            }
            for (std::size_t c = p.start[j]; c < p.start[j + 1]; ++c) {
                q_new[c] = work[p.row[c]];
                work[p.row[c]] = 0.0;
            }
            // R(2τ)_ij = R_ij + Σ_k Q_ik R_kj: ∫₀^τ, then what that becomes over the next τ.
            for (std::size_t c = p.start[j]; c < p.start[j + 1]; ++c) {
                const double rkj = r_old[c];
                const std::size_t k = p.row[c];
                work[k] += rkj;
                for (std::size_t e = p.start[k]; e < p.start[k + 1]; ++e)
                    work[p.row[e]] += q_old[e] * rkj;
            }
            for (std::size_t c = p.start[j]; c < p.start[j + 1]; ++c) {
                r_new[c] = work[p.row[c]];
                work[p.row[c]] = 0.0;
            }
        }
        set_diagonals(p, std::ldexp(1.0, kLowestLevel + l), q_new, r_new);
        for (std::size_t c = 0; c < p.nnz; ++c) all_zero = all_zero && q_new[c] == 0.0;
        if (all_zero) {
            p.levels = l + 1;
            return;
        }
    }
    // Every radioactive nuclide of the data has decayed to nothing long before 2^1023 s.
    assert(false && "a propagator never vanished");
}

Propagators build_propagators() {
    Propagators p;
    order_chains(p);
    assert(p.n + 12 == decay_nuclides().size() && "the decay graph has a cycle");
    build_generator(p);
    build_pattern(p);
    build_levels(p);
    return p;
}

const Propagators& propagators() {
    static const Propagators p = build_propagators();
    return p;
}

// The binary digits of a time: the levels of its set digits from kLowestLevel up, and what lies
// below 2^kLowestLevel s. Exact: every part is a piece of the double's own mantissa.
struct Digits {
    std::vector<int> levels;
    double below = 0.0;
};

Digits digits_of(double t) {
    Digits d;
    if (t == 0.0) return d;
    int e = 0;
    const double f = std::frexp(t, &e);  // t = f 2^e, f in [0.5, 1)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(f, 53));
    std::uint64_t low = 0;
    for (int b = 0; b < 53; ++b) {
        if (!((mantissa >> b) & 1u)) continue;
        const int level = e - 53 + b - kLowestLevel;
        if (level < 0)
            low |= std::uint64_t{1} << b;
        else
            d.levels.push_back(level);
    }
    d.below = std::ldexp(static_cast<double>(low), e - 53);
    return d;
}

// Q(t)x, the activities at t of those that were x at 0, all in chain order.
std::vector<double> propagate(const Propagators& p, double t, std::vector<double> x) {
    if (t >= p.zero_time()) return std::vector<double>(p.n, 0.0);
    const Digits d = digits_of(t);
    if (d.below > 0.0) x = small_step(p, d.below, x).first;
    std::vector<double> y(p.n);
    for (int level : d.levels) {
        std::fill(y.begin(), y.end(), 0.0);
        add_product(p, p.q_level(level), x, y);
        std::swap(x, y);
    }
    return x;
}

// R(t)x, the integrals over [0, t] of the activities that were x at 0, in chain order.
std::vector<double> integrate(const Propagators& p, double t, const std::vector<double>& x) {
    std::vector<double> y(p.n, 0.0);
    if (t >= p.zero_time()) {
        add_product(p, p.r_level(p.levels - 1), x, y);
        return y;
    }
    const Digits d = digits_of(t);
    if (d.below > 0.0) y = small_step(p, d.below, x).second;
    // R(s + τ) = R(τ) + Q(τ) R(s): each digit adds its own integral after what came before.
    std::vector<double> z(p.n);
    for (int level : d.levels) {
        std::fill(z.begin(), z.end(), 0.0);
        add_product(p, p.q_level(level), y, z);
        add_product(p, p.r_level(level), x, z);
        std::swap(y, z);
    }
    return y;
}

std::vector<double> in_data_order(const Propagators& p, const std::vector<double>& chain) {
    std::vector<double> out(p.position.size(), 0.0);
    for (std::size_t j = 0; j < p.n; ++j) out[p.nuclide[j]] = chain[j];
    return out;
}

}  // namespace

DecayingInventory::DecayingInventory(std::vector<double> initial_Bq_per_g)
    : initial_(std::move(initial_Bq_per_g)) {
    const Propagators& p = propagators();
    assert(initial_.size() == p.position.size());
    initial_chain_.assign(p.n, 0.0);
    for (std::size_t i = 0; i < initial_.size(); ++i) {
        assert(std::isfinite(initial_[i]) && initial_[i] >= 0.0);
        if (p.position[i] == kNoDaughter)
            assert(initial_[i] == 0.0 && "a stable nuclide has no activity");
        else
            initial_chain_[p.position[i]] = initial_[i];
    }
}

std::vector<double> DecayingInventory::activities(double t_s) const {
    assert(std::isfinite(t_s) && t_s >= 0.0);
    const Propagators& p = propagators();
    return in_data_order(p, propagate(p, t_s, initial_chain_));
}

std::vector<double> DecayingInventory::integrated_activities(double t1_s, double t2_s) const {
    assert(std::isfinite(t2_s) && t1_s >= 0.0 && t1_s <= t2_s);
    const Propagators& p = propagators();
    return in_data_order(p, integrate(p, t2_s - t1_s, propagate(p, t1_s, initial_chain_)));
}

CheckedInventory make_inventory(std::span<const InitialActivity> entries) {
    const auto nuclides = decay_nuclides();
    if (entries.empty()) return {std::nullopt, "The inventory is empty: give at least one nuclide"};
    std::vector<double> initial(nuclides.size(), 0.0);
    for (const InitialActivity& entry : entries) {
        const auto index = find_nuclide_ignoring_case(entry.name);
        std::string name(entry.name);
        if (!index) return {std::nullopt, "Unknown nuclide '" + name + "': not in the decay data"};
        const DecayNuclide& nuc = nuclides[*index];
        name = std::string(nuc.name);
        if (nuc.stable) return {std::nullopt, name + " is stable: it has no activity"};
        const double a = entry.activity_Bq_per_g;
        if (!std::isfinite(a) || a < 0.0)
            return {std::nullopt, "Activity of " + name +
                                      " must be a finite number >= 0 Bq/g, not " + plain_number(a)};
        initial[*index] += a;
        if (!std::isfinite(initial[*index]))
            return {std::nullopt, "Activities of " + name + " add up beyond the largest number"};
    }
    return {DecayingInventory(std::move(initial)), ""};
}

}  // namespace kelvarin

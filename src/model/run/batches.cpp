// Running per-layer sums of a run's batches and the batch-means standard errors drawn from them.
#include "model/run/batches.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kelvarin {
namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

double total_tracks(const RunBatches& b) {
    double N = 0.0;
    for (const std::int64_t n : b.tracks) N += static_cast<double>(n);
    return N;
}

double sum_of(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double v : values) sum += v;
    return sum;
}

// B / (B − 1): the batch means spread about the run's own mean, which takes one degree of
// freedom.
double bessel(std::size_t B) {
    return static_cast<double>(B) / static_cast<double>(B - 1);
}

// The part of d_c common to every layer of a spherical run: the deviations of the deposit count
// and of the weight sum from their shares of the run, relative to the run's totals.
std::vector<double> weight_deviations(const RunBatches& b, double N) {
    const double J = sum_of(b.deposits);
    const double W = sum_of(b.weight_sums);
    std::vector<double> u(b.size(), 0.0);
    for (std::size_t c = 0; c < b.size(); ++c) {
        const double share = static_cast<double>(b.tracks[c]) / N;
        if (J != 0.0) u[c] += (b.deposits[c] - J * share) / J;
        if (W != 0.0) u[c] -= (b.weight_sums[c] - W * share) / W;
    }
    return u;
}

// Standard error of scale × Σ_c t_c from the per-batch values t_c of a total.
double total_error(const RunBatches& b, const std::vector<double>& t) {
    const std::size_t B = b.size();
    assert(t.size() == B);
    if (B < 2) return kUndefined;
    const double N = total_tracks(b);
    const double T = sum_of(t);
    if (!b.ratio()) {
        double sq = 0.0;
        for (std::size_t c = 0; c < B; ++c) {
            const double dev = t[c] - T * static_cast<double>(b.tracks[c]) / N;
            sq += dev * dev;
        }
        return b.scale * std::sqrt(bessel(B) * sq);
    }
    if (T == 0.0) return 0.0;
    const std::vector<double> u = weight_deviations(b, N);
    double sq = 0.0;
    for (std::size_t c = 0; c < B; ++c) {
        const double share = static_cast<double>(b.tracks[c]) / N;
        const double d = (t[c] - T * share) / T + u[c];
        sq += d * d;
    }
    return std::abs(b.scale * T) * std::sqrt(bessel(B) * sq);
}

// Adds factor × a_k to sums[k], growing sums to a's length.
void add_scaled(std::vector<double>& sums, std::span<const double> a, double factor) {
    if (sums.size() < a.size()) sums.resize(a.size(), 0.0);
    for (std::size_t k = 0; k < a.size(); ++k) sums[k] += factor * a[k];
}

}  // namespace

void RunBatches::begin(std::size_t profile_layers, std::optional<std::size_t> mirror_at) {
    tracks.clear();
    totals.clear();
    weighted_totals.clear();
    deposits.clear();
    weight_sums.clear();
    for (auto* s : {&sum, &sum_sq, &sum_n, &sum_j, &sum_w}) s->clear();
    layers = profile_layers;
    assert(!mirror_at || *mirror_at < profile_layers);
    mirror = mirror_at;
    scale = 1.0;
}

void RunBatches::add(std::int64_t n, std::span<const double> a) {
    assert(a.size() <= (mirror ? *mirror + 1 : layers));
    tracks.push_back(n);
    double total = 0.0;
    for (const double v : a) total += v;
    totals.push_back(total);
    weighted_totals.resize(weights.size());
    for (std::size_t s = 0; s < weights.size(); ++s) {
        const std::vector<double>& g = weights[s];
        assert(g.size() == layers);
        double weighted = 0.0;
        for (std::size_t k = 0; k < a.size(); ++k) weighted += g[mirror ? *mirror - k : k] * a[k];
        weighted_totals[s].push_back(weighted);
    }
    add_scaled(sum, a, 1.0);
    if (sum_sq.size() < a.size()) sum_sq.resize(a.size(), 0.0);
    for (std::size_t k = 0; k < a.size(); ++k) sum_sq[k] += a[k] * a[k];
    add_scaled(sum_n, a, static_cast<double>(n));
}

void RunBatches::add(std::int64_t n, std::span<const double> a, double j, double w) {
    add(n, a);
    deposits.push_back(j);
    weight_sums.push_back(w);
    add_scaled(sum_j, a, j);
    add_scaled(sum_w, a, w);
}

double total_standard_error(const RunBatches& b) {
    return total_error(b, b.totals);
}

double weighted_standard_error(const RunBatches& b, std::size_t set) {
    assert(set < b.weights.size());
    if (set >= b.weighted_totals.size()) return total_error(b, std::vector<double>(b.size(), 0.0));
    return total_error(b, b.weighted_totals[set]);
}

void RunBatches::drop_ratio() {
    deposits.clear();
    weight_sums.clear();
    sum_j.clear();
    sum_w.clear();
    scale = 1.0;
}

std::vector<double> layer_standard_errors(const RunBatches& b) {
    const std::size_t B = b.size();
    if (B == 0) return {};
    if (B < 2) return std::vector<double>(b.layers, kUndefined);

    // Σ_c (a_c − A n_c/N)² = Σ a_c² − 2 A Σ a_c n_c / N + A² Σ (n_c/N)², per layer.
    const double N = total_tracks(b);
    double Q = 0.0;
    for (const std::int64_t n : b.tracks) {
        const double share = static_cast<double>(n) / N;
        Q += share * share;
    }
    const bool ratio = b.ratio();
    // For the sphere, d_c of a layer adds u_c, the same for every layer: with
    // u_c = j_c/J − w_c/W (the shares cancel), Σ_c (a_c − A s_c) u_c needs Σ a_c j_c and
    // Σ a_c w_c, and Σ_c s_c u_c and Σ_c u_c² are numbers of the run.
    double J = 0.0, W = 0.0, U1 = 0.0, U2 = 0.0;
    if (ratio) {
        J = sum_of(b.deposits);
        W = sum_of(b.weight_sums);
        const std::vector<double> u = weight_deviations(b, N);
        for (std::size_t c = 0; c < B; ++c) {
            U1 += static_cast<double>(b.tracks[c]) / N * u[c];
            U2 += u[c] * u[c];
        }
    }
    std::vector<double> err(b.layers, 0.0);
    const double f = bessel(B);
    for (std::size_t k = 0; k < b.sum.size(); ++k) {
        const double A = b.sum[k];
        const double sq = std::max(0.0, b.sum_sq[k] - 2 * A * (b.sum_n[k] / N) + A * A * Q);
        double e = 0.0;
        if (!ratio) {
            e = b.scale * std::sqrt(f * sq);
        } else if (A != 0.0) {
            double au = 0.0;  // Σ_c a_c u_c
            if (J != 0.0) au += (b.sum_j[k] - J * b.sum_n[k] / N) / J;
            if (W != 0.0) au -= (b.sum_w[k] - W * b.sum_n[k] / N) / W;
            const double d2 = sq / (A * A) + 2 * (au - A * U1) / A + U2;
            e = std::abs(b.scale * A) * std::sqrt(f * std::max(0.0, d2));
        }
        err[b.mirror ? *b.mirror - k : k] = e;
    }
    return err;
}

}  // namespace kelvarin

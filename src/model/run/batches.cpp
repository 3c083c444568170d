// Batch-means standard errors of Monte Carlo results from their per-chunk records.
#include "model/run/batches.hpp"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kelvarin {
namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

double dot(std::span<const double> g, const std::vector<double>& a) {
    assert(g.size() == a.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += g[i] * a[i];
    return sum;
}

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

}  // namespace

void RunBatches::clear() {
    tracks.clear();
    sums.clear();
    deposits.clear();
    weight_sums.clear();
    scale = 1.0;
}

void RunBatches::add(std::int64_t n, std::span<const double> a) {
    tracks.push_back(n);
    sums.emplace_back(a.begin(), a.end());
}

void RunBatches::add(std::int64_t n, std::span<const double> a, double j, double w) {
    add(n, a);
    deposits.push_back(j);
    weight_sums.push_back(w);
}

double sum_variance(const RunBatches& b, std::span<const double> g) {
    const std::size_t B = b.size();
    assert(b.sums.size() == B);
    if (B < 2) return kUndefined;
    const double N = total_tracks(b);
    double gA = 0.0;
    for (const auto& a : b.sums) gA += dot(g, a);
    double sq = 0.0;
    for (std::size_t c = 0; c < B; ++c) {
        const double dev = dot(g, b.sums[c]) - gA * static_cast<double>(b.tracks[c]) / N;
        sq += dev * dev;
    }
    return bessel(B) * sq;
}

double ratio_relative_variance(const RunBatches& b, std::span<const double> g) {
    const std::size_t B = b.size();
    assert(b.sums.size() == B && b.deposits.size() == B && b.weight_sums.size() == B);
    if (B < 2) return kUndefined;
    const double N = total_tracks(b);
    double gA = 0.0;
    for (const auto& a : b.sums) gA += dot(g, a);
    if (gA == 0.0) return 0.0;
    const std::vector<double> u = weight_deviations(b, N);
    double sq = 0.0;
    for (std::size_t c = 0; c < B; ++c) {
        const double share = static_cast<double>(b.tracks[c]) / N;
        const double d = (dot(g, b.sums[c]) - gA * share) / gA + u[c];
        sq += d * d;
    }
    return bessel(B) * sq;
}

double standard_error(const RunBatches& b, std::span<const double> g) {
    if (!b.ratio()) return b.scale * std::sqrt(sum_variance(b, g));
    double gA = 0.0;
    for (const auto& a : b.sums) gA += dot(g, a);
    const double value = b.scale * gA;
    const double relative = ratio_relative_variance(b, g);
    if (std::isnan(relative)) return kUndefined;
    return std::abs(value) * std::sqrt(relative);
}

std::vector<double> layer_standard_errors(const RunBatches& b) {
    const std::size_t B = b.size();
    assert(b.sums.size() == B);
    if (B == 0) return {};
    const std::size_t layers = b.sums.front().size();
    if (B < 2) return std::vector<double>(layers, kUndefined);

    const double N = total_tracks(b);
    std::vector<double> A(layers, 0.0);
    for (const auto& a : b.sums) {
        assert(a.size() == layers);
        for (std::size_t i = 0; i < layers; ++i) A[i] += a[i];
    }
    const bool ratio = b.ratio();
    const std::vector<double> u = ratio ? weight_deviations(b, N) : std::vector<double>(B, 0.0);

    std::vector<double> sq(layers, 0.0);
    for (std::size_t c = 0; c < B; ++c) {
        const double share = static_cast<double>(b.tracks[c]) / N;
        const std::vector<double>& a = b.sums[c];
        for (std::size_t i = 0; i < layers; ++i) {
            double dev = a[i] - A[i] * share;
            if (ratio) dev = A[i] != 0.0 ? dev / A[i] + u[c] : 0.0;
            sq[i] += dev * dev;
        }
    }
    std::vector<double> err(layers);
    for (std::size_t i = 0; i < layers; ++i) {
        const double sd = std::sqrt(bessel(B) * sq[i]);
        err[i] = ratio ? std::abs(b.scale * A[i]) * sd : b.scale * sd;
    }
    return err;
}

}  // namespace kelvarin

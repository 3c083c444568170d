// What a Monte Carlo run records of its chunks, as running sums, and the batch-means standard
// errors drawn from them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvarin {

/// What a run records of its chunks, in chunk order, when asked to (RunOptions::batches). The
/// chunks draw from unrelated streams, so they are independent batches of the same run; the
/// spread of their sums gives the statistical error of the result. A batch c is its track count
/// n_c, its raw sums a_c per layer and, for the sphere, its deposit count j_c and weight sum w_c.
/// Only scalars are kept per batch; per layer the batches are added into running sums, in batch
/// order, so a run of any length keeps a few profiles' worth, and a seed gives the same records
/// whatever the number of threads. The running sums reach only as deep as the deepest layer a
/// batch reached: a crack of a million micrometres keeps about a thousand layers of them.
struct RunBatches {
    /// Weight sets g of the weighted totals kept per batch (g · a_c), each by profile slot: a
    /// report's partial sums (the first 30 μm, the water of a crack) and the sphere's per-shell
    /// masses. Empty: none. Set before the run; begin() keeps them.
    std::vector<std::vector<double>> weights;

    /// n_c: tracks (samples) of batch c.
    std::vector<std::int64_t> tracks;
    /// Σ_i a_{c,i}: the plain total of batch c.
    std::vector<double> totals;
    /// g · a_c for each weight set g and each batch: weighted_totals[set][c].
    std::vector<std::vector<double>> weighted_totals;
    /// j_c: shell pieces that deposited in batch c; spherical model only (empty otherwise).
    std::vector<double> deposits;
    /// w_c: sum of the weights r_pos of batch c's deposits; spherical model only.
    std::vector<double> weight_sums;

    /// Per layer index k, over the batches: Σ_c a_{c,k}, Σ_c a_{c,k}², Σ_c n_c a_{c,k} and, for
    /// the sphere, Σ_c j_c a_{c,k} and Σ_c w_c a_{c,k}. Layers past their end were 0 in every
    /// batch.
    std::vector<double> sum, sum_sq, sum_n, sum_j, sum_w;

    /// Length of the run's profile.
    std::size_t layers = 0;
    /// When set, layer index k of the sums is profile slot *mirror − k: a crack's far wall
    /// deposits by distance from that wall.
    std::optional<std::size_t> mirror;
    /// The factor that turns the total sums into the run's result, up to rounding: Gy/h per unit
    /// of deposit for the planar and crack models, J / W (the inverse mean weight) for the
    /// sphere, 1 when the sphere made no deposit.
    double scale = 1.0;

    /// Forgets every record and starts a run whose profile has `layers` slots, its layer indices
    /// mirrored at `mirror` when given (keeps weights).
    void begin(std::size_t layers, std::optional<std::size_t> mirror = std::nullopt);
    /// Adds the record of the next batch: its n tracks and raw sums a by layer index (a may end
    /// before the profile does; the layers after it are 0).
    void add(std::int64_t n, std::span<const double> a);
    /// Adds the record of the next batch of a spherical run, with its deposit count j and
    /// weight sum w.
    void add(std::int64_t n, std::span<const double> a, double j, double w);
    /// Number of batches recorded (B).
    std::size_t size() const { return tracks.size(); }
    /// True when the result is the ratio A · J / W (the spherical model) rather than a plain sum.
    bool ratio() const { return !deposits.empty(); }
    /// Turns the records of a spherical run into those of its plain sums A, with scale 1: the
    /// deposits themselves rather than their ratio to the mean weight.
    void drop_ratio();
};

/// Standard error of the run's total (scale × the sum of every layer), in the result's unit:
/// batch means, B / (B − 1) · Σ_c (t_c − T n_c / N)² for a plain sum, the delta method for the
/// sphere's ratio (see weighted_standard_error). NaN with fewer than two batches.
double total_standard_error(const RunBatches& batches);

/// Standard error of scale × g · A, g = batches.weights[set], in the result's unit. For the sphere's
/// ratio g·A · J / W the relative variance is B / (B − 1) · Σ_c d_c²,
/// d_c = (g·a_c − g·A n_c/N) / g·A + (j_c − J n_c/N) / J − (w_c − W n_c/N) / W, a term whose
/// denominator is 0 left out; 0 when g·A is 0. NaN with fewer than two batches.
double weighted_standard_error(const RunBatches& batches, std::size_t set = 0);

/// Standard error of every slot of the run's result, in profile order, from the running sums:
/// the same batch means and delta method per layer. NaN in every slot with fewer than two
/// batches; empty when nothing was recorded.
std::vector<double> layer_standard_errors(const RunBatches& batches);

}  // namespace kelvarin

// Per-chunk records of a Monte Carlo run and the batch-means standard errors drawn from them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelvarin {

/// What a run records of each of its chunks, in chunk order, when asked to (RunOptions::batches).
/// The chunks draw from unrelated streams, so they are independent batches of the same run; the
/// spread of their sums gives the statistical error of the result. Memory: one profile per chunk,
/// at most kChunks of them, whatever the number of tracks.
struct RunBatches {
    /// n_c: tracks (samples) of chunk c.
    std::vector<std::int64_t> tracks;
    /// a_c: raw deposit sums of chunk c per layer, before any normalisation (MeV per layer
    /// crossing; for the sphere, weighted by r_pos where the model weights).
    std::vector<std::vector<double>> sums;
    /// j_c: shell pieces that deposited in chunk c; spherical model only (empty otherwise).
    std::vector<double> deposits;
    /// w_c: sum of the weights r_pos of chunk c's deposits; spherical model only.
    std::vector<double> weight_sums;
    /// The factor that turns the total sums into the run's result, up to rounding: Gy/h per unit
    /// of deposit for the planar and crack models, J / W (the inverse mean weight) for the
    /// sphere, 1 when the sphere made no deposit.
    double scale = 1.0;

    /// Forgets every record; a run starts with this.
    void clear();
    /// Appends the record of the next chunk: its n tracks and raw sums a.
    void add(std::int64_t n, std::span<const double> a);
    /// Appends the record of the next chunk of a spherical run, with its deposit count j and
    /// weight sum w.
    void add(std::int64_t n, std::span<const double> a, double j, double w);
    /// Number of batches recorded (B).
    std::size_t size() const { return tracks.size(); }
    /// True when the result is the ratio A · J / W (the spherical model) rather than a plain sum.
    bool ratio() const { return !deposits.empty(); }
};

/// Batch-means variance of the plain sum S = g·A, A = Σ_c a_c, in squared units of the sums:
/// B / (B − 1) · Σ_c (g·a_c − (g·A) n_c / N)². g weighs the layers (a unit vector for one
/// layer, all ones for a total); it must have as many entries as a profile. NaN with fewer than
/// two batches, where the spread is not defined.
double sum_variance(const RunBatches& batches, std::span<const double> g);

/// Relative variance of the ratio g·A · J / W by the delta method:
/// B / (B − 1) · Σ_c d_c², d_c = (g·a_c − g·A n_c/N) / g·A + (j_c − J n_c/N) / J
/// − (w_c − W n_c/N) / W. 0 when g·A is 0 (then the value is 0 and so is its error); a term
/// whose denominator J or W is 0 is left out. NaN with fewer than two batches.
double ratio_relative_variance(const RunBatches& batches, std::span<const double> g);

/// Standard error of g·(the run's result), in the result's unit: scale × √sum_variance for the
/// plain models, |value| × √ratio_relative_variance for the sphere. NaN with fewer than two
/// batches.
double standard_error(const RunBatches& batches, std::span<const double> g);

/// Standard error of every layer of the run's result (g a unit vector for each), computed in one
/// pass over the batches. NaN in every layer with fewer than two batches.
std::vector<double> layer_standard_errors(const RunBatches& batches);

}  // namespace kelvarin

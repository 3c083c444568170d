// The spherical-particle model of the fitted model: alpha deposits in spherical water shells
// around a UO2 particle, with its console trace.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/geometry/sphere.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::fitted {

/// Number of water shells of 0.1 μm around the particle.
inline constexpr int kLayers = sphere::kShells;
/// Particles up to this radius, μm, weight each deposit by the distance r_pos of the track's
/// start from the line through the centre and the track's end.
inline constexpr double kWeightedUpTo = 50;

/// A point or vector of the track's plane, μm.
struct Point {
    double x = 0.0;
    double y = 0.0;
};

/// A straight line A·x + B·y = C.
struct Line {
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
};

/// The line through p1 and p2: A = y1 − y2, B = x2 − x1, C = x2·y1 − x1·y2.
Line line(Point p1, Point p2);

/// Intersection of two lines by Cramer's rule; none when their determinant is 0.
std::optional<Point> intersection(Line L1, Line L2);

/// Half-angle θ_lim, radians in [0, π], of the cone of directions (about the outward radial)
/// from a start point x1 μm from the centre of a particle of radius R μm whose full-range
/// end point, delta μm away, may lie outside the particle. π at the centre (x1 = 0, possible
/// only with delta ≥ R), where every direction leads out.
double escape_cone(double x1, double R, double delta);

/// Number of 0.1 μm shells stepped for a track ending h2o μm outside the particle surface:
/// h2o / 0.1 rounded to the nearest whole number, exact halves to the even neighbour.
std::int64_t shell_steps(double h2o);

/// Counts and sums of a run (or of part of one) besides the deposits.
struct SampleTally {
    std::int64_t escapes = 0;   ///< samples whose alpha reached the particle surface
    std::int64_t deposits = 0;  ///< shell pieces that deposited energy (j)
    double weight_sum = 0.0;    ///< sum of r_pos over all deposits
};

/// One sample with draws r1 (start radius) and r2 (direction), both in [0, 1), for a particle of
/// radius R μm and alpha energy E MeV, delta = UO2_range(E): adds its deposits to `tx`
/// (kLayers shells) and its counts to `tally`.
void sample(std::int64_t R, double E, double delta, double r1, double r2, std::span<double> tx,
            SampleTally& tally);

/// What a spherical run gives: its profile and the sums it was divided by.
struct SphericalRun {
    /// Σ over the samples of each shell's deposits (kLayers shells), weighted by r_pos when
    /// R ≤ kWeightedUpTo. A deposit is Bragg × piece / 0.1: a shell's energy in MeV is its value
    /// × 0.1.
    std::vector<double> shell_sums;
    /// shell_sums divided by the mean weight: the model's profile. All zeros without deposits.
    std::vector<double> profile;
    double mean_weight = 0.0;  ///< mean r_pos of the deposits, μm; 0 without deposits
    std::int64_t samples = 0;  ///< samples followed
    std::int64_t escapes = 0;  ///< samples whose alpha reached the particle surface
};

/// Spherical model: the mean deposit profile (kLayers shells, index 0 at the particle surface),
/// divided by the mean weight, for a particle of radius R μm, `decays` samples and mean alpha
/// energy E MeV, with the sums behind it. Writes its console trace (inputs, progress texts,
/// processor time, escape probabilities) to the options' trace stream. A run without any
/// deposit gives a profile of zeros.
SphericalRun spherical_run(std::int64_t R, std::int64_t decays, double E,
                           const RunOptions& options = {});

/// The profile of spherical_run.
std::vector<double> spherical_dose(std::int64_t R, std::int64_t decays, double E,
                                   const RunOptions& options = {});

/// Energy in MeV that one sample of `run` leaves on average in each shell, for a particle of
/// radius R μm: the deposits themselves where they carry no weight (R > kWeightedUpTo), the
/// r_pos-weighted deposits over the mean weight where they do.
std::vector<double> shell_MeV_per_sample(const SphericalRun& run, std::int64_t R);

}  // namespace kelvarin::fitted

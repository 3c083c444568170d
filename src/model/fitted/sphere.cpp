// The spherical-particle Monte Carlo model of the fitted model: alpha deposits in spherical water
// shells around a UO2 particle.
#include "model/fitted/sphere.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "common/number_text.hpp"
#include "model/fitted/escape_probability.hpp"
#include "model/fitted/fits.hpp"
#include "model/fitted/shell_run.hpp"
#include "model/fitted/sphere_kernels.hpp"
#include "model/fitted/sphere_trace.hpp"
#include "model/geometry/stepping.hpp"
#include "model/run/batches.hpp"
#include "model/run/chunked_run.hpp"
#include "model/simd/elementary.hpp"

namespace kelvarin::fitted {
namespace {

constexpr double kShell = sphere::shell_thickness;             // μm
constexpr std::size_t kSampleBatch = simd::SphereWalks::kMax;  // samples set up side by side

double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}
double norm(Point a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
Point operator-(Point a) {
    return {-a.x, -a.y};
}
Point operator*(double s, Point a) {
    return {s * a.x, s * a.y};
}

}  // namespace

double escape_cone(double x1, double R, double delta) {
    // At the centre the range circle is concentric with the particle and d1 is undefined.
    if (x1 == 0.0) return std::numbers::pi;
    const double d1 = (x1 * x1 - delta * delta + R * R) / (2 * x1);
    const double d2 = d1 - x1;
    const double q = R * R - d1 * d1;
    if (q <= 0) return std::numbers::pi;
    double theta_lim = elementary::asin(std::min(1.0, std::sqrt(q) / delta));
    if (d2 <= 0) theta_lim = std::numbers::pi - theta_lim;
    return theta_lim;
}

std::int64_t shell_steps(double h2o) {
    return static_cast<std::int64_t>(std::nearbyint(h2o / kShell));
}

Line line(Point p1, Point p2) {
    return {p1.y - p2.y, p2.x - p1.x, p2.x * p1.y - p1.x * p2.y};
}

std::optional<Point> intersection(Line L1, Line L2) {
    const double D = L1.A * L2.B - L1.B * L2.A;
    const double Dx = L1.C * L2.B - L1.B * L2.C;
    const double Dy = L1.A * L2.C - L1.C * L2.A;
    if (D == 0) return std::nullopt;
    return Point{Dx / D, Dy / D};
}

namespace {

// Steps 5 to 7: the start radius and the direction inside the escape cone.
struct SampleStart {
    double x1;
    double theta;
};

inline SampleStart sample_start(double R, double delta, double r1, double r2) {
    const double lo = R > delta ? R - delta : 0.0;
    const double x1 = lo + (R - lo) * r1;
    const double theta_lim = escape_cone(x1, R, delta);
    const double theta = -theta_lim + (theta_lim - -theta_lim) * r2;
    return {x1, theta};
}

// Steps 8 to 12 and the set-up of step 13 for a sample starting at x1 in direction `dir`; false
// when the sample ends before the water.
inline bool sample_walk(double R, double E, double delta, double x1, Point dir, std::size_t layers,
                        SampleTally& tally, Walk& w) {
    const Point S{x1, 0.0};
    const Point P2{x1 + delta * dir.x, delta * dir.y};
    if (norm(P2) <= R) return false;
    tally.escapes += 1;

    // Where the full-range chord leaves the sphere: the larger root of |S + tV|² = R².
    const Point V = P2 - S;
    const double a = dot(V, V);
    const double b = 2 * dot(V, S);
    const double c = dot(S, S) - R * R;
    const double disc = b * b - 4 * a * c;
    if (disc <= 0) return false;
    const double t1 = (-b + std::sqrt(disc)) / (2 * a);
    const double dx_uo2 = t1 * delta;
    if (!(t1 > 0 && std::abs(dx_uo2) <= delta)) return false;
    w.P_exit = S + t1 * V;
    w.water_range = H2O_range(exit_E(E, dx_uo2));
    const Point P3 = S + (dx_uo2 + w.water_range) * dir;

    // Weight: distance from S to the line through the centre and the track end.
    const Point N{-P3.y, P3.x};
    const std::optional<Point> F = intersection(line(S + N, S - N), line(-P3, P3));
    assert(F.has_value());  // determinant 4|P3|², and |P3| > R > 0
    if (!F) return false;
    w.r_pos = norm(S - *F);

    w.Vw = P3 - w.P_exit;
    w.h2o = norm(P3) - R;
    w.last = std::min(static_cast<double>(shell_steps(w.h2o)) - 1, static_cast<double>(layers) - 1);
    return true;
}

}  // namespace

void sample(std::int64_t R_um, double E, double delta, double r1, double r2, std::span<double> tx,
            SampleTally& tally) {
    const auto R = static_cast<double>(R_um);
    const SampleStart start = sample_start(R, delta, r1, r2);
    Point dir;
    elementary::sin_cos(start.theta, dir.y, dir.x);
    Walk w;
    if (!sample_walk(R, E, delta, start.x1, dir, tx.size(), tally, w)) return;
    const bool weighted = R <= kWeightedUpTo;

    Point P = w.P_exit;
    double s = 0.0;
    double rho = R;
    const double aw = dot(w.Vw, w.Vw);
    // The root below divides by 2 aw at every shell, and a share divides by the shell
    // thickness: both become products with reciprocals formed once, which keeps two divisions out
    // of every step of the vector path.
    const double half_inv_aw = 0.5 / aw;
    constexpr double kPerShell = 10.0;  // 1 / kShell
    range_float(0, w.last, 1, [&](double i) {
        rho = rho + kShell;
        const double bw = 2 * dot(w.Vw, P);
        const double cw = dot(P, P) - rho * rho;
        const double discw = bw * bw - 4 * aw * cw;
        if (!(discw > 0)) return;
        const double t = (-bw + std::sqrt(discw)) * half_inv_aw;
        if (!(t < 1)) return;
        const double piece = t * w.h2o;
        tally.deposits += 1;
        tally.weight_sum += w.r_pos;
        s += piece;
        double amount = Bragg(w.water_range - s) * (piece * kPerShell);
        if (weighted) amount = amount * w.r_pos;
        tx[static_cast<std::size_t>(i)] += amount;
        P = P + t * w.Vw;
    });
}

namespace {

/// What every chunk of a spherical run shares.
struct SphereChunk {
    std::int64_t R;  ///< radius, μm
    double E;        ///< alpha energy, MeV
    double delta;    ///< range in UO2, μm
    std::int64_t decays;
    unsigned threads;
    const RunOptions& options;
};

// Samples [first, last) of a spherical run, added to `acc`: one by one on the scalar reference
// path, else in batches of vector lanes whose water tracks ShellRun lays over the shells.
void run_chunk(const SphereChunk& c, Uniform& uniform, std::int64_t first, std::int64_t last,
               ChunkTally& acc) {
    if (c.options.scalar_reference) {
        for (std::int64_t t = first; t < last; ++t) {
            if (c.options.cancelled()) return;
            // On one thread the progress text of sample n goes out as sample n starts.
            if (c.threads == 1) write_progress(c.options.trace, c.decays, t, t + 1);
            const double r1 = uniform();
            const double r2 = uniform();
            sample(c.R, c.E, c.delta, r1, r2, std::span(acc.tx).first(kLayers), acc.tally);
        }
        return;
    }
    const auto radius = static_cast<double>(c.R);
    const simd::Level level = run_level(c.options);
    ShellRun run(acc, radius, level);
    std::array<double, kSampleBatch> r1, r2;
    simd::SphereWalks walks;
    for (std::int64_t t = first; t < last;) {
        if (c.options.cancelled()) return;
        if (!run.hungry()) {
            run.block();
            continue;
        }
        // The samples of a batch are set up side by side in vector lanes, as in fuel_ends.
        const auto m = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(kSampleBatch), last - t));
        if (c.threads == 1)
            write_progress(c.options.trace, c.decays, t, t + static_cast<std::int64_t>(m));
        for (std::size_t k = 0; k < m; ++k) {
            r1[k] = uniform();
            r2[k] = uniform();
        }
        simd::sphere_walks(radius, c.E, c.delta, kLayers, m, r1.data(), r2.data(), walks,
                           level);
        for (std::size_t k = 0; k < m; ++k) {
            acc.tally.escapes += walks.escaped[k] != 0 ? 1 : 0;
            if (walks.valid[k] == 0) continue;
            run.add({{walks.Px[k], walks.Py[k]},
                     {walks.Vwx[k], walks.Vwy[k]},
                     walks.h2o[k],
                     walks.water_range[k],
                     walks.r_pos[k],
                     walks.last[k]});
        }
        t += static_cast<std::int64_t>(m);
    }
    run.finish();
}

}  // namespace

SphericalRun spherical_run(std::int64_t R, std::int64_t decays, double E,
                           const RunOptions& options) {
    const std::clock_t start = std::clock();
    std::ostream* trace = options.trace;
    if (trace != nullptr) write_inputs(*trace, R, decays, E);
    const double delta = UO2_range(E);
    std::vector<double> tx(kLayers, 0.0);
    SampleTally tally;

    const unsigned threads = detail::run_threads(options, decays);
    const ChunkTally zeros{detail::AlignedProfile(kLayers + simd::ShellFrames::kSteps, 0.0), {}};
    RunBatches* const batches = options.batches;
    const SphereChunk chunk{R, E, delta, decays, threads, options};
    if (batches != nullptr) batches->begin(kLayers);
    detail::run_chunked(
        decays, detail::run_seed(options), threads, options, zeros,
        [](ChunkTally& acc) {
            std::fill(acc.tx.begin(), acc.tx.end(), 0.0);
            acc.tally = {};
        },
        [&](Uniform& uniform, std::int64_t first, std::int64_t last, ChunkTally& acc) {
            run_chunk(chunk, uniform, first, last, acc);
        },
        [&, reduced = std::int64_t{0}](const ChunkTally& acc, std::int64_t done) mutable {
            for (std::size_t i = 0; i < tx.size(); ++i) tx[i] += acc.tx[i];
            tally.escapes += acc.tally.escapes;
            tally.deposits += acc.tally.deposits;
            tally.weight_sum += acc.tally.weight_sum;
            if (batches != nullptr) {
                batches->add(done - reduced, std::span(acc.tx).first(kLayers),
                             static_cast<double>(acc.tally.deposits), acc.tally.weight_sum);
            }
            // With several threads the texts follow the samples completed, in order.
            if (threads > 1) write_progress(trace, decays, reduced, done);
            reduced = done;
        });

    SphericalRun result;
    result.samples = decays;
    result.escapes = tally.escapes;
    result.shell_sums = tx;
    // With no deposit at all the mean weight is undefined; the profile is then all zeros.
    if (tally.deposits > 0) {
        result.mean_weight = tally.weight_sum / static_cast<double>(tally.deposits);
        for (double& v : tx) v = v / result.mean_weight;
        if (batches != nullptr) batches->scale = 1 / result.mean_weight;
    }
    result.profile = std::move(tx);

    if (trace != nullptr) {
        const double elapsed = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        write_summary(*trace, elapsed, plain_number(fitted::prob(static_cast<double>(R), delta)),
                      tally.escapes, decays);
    }
    return result;
}

std::vector<double> spherical_dose(std::int64_t R, std::int64_t decays, double E,
                                   const RunOptions& options) {
    return spherical_run(R, decays, E, options).profile;
}

std::vector<double> shell_MeV_per_sample(const SphericalRun& run, std::int64_t R) {
    const bool weighted = static_cast<double>(R) <= kWeightedUpTo;
    const std::vector<double>& sums = weighted ? run.profile : run.shell_sums;
    std::vector<double> MeV(sums.size(), 0.0);
    if (run.samples <= 0 || run.mean_weight == 0.0) return MeV;
    const auto N = static_cast<double>(run.samples);
    for (std::size_t k = 0; k < sums.size(); ++k) MeV[k] = sums[k] * kShell / N;
    return MeV;
}

}  // namespace kelvarin::fitted

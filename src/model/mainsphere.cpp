// Spherical-particle Monte Carlo model: alpha deposits in spherical water shells around a UO2
// particle, with its console trace.
#include "model/mainsphere.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <numbers>
#include <ostream>
#include <string>

#include "common/number_text.hpp"
#include "model/chunked_run.hpp"
#include "model/main.hpp"
#include "model/palpha.hpp"

namespace kelvarin::mainsphere {
namespace {

constexpr double kShell = 0.1;        // shell thickness, μm
constexpr double kWeightedUpTo = 50;  // radii up to this many μm weight deposits by r_pos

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

// The console progress bar: the text for k tenths of the run, k = 1 to 10.
std::string progress_text(int k) {
    std::string text(7, '\n');
    if (k < 10) {
        text += "Loading  ";
        text += std::string(static_cast<std::size_t>(k), '|');
        text += std::string(static_cast<std::size_t>(10 - k), '.');
    } else {
        text += "Complete ";
        text += std::string(10, '|');
    }
    text += std::string(4, '\n');
    return text;
}

// Writes the progress texts of every sample count n in (from, to]: text k belongs to
// n = k × decays / 10 where that is a whole number.
void write_progress(std::ostream* trace, std::int64_t decays, std::int64_t from, std::int64_t to) {
    if (trace == nullptr) return;
    for (int k = 1; k <= 10; ++k) {
        if ((k * decays) % 10 != 0) continue;
        const std::int64_t n = k * decays / 10;
        if (n > from && n <= to) *trace << progress_text(k) << '\n';
    }
}

struct ChunkTally {
    std::vector<double> tx;
    SampleTally tally;
};

}  // namespace

double escape_cone(double x1, double R, double delta) {
    // At the centre the range circle is concentric with the particle and d1 is undefined.
    if (x1 == 0.0) return std::numbers::pi;
    const double d1 = (x1 * x1 - delta * delta + R * R) / (2 * x1);
    const double d2 = d1 - x1;
    const double q = R * R - d1 * d1;
    if (q <= 0) return std::numbers::pi;
    double theta_lim = std::asin(std::min(1.0, std::sqrt(q) / delta));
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

void sample(std::int64_t R_um, double E, double delta, double r1, double r2, std::span<double> tx,
            SampleTally& tally) {
    const auto R = static_cast<double>(R_um);
    const double lo = R > delta ? R - delta : 0.0;
    const double x1 = lo + (R - lo) * r1;
    const Point S{x1, 0.0};

    const double theta_lim = escape_cone(x1, R, delta);
    const double theta = -theta_lim + (theta_lim - -theta_lim) * r2;
    const Point dir{std::cos(theta), std::sin(theta)};

    const Point P2{x1 + delta * dir.x, delta * dir.y};
    if (norm(P2) <= R) return;
    tally.escapes += 1;

    // Where the full-range chord leaves the sphere: the larger root of |S + tV|² = R².
    const Point V = P2 - S;
    const double a = dot(V, V);
    const double b = 2 * dot(V, S);
    const double c = dot(S, S) - R * R;
    const double disc = b * b - 4 * a * c;
    if (disc <= 0) return;
    const double t1 = (-b + std::sqrt(disc)) / (2 * a);
    const double dx_uo2 = t1 * delta;
    if (!(t1 > 0 && std::abs(dx_uo2) <= delta)) return;
    const Point P_exit = S + t1 * V;
    const double water_range = H2O_range(exit_E(E, dx_uo2));
    const Point P3 = S + (dx_uo2 + water_range) * dir;

    // Weight: distance from S to the line through the centre and the track end.
    const Point N{-P3.y, P3.x};
    const std::optional<Point> F = intersection(line(S + N, S - N), line(-P3, P3));
    assert(F.has_value());  // determinant 4|P3|², and |P3| > R > 0
    if (!F) return;
    const double r_pos = norm(S - *F);
    const bool weighted = R <= kWeightedUpTo;

    const Point Vw = P3 - P_exit;
    const double h2o = norm(P3) - R;
    const double last =
        std::min(static_cast<double>(shell_steps(h2o)) - 1, static_cast<double>(tx.size()) - 1);
    Point P = P_exit;
    double s = 0.0;
    double rho = R;
    const double aw = dot(Vw, Vw);
    range_float(0, last, 1, [&](double i) {
        rho = rho + kShell;
        const double bw = 2 * dot(Vw, P);
        const double cw = dot(P, P) - rho * rho;
        const double discw = bw * bw - 4 * aw * cw;
        if (!(discw > 0)) return;
        const double t = (-bw + std::sqrt(discw)) / (2 * aw);
        if (!(t < 1)) return;
        const double piece = t * h2o;
        tally.deposits += 1;
        tally.weight_sum += r_pos;
        s += piece;
        double amount = Bragg(water_range - s) * (piece / kShell);
        if (weighted) amount = amount * r_pos;
        tx[static_cast<std::size_t>(i)] += amount;
        P = P + t * Vw;
    });
}

std::vector<double> spherical_dose(std::int64_t R, std::int64_t decays, double E,
                                   const RunOptions& options) {
    const std::clock_t start = std::clock();
    std::ostream* trace = options.trace;
    if (trace != nullptr) {
        *trace << plain_number(R) << ' ' << plain_number(decays) << ' ' << plain_number(E) << '\n';
    }
    const double delta = UO2_range(E);
    std::vector<double> tx(kLayers, 0.0);
    SampleTally tally;

    const unsigned threads = detail::run_threads(options, decays);
    const ChunkTally zeros{std::vector<double>(kLayers, 0.0), {}};
    detail::run_chunked(
        decays, detail::run_seed(options), threads, options, zeros,
        [](ChunkTally& acc) {
            std::fill(acc.tx.begin(), acc.tx.end(), 0.0);
            acc.tally = {};
        },
        [&](Uniform& uniform, std::int64_t first, std::int64_t last, ChunkTally& acc) {
            for (std::int64_t t = first; t < last; ++t) {
                if (options.cancelled()) return;
                // On one thread the progress text of sample n goes out as sample n starts.
                if (threads == 1) write_progress(trace, decays, t, t + 1);
                const double r1 = uniform();
                const double r2 = uniform();
                sample(R, E, delta, r1, r2, acc.tx, acc.tally);
            }
        },
        [&, reduced = std::int64_t{0}](const ChunkTally& acc, std::int64_t done) mutable {
            for (std::size_t i = 0; i < tx.size(); ++i) tx[i] += acc.tx[i];
            tally.escapes += acc.tally.escapes;
            tally.deposits += acc.tally.deposits;
            tally.weight_sum += acc.tally.weight_sum;
            // With several threads the texts follow the samples completed, in order.
            if (threads > 1) write_progress(trace, decays, reduced, done);
            reduced = done;
        });

    // With no deposit at all the mean weight is undefined; the profile is then all zeros.
    if (tally.deposits > 0) {
        const double mean_weight = tally.weight_sum / static_cast<double>(tally.deposits);
        for (double& v : tx) v = v / mean_weight;
    }

    if (trace != nullptr) {
        const double elapsed = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        const double simulated = static_cast<double>(tally.escapes) / static_cast<double>(decays);
        *trace << "Time elapsed:  " << plain_number(elapsed) << '\n';
        *trace << "Analytical escape probabaility =  "
               << plain_number(palpha::prob(static_cast<double>(R), delta)) << '\n';
        *trace << "Simulated escape probability =  " << plain_number(simulated) << '\n';
    }
    return tx;
}

}  // namespace kelvarin::mainsphere

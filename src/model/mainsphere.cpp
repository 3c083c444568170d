// Spherical-particle Monte Carlo model: alpha deposits in spherical water shells around a UO2
// particle, with its console trace.
#include "model/mainsphere.hpp"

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
#include "model/batched_tracks.hpp"
#include "model/batches.hpp"
#include "model/chunked_run.hpp"
#include "model/elementary.hpp"
#include "model/kernels.hpp"
#include "model/main.hpp"
#include "model/palpha.hpp"
#include "model/repeated_sum.hpp"

namespace kelvarin::mainsphere {
namespace {

constexpr double kShell = 0.1;        // shell thickness, μm
constexpr double kWeightedUpTo = 50;  // radii up to this many μm weight deposits by r_pos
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

// A chunk's deposits, with spare slots past the kLayers shells for the vector path's steps
// beyond a walk's last shell.
struct ChunkTally {
    detail::AlignedProfile tx;  // on cache lines: a lane's 8 shells added at once start at 8k
    SampleTally tally;
};

// A first-in, first-out queue whose elements keep their position in the sequence of all
// elements ever pushed: the element pushed n-th (from 0) is at(n) while queued. Storage is a ring
// of a power-of-two size that doubles when full and is reused once it has grown, so that a
// chunk's walks and records cost no allocation each.
template <class T>
class Ring {
  public:
    bool empty() const { return head_ == tail_; }
    std::size_t size() const { return tail_ - head_; }
    std::size_t tail() const { return tail_; }  // position that the next push takes
    T& front() { return slots_[head_ & mask()]; }
    T& at(std::size_t n) {
        assert(n >= head_ && n < tail_);
        return slots_[n & mask()];
    }
    void push_back(const T& v) {
        if (size() == slots_.size()) grow();
        slots_[tail_++ & mask()] = v;
    }
    void pop_front() {
        assert(!empty());
        ++head_;
    }

  private:
    std::size_t mask() const { return slots_.size() - 1; }
    void grow() {
        std::vector<T> wider(std::max<std::size_t>(64, 2 * slots_.size()));
        for (std::size_t n = head_; n < tail_; ++n) wider[n & (wider.size() - 1)] = at(n);
        slots_.swap(wider);
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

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

// What step 13 needs of a track that reaches the water.
struct Walk {
    Point P_exit;
    Point Vw;            // P3 − P_exit
    double h2o;          // |P3| − R
    double water_range;  // range in water from the exit energy
    double r_pos;        // weight of every deposit of the track
    double last;         // last shell stepped (range_float stop), a whole number
};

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

// The vector path of one chunk: walks step through their shells in the lanes of the shell kernel,
// a block of steps at a time, and the block's Bragg values are computed together. Lanes take the
// walks in sample order, and every lane steps one shell per step from the block in which its walk
// starts. A walk that began in an earlier block therefore reaches any shell in an earlier block
// than a later walk; walks that begin in the same block step the same shells side by side, and
// take free lanes from the lowest up, so that the kernel's lane order is their sample order. A
// shell thus receives its deposits in sample order. The weight sum is kept in sample order
// apart, by repeated_sum.
class ShellRun {
  public:
    // Deposits and counts go to `acc`; R is the particle radius, μm.
    ShellRun(ChunkTally& acc, double R)
        : acc_(acc), R_(R), weighted_(R <= kWeightedUpTo), level_(simd::active_level()) {
        lanes_.lanes = simd::shell_lane_count(level_);
        assert(acc.tx.size() == kLayers + kSteps);
        static_assert(simd::ShellLanes::kMax <= 64);
        free_ = lanes_.lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes_.lanes) - 1;
        std::fill(std::begin(bucket_), std::end(bucket_), kNoLane);
    }

    // True while the queue of walks is too short to refill every lane.
    bool hungry() const { return pending_.size() < static_cast<std::size_t>(lanes_.lanes); }

    // Queues the walk of the next sample that reaches the water.
    void add(const Walk& w) {
        if (!(w.last >= 0)) return;  // no shell: nothing to deposit, nothing to weigh
        pending_.push_back(w);
    }

    // One block of steps for every lane, after refilling the free lanes.
    void block() {
        refill();
        if (draining_) narrow();
        int first_shell[simd::ShellLanes::kMax];
        for (int l = 0; l < lanes_.lanes; ++l) first_shell[l] = static_cast<int>(lanes_.i[l]);
        simd::shell_steps(lanes_, frames_, level_);
        // Bragg(water_range − s) × piece × 10, then × r_pos where deposits are weighted.
        simd::shell_deposits(frames_, lanes_.lanes, weighted_ ? lanes_weight_ : nullptr,
                             first_shell, acc_.tx.data(), level_);
        ++blocks_;
    }

    // Runs blocks until every queued walk is done, and settles the weight sum.
    void finish() {
        draining_ = true;
        while (!pending_.empty() || busy_ > 0) block();
    }

  private:
    static constexpr int kSteps = simd::ShellFrames::kSteps;
    static constexpr int kNoLane = -1;
    // A walk of at most kLayers shells ends within kLayers / kSteps + 1 blocks; a power of two
    // makes the ring index a mask.
    static constexpr int kBuckets = 128;
    static_assert(kBuckets >= kLayers / kSteps + 2);

    struct Record {
        double r_pos;
        std::int64_t deposits;
        bool done;
    };

    // Closes the walks that ended in the last block, adds the weights of the oldest closed walks
    // in sample order, and gives free lanes the next walks.
    void refill() {
        // Lanes whose walks end with the last block were filed under this block.
        int& ended = bucket_[blocks_ & (kBuckets - 1)];
        for (int l = ended; l != kNoLane; l = next_in_bucket_[l]) {
            assert(!(lanes_.i[l] < lanes_.count[l]));
            Record& r = records_.at(record_[l]);
            r.deposits = static_cast<std::int64_t>(lanes_.deposits[l]);
            r.done = true;
            free_ |= std::uint64_t{1} << l;
            --busy_;
        }
        ended = kNoLane;
        while (free_ != 0 && !pending_.empty()) {
            start(std::countr_zero(free_), pending_.front());
            free_ &= free_ - 1;
            pending_.pop_front();
        }
        while (!records_.empty() && records_.front().done) {
            const Record& r = records_.front();
            acc_.tally.deposits += r.deposits;
            acc_.tally.weight_sum =
                detail::repeated_sum(acc_.tally.weight_sum, r.r_pos, r.deposits);
            records_.pop_front();
        }
    }

    // Once no walk is left to start, moves the walks still running to the first lanes, in their
    // lane order, and drops the groups of lanes that no walk needs any more: the last blocks of a
    // chunk would otherwise step mostly idle lanes.
    void narrow() {
        if (!pending_.empty()) return;
        const int width = simd::shell_group_width(level_);
        const int needed = std::max(width, (busy_ + width - 1) / width * width);
        if (needed >= lanes_.lanes) return;
        int to = 0;
        for (int l = 0; l < lanes_.lanes; ++l) {
            if ((free_ >> l) & 1) continue;
            if (l != to) move_lane(l, to);
            ++to;
        }
        assert(to == busy_);
        lanes_.lanes = needed;
        free_ = ((std::uint64_t{1} << needed) - 1) & ~((std::uint64_t{1} << busy_) - 1);
        // The walks are filed again under the blocks in which they end.
        std::fill(std::begin(bucket_), std::end(bucket_), kNoLane);
        for (int l = 0; l < busy_; ++l) {
            file(l, static_cast<std::int64_t>(lanes_.count[l] - lanes_.i[l]));
        }
    }

    void move_lane(int from, int to) {
        simd::ShellLanes& q = lanes_;
        for (double* field : {q.Px, q.Py, q.Vwx, q.Vwy, q.aw, q.h2o, q.rho, q.s, q.water_range,
                              q.i, q.count, q.deposits, lanes_weight_}) {
            field[to] = field[from];
        }
        record_[to] = record_[from];
        q.count[from] = q.i[from];  // the lane left behind steps no more
    }

    // Files lane l, with `shells` shells still to step from the coming block on, under the block
    // after which it has stepped them all.
    void file(int l, std::int64_t shells) {
        const std::int64_t blocks = (shells + kSteps - 1) / kSteps;
        int& bucket = bucket_[(blocks_ + blocks) & (kBuckets - 1)];
        next_in_bucket_[l] = bucket;
        bucket = l;
    }

    void start(int l, const Walk& w) {
        lanes_.Px[l] = w.P_exit.x;
        lanes_.Py[l] = w.P_exit.y;
        lanes_.Vwx[l] = w.Vw.x;
        lanes_.Vwy[l] = w.Vw.y;
        lanes_.aw[l] = dot(w.Vw, w.Vw);
        lanes_.h2o[l] = w.h2o;
        lanes_.rho[l] = R_;
        lanes_.s[l] = 0.0;
        lanes_.water_range[l] = w.water_range;
        lanes_.i[l] = 0;
        lanes_.count[l] = w.last + 1;  // last is a whole number ≥ 0 (add() keeps no other)
        lanes_.deposits[l] = 0;
        lanes_weight_[l] = w.r_pos;
        record_[l] = records_.tail();
        records_.push_back({w.r_pos, 0, false});
        // The lane steps one shell per step from the coming block on.
        file(l, static_cast<std::int64_t>(lanes_.count[l]));
        ++busy_;
    }

    ChunkTally& acc_;
    double R_;  // every walk starts on the particle surface, at shell radius R
    bool weighted_;
    bool draining_ = false;  // no more walks will be queued
    simd::Level level_;
    simd::ShellLanes lanes_;
    simd::ShellFrames frames_;
    Ring<Walk> pending_;
    Ring<Record> records_;
    std::int64_t blocks_ = 0;
    std::size_t record_[simd::ShellLanes::kMax] = {};  // record of each busy lane's walk
    std::uint64_t free_ = 0;  // bit l: lane l holds no walk
    int bucket_[kBuckets];  // lanes by the block in which they end
    int next_in_bucket_[simd::ShellLanes::kMax] = {};
    int busy_ = 0;  // lanes that hold a walk
    alignas(64) double lanes_weight_[simd::ShellLanes::kMax] = {};
};

}  // namespace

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
    const ChunkTally zeros{detail::AlignedProfile(kLayers + simd::ShellFrames::kSteps, 0.0), {}};
    RunBatches* const batches = options.batches;
    if (batches != nullptr) batches->clear();
    detail::run_chunked(
        decays, detail::run_seed(options), threads, options, zeros,
        [](ChunkTally& acc) {
            std::fill(acc.tx.begin(), acc.tx.end(), 0.0);
            acc.tally = {};
        },
        [&](Uniform& uniform, std::int64_t first, std::int64_t last, ChunkTally& acc) {
            if (options.scalar_reference) {
                for (std::int64_t t = first; t < last; ++t) {
                    if (options.cancelled()) return;
                    // On one thread the progress text of sample n goes out as sample n starts.
                    if (threads == 1) write_progress(trace, decays, t, t + 1);
                    const double r1 = uniform();
                    const double r2 = uniform();
                    sample(R, E, delta, r1, r2, std::span(acc.tx).first(kLayers), acc.tally);
                }
                return;
            }
            const auto radius = static_cast<double>(R);
            ShellRun run(acc, radius);
            const simd::Level level = simd::active_level();
            std::array<double, kSampleBatch> r1, r2;
            simd::SphereWalks walks;
            for (std::int64_t t = first; t < last;) {
                if (options.cancelled()) return;
                if (!run.hungry()) {
                    run.block();
                    continue;
                }
                // The samples of a batch are set up side by side in vector lanes, as in fuel_ends.
                const auto m = static_cast<std::size_t>(
                    std::min<std::int64_t>(static_cast<std::int64_t>(kSampleBatch), last - t));
                if (threads == 1)
                    write_progress(trace, decays, t, t + static_cast<std::int64_t>(m));
                for (std::size_t k = 0; k < m; ++k) {
                    r1[k] = uniform();
                    r2[k] = uniform();
                }
                simd::sphere_walks(radius, E, delta, kLayers, m, r1.data(), r2.data(), walks,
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

    // With no deposit at all the mean weight is undefined; the profile is then all zeros.
    if (tally.deposits > 0) {
        const double mean_weight = tally.weight_sum / static_cast<double>(tally.deposits);
        for (double& v : tx) v = v / mean_weight;
        if (batches != nullptr) batches->scale = 1 / mean_weight;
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

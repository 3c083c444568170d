// The sweep down the exit density's breakpoints that answers the sphere's queries of the energy
// left by the exits above a residual range, with its row update compiled for plain x86-64 and
// AVX2.
#include "model/reference/exact_sweep.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "model/reference/exact_fft.hpp"
#include "model/reference/range_table.hpp"
#include "model/simd/level.hpp"
#include "model/simd/target.hpp"

namespace kelvarin::reference::detail {
namespace {

// The water integral's arrays in reverse, so that rows of rising σ read them upwards:
// forward index i is reversed index last − i.
struct Reversed {
    std::vector<double> P, E, D;
    std::ptrdiff_t last = 0;
};

const Reversed& reversed_water() {
    static const Reversed r = [] {
        const WaterIntegral& w = water_integral();
        Reversed out;
        out.P.assign(w.Pc.rbegin(), w.Pc.rend());
        out.E.assign(w.E.rbegin(), w.E.rend());
        out.D.assign(w.D.rbegin(), w.D.rend());
        out.last = static_cast<std::ptrdiff_t>(w.Pc.size()) - 1;
        return out;
    }();
    return r;
}

// S[i] += dq P(cell at i, offset g) for i < count: the update of one run of rows by one
// breakpoint. Every lane does the scalar operations, so each instruction set gives the same sums.
[[gnu::always_inline]] inline void add_run(double* __restrict S, std::size_t count,
                                           const double* __restrict P, const double* __restrict E,
                                           const double* __restrict D, double dq, double g) {
    if (g == 0.0) {
        // A breakpoint on a row's node: P itself (most water nodes on the rows of class 0).
        for (std::size_t i = 0; i < count; ++i) S[i] += dq * P[i];
        return;
    }
    for (std::size_t i = 0; i < count; ++i) S[i] += dq * (P[i] + g * (E[i] + g * D[i]));
}

using RunFn = void (*)(double*, std::size_t, const double*, const double*, const double*, double,
                       double);

void add_run_portable(double* S, std::size_t count, const double* P, const double* E,
                      const double* D, double dq, double g) {
    add_run(S, count, P, E, D, dq, g);
}

#if KELVARIN_X86
KELVARIN_TARGET("avx2")
void add_run_avx2(double* S, std::size_t count, const double* P, const double* E, const double* D,
                  double dq, double g) {
    add_run(S, count, P, E, D, dq, g);
}
#endif

RunFn run_kernel() {
#if KELVARIN_X86
    static const RunFn fn =
        simd::best_level() == simd::Level::portable ? add_run_portable : add_run_avx2;
    return fn;
#else
    return add_run_portable;
#endif
}

// The rows of a sweep: row n = n' 2^L + r lies at σ_n = n s, s = h / 2^L; its sum is kept at
// sums[r][n']. Only rows some query reads are updated, in runs of consecutive n'.
struct Rows {
    int level = 0;
    std::size_t classes = 1;
    double spacing = 0.0;
    std::vector<std::vector<double>> sums;
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> runs;  // [lo, hi) per class
};

// The first row of a query's cubic at its level, and that level's row spacing.
std::ptrdiff_t first_row(const PathQuery& q, double sl) {
    return std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::floor(q.sigma / sl)) - 1, 0);
}

void mark_needed_rows(const ExitDensity& d, int level, const std::vector<PathQuery>& queries,
                      Rows& rows) {
    rows.level = level;
    rows.classes = std::size_t{1} << level;
    rows.spacing = row_spacing(level);
    const auto count = static_cast<std::size_t>(d.Umax / rows.spacing) + (std::size_t{4} << level);
    thread_local std::vector<char> needed;
    needed.assign(count, 0);
    for (const PathQuery& q : queries) {
        const double sl = row_spacing(q.level);
        const std::ptrdiff_t i0 = first_row(q, sl);
        const int shift = level - q.level;
        for (std::ptrdiff_t j = 0; j < 4; ++j)
            needed[static_cast<std::size_t>(i0 + j) << shift] = 1;
    }
    rows.sums.resize(rows.classes);
    rows.runs.resize(rows.classes);
    for (std::size_t r = 0; r < rows.classes; ++r) {
        const std::size_t per_class = (count - r + rows.classes - 1) / rows.classes;
        rows.sums[r].assign(per_class, 0.0);
        rows.runs[r].clear();
        for (std::size_t n = 0; n < per_class; ++n) {
            if (!needed[n * rows.classes + r]) continue;
            auto& runs = rows.runs[r];
            if (!runs.empty() && runs.back().second == n) {
                runs.back().second = n + 1;
            } else {
                runs.emplace_back(n, n + 1);
            }
        }
    }
}

// Adds breakpoint b to every row that a query with w below u_b may read: rows up to
// u_b / s + 2^(L+1) + 1, since such a query's σ is below u_b and its cubic reaches at most two
// rows of its level, 2^(L+1) finest rows, above σ.
void add_breakpoint(const ExitDensity& d, std::size_t b, Rows& rows) {
    const Reversed& rev = reversed_water();
    const RunFn run = run_kernel();
    const double cap =
        d.u[b] / rows.spacing + static_cast<double>(std::size_t{2} << rows.level) + 1;
    for (std::size_t r = 0; r < rows.classes; ++r) {
        // Row n' of class r lies at σ = n' h + φ_r: u_b − σ is γ into cell j − n'.
        const double phi = static_cast<double>(r) * rows.spacing;
        const auto [j, gamma] = cell_offset(d.u[b], phi);
        const double top_n = (cap - static_cast<double>(r)) / static_cast<double>(rows.classes);
        const auto top = static_cast<std::size_t>(std::max(top_n, 0.0)) + 1;
        // Reversed index of cell j − n' (forward index j − n' + margin) is offset + n'.
        const std::ptrdiff_t offset = rev.last - kWaterMargin - j;
        for (const auto& [lo, hi] : rows.runs[r]) {
            const std::size_t end = std::min(hi, top);
            if (lo >= end) break;
            assert(offset + static_cast<std::ptrdiff_t>(lo) >= 0 &&
                   offset + static_cast<std::ptrdiff_t>(end) - 1 <= rev.last);
            const auto o = static_cast<std::size_t>(offset + static_cast<std::ptrdiff_t>(lo));
            run(rows.sums[r].data() + lo, end - lo, rev.P.data() + o, rev.E.data() + o,
                rev.D.data() + o, d.dq[b], gamma);
        }
    }
}

// B(σ, w) from the rows of the query's level, once every breakpoint above w is in the sums;
// q(w) is the density on w's cell.
double answer(const Rows& rows, const PathQuery& q, double qw) {
    const WaterIntegral& water = water_integral();
    const double sl = row_spacing(q.level);
    const std::ptrdiff_t i0 = first_row(q, sl);
    const int shift = rows.level - q.level;
    double v[4];
    for (std::ptrdiff_t k = 0; k < 4; ++k) {
        const std::size_t n = static_cast<std::size_t>(i0 + k) << shift;
        const double sigma_n = static_cast<double>(n) * rows.spacing;
        v[k] = rows.sums[n & (rows.classes - 1)][n >> rows.level] - qw * water.P(q.w - sigma_n);
    }
    const double t = q.sigma / sl - static_cast<double>(i0);
    const double t1 = t - 1;
    const double t2 = t - 2;
    const double t3 = t - 3;
    return -t1 * t2 * t3 / 6 * v[0] + t * t2 * t3 / 2 * v[1] - t * t1 * t3 / 2 * v[2] +
           t * t1 * t2 / 6 * v[3];
}

}  // namespace

void sweep_queries(const ExitDensity& d, int level, std::vector<PathQuery>& queries,
                   std::span<double> targets) {
    // A query whose w lies on cell c needs the breakpoints above c: it is answered just before
    // breakpoint c joins the sums. Queries are put in order of their cell by counting.
    std::erase_if(queries, [&](const PathQuery& q) { return !(q.w < d.Umax); });  // B = 0
    if (queries.empty()) return;
    thread_local Rows rows;  // its storage serves the next sphere of this thread too
    mark_needed_rows(d, level, queries, rows);
    const std::size_t cells = d.q.size();
    thread_local std::vector<std::uint32_t> cell, first, order;
    cell.resize(queries.size());
    first.assign(cells + 1, 0);
    for (std::size_t i = 0; i < queries.size(); ++i) {
        cell[i] = static_cast<std::uint32_t>(d.cell_of(queries[i].w));
        ++first[cell[i] + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) first[c + 1] += first[c];
    order.resize(queries.size());
    {
        thread_local std::vector<std::uint32_t> next;
        next.assign(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < queries.size(); ++i)
            order[next[cell[i]]++] = static_cast<std::uint32_t>(i);
    }
    const auto answer_cell = [&](std::size_t c) {
        for (std::uint32_t i = first[c]; i < first[c + 1]; ++i) {
            const PathQuery& q = queries[order[i]];
            assert(q.target < targets.size());
            targets[q.target] += q.weight * answer(rows, q, d.q[c]);
        }
    };
    for (std::size_t b = cells; b >= 1; --b) {
        if (b < cells) answer_cell(b);
        add_breakpoint(d, b, rows);
    }
    answer_cell(0);
}

}  // namespace kelvarin::reference::detail

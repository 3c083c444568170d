// The water table's integral, and its correlations with data through fast Fourier transforms:
// radix-4 passes on separate real and imaginary arrays, forward by decimation in frequency and
// back by decimation in time, so that the spectra stay in bit-reversed order and no reordering
// pass is needed.
#include "model/reference/exact_fft.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

#include "model/reference/range_table.hpp"
#include "model/simd/level.hpp"
#include "model/simd/target.hpp"

namespace kelvarin::reference::detail {
namespace {

constexpr double kH = kNodeSpacing_um;

WaterIntegral build_water_integral() {
    const NodeView nodes = water_table().nodes();
    const auto count = static_cast<std::size_t>(nodes.last) + 2;  // nodes
    const auto margin = static_cast<std::size_t>(kWaterMargin);
    WaterIntegral w;
    w.cells = count - 1;
    w.S0 = nodes.E[1] / kH;
    w.Pc.assign(margin + count, 0.0);
    w.E.assign(margin + count, 0.0);
    w.D.assign(margin + count, 0.0);
    for (std::size_t i = 0; i < margin; ++i) {
        // Cell m < 0 of the first cell's line: P(m h + γ) = S₀ (m h + γ)² / 2.
        const double r = -static_cast<double>(margin - i) * kH;
        w.Pc[i] = w.S0 * r * r / 2;
        w.E[i] = w.S0 * r;
        w.D[i] = w.S0 / 2;
    }
    double P = 0.0;
    for (std::size_t m = 0; m < count; ++m) {
        w.Pc[margin + m] = P;
        w.E[margin + m] = nodes.E[m];
        if (m + 1 < count) {
            w.D[margin + m] = (nodes.E[m + 1] - nodes.E[m]) / (2 * kH);
            P += kH * (nodes.E[m] + nodes.E[m + 1]) / 2;
        }
    }
    return w;
}

// The twiddles of the transforms of one size N: w_2s^k = e^(−iπk/s) for k < s at [s − 1 + k],
// s = 1, 2, 4, …, N/2, so that every pass reads them in order.
struct Plan {
    std::vector<double> cos, sin;
};

Plan make_plan(std::size_t N) {
    Plan p;
    p.cos.resize(N - 1);
    p.sin.resize(N - 1);
    for (std::size_t s = 1; s < N; s <<= 1) {
        for (std::size_t k = 0; k < s; ++k) {
            const double angle = std::numbers::pi * static_cast<double>(k) / static_cast<double>(s);
            p.cos[s - 1 + k] = std::cos(angle);
            p.sin[s - 1 + k] = -std::sin(angle);
        }
    }
    return p;
}

// The passes. Each inner loop runs over k in vector lanes, every lane doing the scalar
// operations in their order, so each instruction set gives the same transform bit for bit.
// Forward, natural order in, bit-reversed out: radix-4 passes join the stages of half-length 2m
// and m (w_4m^(k+m) = −i w_4m^k), a last radix-2 pass when log₂ N is odd.
[[gnu::always_inline]] inline void forward_passes(double* re, double* im, std::size_t N,
                                                  const double* wc, const double* ws) {
    std::size_t m = N / 4;
    for (; m >= 1; m /= 4) {
        const double* c2 = wc + (m - 1);  // w_2m^k
        const double* s2 = ws + (m - 1);
        const double* c4 = wc + (2 * m - 1);  // w_4m^k
        const double* s4 = ws + (2 * m - 1);
        for (std::size_t i = 0; i < N; i += 4 * m) {
            // The four quarters of the block never overlap, which the loops below declare.
            double* __restrict q0r = re + i;
            double* __restrict q1r = q0r + m;
            double* __restrict q2r = q1r + m;
            double* __restrict q3r = q2r + m;
            double* __restrict q0i = im + i;
            double* __restrict q1i = q0i + m;
            double* __restrict q2i = q1i + m;
            double* __restrict q3i = q2i + m;
#pragma GCC ivdep
            for (std::size_t k = 0; k < m; ++k) {
                const double a0r = q0r[k], a0i = q0i[k];
                const double a1r = q1r[k], a1i = q1i[k];
                const double a2r = q2r[k], a2i = q2i[k];
                const double a3r = q3r[k], a3i = q3i[k];
                const double y0r = a0r + a2r, y0i = a0i + a2i;
                const double d2r = a0r - a2r, d2i = a0i - a2i;
                const double y1r = a1r + a3r, y1i = a1i + a3i;
                // (a1 − a3) (−i) = (a1i − a3i) − i (a1r − a3r)
                const double d3r = a1i - a3i, d3i = a3r - a1r;
                const double y2r = d2r * c4[k] - d2i * s4[k], y2i = d2r * s4[k] + d2i * c4[k];
                const double y3r = d3r * c4[k] - d3i * s4[k], y3i = d3r * s4[k] + d3i * c4[k];
                q0r[k] = y0r + y1r;
                q0i[k] = y0i + y1i;
                const double e1r = y0r - y1r, e1i = y0i - y1i;
                q1r[k] = e1r * c2[k] - e1i * s2[k];
                q1i[k] = e1r * s2[k] + e1i * c2[k];
                q2r[k] = y2r + y3r;
                q2i[k] = y2i + y3i;
                const double e3r = y2r - y3r, e3i = y2i - y3i;
                q3r[k] = e3r * c2[k] - e3i * s2[k];
                q3i[k] = e3r * s2[k] + e3i * c2[k];
            }
        }
        if (m == 1) return;
    }
    for (std::size_t i = 0; i < N; i += 2) {  // m = 1/2: the radix-2 pass of half-length 1
        const double br = re[i + 1], bi = im[i + 1];
        re[i + 1] = re[i] - br;
        im[i + 1] = im[i] - bi;
        re[i] = re[i] + br;
        im[i] = im[i] + bi;
    }
}

// Inverse (conjugate twiddles, no scaling), bit-reversed order in, natural out: the forward
// passes undone in reverse order.
[[gnu::always_inline]] inline void inverse_passes(double* re, double* im, std::size_t N,
                                                  const double* wc, const double* ws) {
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < N) ++bits;
    std::size_t m = 1;
    if (bits % 2 == 1) {
        for (std::size_t i = 0; i < N; i += 2) {
            const double br = re[i + 1], bi = im[i + 1];
            re[i + 1] = re[i] - br;
            im[i + 1] = im[i] - bi;
            re[i] = re[i] + br;
            im[i] = im[i] + bi;
        }
        m = 2;
    }
    for (; 4 * m <= N; m *= 4) {
        const double* c2 = wc + (m - 1);
        const double* s2 = ws + (m - 1);
        const double* c4 = wc + (2 * m - 1);
        const double* s4 = ws + (2 * m - 1);
        for (std::size_t i = 0; i < N; i += 4 * m) {
            double* __restrict q0r = re + i;
            double* __restrict q1r = q0r + m;
            double* __restrict q2r = q1r + m;
            double* __restrict q3r = q2r + m;
            double* __restrict q0i = im + i;
            double* __restrict q1i = q0i + m;
            double* __restrict q2i = q1i + m;
            double* __restrict q3i = q2i + m;
#pragma GCC ivdep
            for (std::size_t k = 0; k < m; ++k) {
                // conj(w) x = (xr c + xi s) + i (xi c − xr s), w = c + i s
                const double a0r = q0r[k], a0i = q0i[k];
                const double a1r = q1r[k], a1i = q1i[k];
                const double a2r = q2r[k], a2i = q2i[k];
                const double a3r = q3r[k], a3i = q3i[k];
                const double t1r = a1r * c2[k] + a1i * s2[k], t1i = a1i * c2[k] - a1r * s2[k];
                const double t3r = a3r * c2[k] + a3i * s2[k], t3i = a3i * c2[k] - a3r * s2[k];
                const double y0r = a0r + t1r, y0i = a0i + t1i;
                const double y1r = a0r - t1r, y1i = a0i - t1i;
                const double y2r = a2r + t3r, y2i = a2i + t3i;
                const double y3r = a2r - t3r, y3i = a2i - t3i;
                const double u2r = y2r * c4[k] + y2i * s4[k], u2i = y2i * c4[k] - y2r * s4[k];
                const double v3r = y3r * c4[k] + y3i * s4[k], v3i = y3i * c4[k] - y3r * s4[k];
                // (conj(w) y3) (+i) = −v3i + i v3r
                const double u3r = -v3i, u3i = v3r;
                q0r[k] = y0r + u2r;
                q0i[k] = y0i + u2i;
                q2r[k] = y0r - u2r;
                q2i[k] = y0i - u2i;
                q1r[k] = y1r + u3r;
                q1i[k] = y1i + u3i;
                q3r[k] = y1r - u3r;
                q3i[k] = y1i - u3i;
            }
        }
    }
}

using PassesFn = void (*)(double*, double*, std::size_t, const double*, const double*);

void forward_portable(double* re, double* im, std::size_t N, const double* c, const double* s) {
    forward_passes(re, im, N, c, s);
}
void inverse_portable(double* re, double* im, std::size_t N, const double* c, const double* s) {
    inverse_passes(re, im, N, c, s);
}
#if KELVARIN_X86
KELVARIN_TARGET("avx2")
void forward_avx2(double* re, double* im, std::size_t N, const double* c, const double* s) {
    forward_passes(re, im, N, c, s);
}
KELVARIN_TARGET("avx2")
void inverse_avx2(double* re, double* im, std::size_t N, const double* c, const double* s) {
    inverse_passes(re, im, N, c, s);
}
#endif

struct Passes {
    PassesFn forward, inverse;
};

const Passes& passes() {
#if KELVARIN_X86
    static const Passes p = simd::best_level() == simd::Level::portable
                                ? Passes{forward_portable, inverse_portable}
                                : Passes{forward_avx2, inverse_avx2};
#else
    static const Passes p{forward_portable, inverse_portable};
#endif
    return p;
}

template <class T, class Make>
const T& cached(std::map<std::size_t, std::unique_ptr<const T>>& cache, std::mutex& mutex,
                std::size_t N, Make make) {
    const std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[N];
    if (!slot) slot = std::make_unique<const T>(make(N));
    return *slot;
}

const Plan& plan(std::size_t N) {
    static std::map<std::size_t, std::unique_ptr<const Plan>> cache;
    static std::mutex mutex;
    return cached(cache, mutex, N, make_plan);
}

// The spectra (bit-reversed) of the integral's arrays Pc, E, D, each cut at half the size.
struct KernelSpectra {
    std::vector<double> re[3], im[3];
};

KernelSpectra make_spectra(std::size_t N) {
    const WaterIntegral& w = water_integral();
    const Plan& p = plan(N);
    const auto margin = static_cast<std::ptrdiff_t>(kWaterMargin);
    const std::size_t length = std::min(N / 2, w.cells + 1);
    KernelSpectra k;
    const std::vector<double>* arrays[3] = {&w.Pc, &w.E, &w.D};
    for (int a = 0; a < 3; ++a) {
        k.re[a].assign(N, 0.0);
        k.im[a].assign(N, 0.0);
        std::copy_n(arrays[a]->begin() + margin, length, k.re[a].begin());
        passes().forward(k.re[a].data(), k.im[a].data(), N, p.cos.data(), p.sin.data());
    }
    return k;
}

const KernelSpectra& spectra(std::size_t N) {
    static std::map<std::size_t, std::unique_ptr<const KernelSpectra>> cache;
    static std::mutex mutex;
    return cached(cache, mutex, N, make_spectra);
}

// Buffers of one thread, kept between calls: fresh pages for every correlation cost more than
// the transforms.
struct Workspace {
    std::vector<double> zr, zi;
    std::vector<std::vector<double>> out_re, out_im;
};

Workspace& workspace(std::size_t N, std::size_t sets) {
    thread_local Workspace w;
    w.zr.resize(N);
    w.zi.resize(N);
    w.out_re.resize(sets);
    w.out_im.resize(sets);
    for (std::size_t s = 0; s < sets; ++s) {
        w.out_re[s].assign(N, 0.0);
        w.out_im[s].assign(N, 0.0);
    }
    return w;
}

}  // namespace

double WaterIntegral::P(double r) const {
    const double x = r / kNodeSpacing_um;
    const double first = std::floor(x);
    if (first < -static_cast<double>(kWaterMargin)) return S0 * r * r / 2;
    const auto m =
        std::min(static_cast<std::ptrdiff_t>(first), static_cast<std::ptrdiff_t>(cells) - 1);
    const double g = r - static_cast<double>(m) * kNodeSpacing_um;
    const auto i = static_cast<std::size_t>(m + kWaterMargin);
    return Pc[i] + g * (E[i] + g * D[i]);
}

const WaterIntegral& water_integral() {
    static const WaterIntegral w = build_water_integral();
    return w;
}

namespace {

// Adds X · conj K to out for the spectrum X = (Z + conj Z_−f) / 2 of the real part of z
// (Real) or X = (Z − conj Z_−f) / 2i of its imaginary part, all in bit-reversed order. There
// frequency −f of the frequency at position p lies at p itself for p < 2 and at 3B − 1 − p
// within the block B ≤ p < 2B: one reversed run per block, which vector lanes can read.
template <bool Real>
void add_product(const double* __restrict zr, const double* __restrict zi, std::size_t N,
                 const double* __restrict kr, const double* __restrict ki, double* __restrict out_r,
                 double* __restrict out_i) {
    const auto add = [&](std::size_t p, std::size_t q) {
        const double xr = Real ? (zr[p] + zr[q]) / 2 : (zi[p] + zi[q]) / 2;
        const double xi = Real ? (zi[p] - zi[q]) / 2 : (zr[q] - zr[p]) / 2;
        out_r[p] += xr * kr[p] + xi * ki[p];
        out_i[p] += xi * kr[p] - xr * ki[p];
    };
    add(0, 0);
    add(1, 1);
    for (std::size_t B = 2; B < N; B <<= 1) {
#pragma GCC ivdep
        for (std::size_t p = B; p < 2 * B; ++p) add(p, 3 * B - 1 - p);
    }
}

}  // namespace

void water_correlations(std::span<const CorrelationData> data, std::span<double> rows) {
    const std::size_t sets = data.size();
    std::size_t length = 0;
    for (const CorrelationData& d : data) {
        assert(d.a.size() == d.b.size() && d.a.size() == d.g.size());
        length = std::max(length, d.a.size());
    }
    assert(length <= water_integral().cells + 1);
    const std::size_t per_set = (rows.size() + sets - 1) / sets;
    std::size_t N = 4;
    while (N < 2 * std::max(length, per_set)) N <<= 1;
    const Plan& p = plan(N);
    const KernelSpectra& k = spectra(N);
    Workspace& w = workspace(N, sets);

    // c[n] = Σ_m a[n + m] K[m] is the inverse transform of A · conj K / N. The real sequences go
    // two at a time through one complex transform z = x + i y.
    std::vector<const std::vector<double>*> sequences;
    for (const CorrelationData& d : data) sequences.insert(sequences.end(), {&d.a, &d.b, &d.g});
    for (std::size_t s = 0; s < sequences.size(); s += 2) {
        const bool pair = s + 1 < sequences.size();
        const std::vector<double>& x = *sequences[s];
        std::copy(x.begin(), x.end(), w.zr.begin());
        std::fill(w.zr.begin() + static_cast<std::ptrdiff_t>(x.size()), w.zr.end(), 0.0);
        std::size_t filled = 0;
        if (pair) {
            const std::vector<double>& y = *sequences[s + 1];
            std::copy(y.begin(), y.end(), w.zi.begin());
            filled = y.size();
        }
        std::fill(w.zi.begin() + static_cast<std::ptrdiff_t>(filled), w.zi.end(), 0.0);
        passes().forward(w.zr.data(), w.zi.data(), N, p.cos.data(), p.sin.data());
        add_product<true>(w.zr.data(), w.zi.data(), N, k.re[s % 3].data(), k.im[s % 3].data(),
                          w.out_re[s / 3].data(), w.out_im[s / 3].data());
        if (pair) {
            const std::size_t t = s + 1;
            add_product<false>(w.zr.data(), w.zi.data(), N, k.re[t % 3].data(), k.im[t % 3].data(),
                               w.out_re[t / 3].data(), w.out_im[t / 3].data());
        }
    }

    // Two real results at a time through one inverse transform of Y₁ + i Y₂; set s fills the
    // rows n with n mod sets = s.
    const double scale = 1.0 / static_cast<double>(N);
    for (std::size_t set = 0; set < sets; set += 2) {
        const bool pair = set + 1 < sets;
        const double* y1r = w.out_re[set].data();
        const double* y1i = w.out_im[set].data();
        const double* y2r = pair ? w.out_re[set + 1].data() : nullptr;
        const double* y2i = pair ? w.out_im[set + 1].data() : nullptr;
        for (std::size_t f = 0; f < N; ++f) {
            w.zr[f] = y1r[f] - (pair ? y2i[f] : 0.0);
            w.zi[f] = y1i[f] + (pair ? y2r[f] : 0.0);
        }
        passes().inverse(w.zr.data(), w.zi.data(), N, p.cos.data(), p.sin.data());
        for (std::size_t n = 0; n * sets + set < rows.size(); ++n) {
            rows[n * sets + set] = w.zr[n] * scale;
            if (pair && n * sets + set + 1 < rows.size())
                rows[n * sets + set + 1] = w.zi[n] * scale;
        }
    }
}

}  // namespace kelvarin::reference::detail

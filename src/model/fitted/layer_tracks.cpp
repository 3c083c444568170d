// The vector path of the planar and crack models: fuel exits in lanes and the layer queue.
#include "model/fitted/layer_tracks.hpp"

#include <algorithm>
#include <array>
#include <cassert>

namespace kelvarin::detail {

GroupedLayers::GroupedLayers()
    : x3_(kSortBatch),
      scale_(kSortBatch),
      count_(kSortBatch),
      order_(kSortBatch),
      groups_(kSortBatch / simd::LayerGroup::kLanes) {}

void GroupedLayers::begin(double layer_dR, simd::Level level) {
    if (layer_dR != layer_dR_) depth_.clear();
    layer_dR_ = layer_dR;
    level_ = level;
    used_ = 0;
    longest_ = 0;
    std::fill_n(rows_.begin(), static_cast<std::size_t>(deepest_) * simd::LayerGroup::kLanes, 0.0);
    deepest_ = 0;
}

void GroupedLayers::flush() {
    constexpr std::size_t kLanes = simd::LayerGroup::kLanes;
    if (used_ == 0) return;
    // The whole-number layer index times the thickness, as the scalar loops form it.
    for (std::size_t i = depth_.size(); i < longest_; ++i)
        depth_.push_back(static_cast<double>(i) * layer_dR_);
    // Stable counting sort by number of layers.
    histogram_.assign(longest_ + 2, 0u);
    for (std::size_t k = 0; k < used_; ++k) ++histogram_[count_[k] + 1];
    for (std::size_t c = 1; c < histogram_.size(); ++c) histogram_[c] += histogram_[c - 1];
    for (std::size_t k = 0; k < used_; ++k) {
        order_[histogram_[count_[k]]++] = static_cast<std::uint32_t>(k);
    }
    // Eight tracks of consecutive length per group; the last group's spare lanes deposit nothing.
    const std::size_t n = (used_ + kLanes - 1) / kLanes;
    for (std::size_t g = 0; g < n; ++g) {
        simd::LayerGroup& group = groups_[g];
        group = simd::LayerGroup{};
        for (std::size_t j = 0; j < kLanes && g * kLanes + j < used_; ++j) {
            const std::uint32_t k = order_[g * kLanes + j];
            group.x3[j] = x3_[k];
            group.scale[j] = scale_[k];
            group.count[j] = count_[k];
        }
        group.full = *std::min_element(group.count, group.count + kLanes);
        group.length = *std::max_element(group.count, group.count + kLanes);
    }
    deepest_ = std::max(deepest_, longest_);
    if (rows_.size() < static_cast<std::size_t>(deepest_) * kLanes) {
        rows_.resize(static_cast<std::size_t>(deepest_) * kLanes, 0.0);
    }
    simd::layer_groups(std::span(groups_).first(n), depth_.data(), rows_.data(), level_);
    used_ = 0;
    longest_ = 0;
}

void GroupedLayers::finish(AlignedProfile& sums) {
    constexpr std::size_t kLanes = simd::LayerGroup::kLanes;
    flush();
    if (sums.size() < deepest_) sums.resize(deepest_, 0.0);
    for (std::size_t i = 0; i < deepest_; ++i) {
        const double* lane = rows_.data() + i * kLanes;
        double sum = lane[0];
        for (std::size_t j = 1; j < kLanes; ++j) sum += lane[j];
        sums[i] += sum;
    }
}

void fuel_ends(double E, double delta, double layer_dR, double limit, std::span<const double> r1,
               std::span<const double> r2, std::span<double> x3, std::span<double> stop,
               std::span<double> scale, simd::Level level) {
    const std::size_t n = r1.size();
    assert(n <= kTrackBatch && r2.size() == n && x3.size() == n && stop.size() == n &&
           scale.size() == n);
    simd::fuel_exits(E, delta, layer_dR, limit, n, r1.data(), r2.data(), x3.data(), stop.data(),
                     scale.data(), level);
}

void layer_tracks(Uniform& uniform, std::int64_t first, std::int64_t last,
                  const RunOptions& options, double E, double delta, double layer_dR, double limit,
                  AlignedProfile& sums) {
    // The queue and lane-wise sums of this thread's chunks: allocated afresh for every chunk,
    // their pages would be faulted in again each time.
    thread_local GroupedLayers layers;
    const simd::Level level = run_level(options);
    layers.begin(layer_dR, level);
    std::array<double, kTrackBatch> r1, r2, x3, stop, scale;
    for (std::int64_t t = first; t < last;) {
        if (options.cancelled()) return;
        const auto m = static_cast<std::size_t>(std::min<std::int64_t>(kTrackBatch, last - t));
        for (std::size_t k = 0; k < m; ++k) {
            r1[k] = uniform();
            r2[k] = uniform();
        }
        fuel_ends(E, delta, layer_dR, limit, std::span(r1).first(m), std::span(r2).first(m),
                  std::span(x3).first(m), std::span(stop).first(m), std::span(scale).first(m),
                  level);
        // The layers and scale of the scalar deposit, queued instead of added one by one.
        for (std::size_t k = 0; k < m; ++k) layers.add(x3[k], layer_count(stop[k]), scale[k]);
        t += static_cast<std::int64_t>(m);
    }
    layers.finish(sums);
}

}  // namespace kelvarin::detail

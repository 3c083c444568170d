// The layer queue of the vector path of the planar and crack models.
#include "model/batched_tracks.hpp"

#include <algorithm>
#include <cassert>

namespace kelvarin::detail {

AlignedProfile layer_depths(std::size_t layers, double layer_dR) {
    AlignedProfile depth(layers);
    // The whole-number layer index times the thickness, as the scalar loops form it.
    for (std::size_t i = 0; i < layers; ++i) depth[i] = static_cast<double>(i) * layer_dR;
    return depth;
}

GroupedLayers::GroupedLayers()
    : x3_(kSortBatch),
      scale_(kSortBatch),
      count_(kSortBatch),
      order_(kSortBatch),
      groups_(kSortBatch / simd::LayerGroup::kLanes) {}

// Must precede any flush. Only a pointer to depth is kept, so depth must outlive the batch. The
// SIMD level is fixed once per begin.
void GroupedLayers::begin(const AlignedProfile& depth) {
    depth_ = &depth;
    level_ = simd::active_level();
    used_ = 0;
    longest_ = 0;
    // Zeros only the rows that earlier flushes could have written, before deepest_ is reset.
    std::fill_n(rows_.begin(), static_cast<std::size_t>(deepest_) * simd::LayerGroup::kLanes, 0.0);
    deepest_ = 0;
}

void GroupedLayers::flush() {
    constexpr std::size_t kLanes = simd::LayerGroup::kLanes;
    if (used_ == 0) return;
    assert(depth_ != nullptr && longest_ <= depth_->size());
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
        // The group's fewest and most layers. Sorting by length keeps the two close.
        group.full = *std::min_element(group.count, group.count + kLanes);
        group.length = *std::max_element(group.count, group.count + kLanes);
    }
    deepest_ = std::max(deepest_, longest_);
    // Lane j of layer i accumulates at rows_[i × kLanes + j]. The rows only grow, and they carry
    // sums across flushes until finish.
    if (rows_.size() < static_cast<std::size_t>(deepest_) * kLanes) {
        rows_.resize(static_cast<std::size_t>(deepest_) * kLanes, 0.0);
    }
    simd::layer_groups(std::span(groups_).first(n), depth_->data(), rows_.data(), level_);
    used_ = 0;
    longest_ = 0;
}

void GroupedLayers::finish(AlignedProfile& sums) {
    constexpr std::size_t kLanes = simd::LayerGroup::kLanes;
    flush();
    assert(sums.size() >= deepest_);
    // Folds each layer's lane sums in a fixed lane order and adds them to sums. The rows stay set
    // until the next begin clears them.
    for (std::size_t i = 0; i < deepest_; ++i) {
        const double* lane = rows_.data() + i * kLanes;
        double sum = lane[0];
        for (std::size_t j = 1; j < kLanes; ++j) sum += lane[j];
        sums[i] += sum;
    }
}

}  // namespace kelvarin::detail
